// WaitBudget: the host's waits for each player, summed over a sliding window of ticks.
#include "net/WaitBudget.h"

// Keeps a ring of per-tick waits beside a running total for each player, so a query never sums the
// window. Charges land in the current slot until tickMade moves on.
WaitBudget::WaitBudget() : current_(0), budgetMs_(0), totals_() { reset(1, 0); }

void WaitBudget::reset(int windowTicks, uint32_t budgetMs) {
    ticks_.assign(windowTicks < 1 ? 1 : static_cast<size_t>(windowTicks), TickWaits());
    current_ = 0;
    budgetMs_ = budgetMs;
    for (uint32_t& total : totals_) total = 0;
}

void WaitBudget::charge(int player, uint32_t ms) {
    if (player < 0 || player >= netMaxPlayers) return;
    ticks_[current_].ms[player] += ms;
    totals_[player] += ms;
}

void WaitBudget::tickMade() {
    current_ = (current_ + 1) % ticks_.size();
    TickWaits& oldest = ticks_[current_];
    for (int p = 0; p < netMaxPlayers; ++p) {
        // Subtracting before clearing keeps each total equal to the sum of its ring column.
        totals_[p] -= oldest.ms[p];
        oldest.ms[p] = 0;
    }
}

// A budget of 0 counts as spent before any charge.
bool WaitBudget::spent(int player) const { return waitedMs(player) >= budgetMs_; }

uint32_t WaitBudget::waitedMs(int player) const {
    return player >= 0 && player < netMaxPlayers ? totals_[player] : 0;
}
