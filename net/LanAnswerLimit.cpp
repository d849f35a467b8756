// LanAnswerLimit: a small table of who was answered when, and a one-second budget for all.
#include "net/LanAnswerLimit.h"

// Puts a query through two gates, the sender's own interval and then the shared one-second budget;
// a refused query leaves the sender's entry and the count as they were.
LanAnswerLimit::LanAnswerLimit() : entries_(), windowStartMs_(0), answersInWindow_(0) {}

bool LanAnswerLimit::allow(uint32_t address, uint32_t nowMs) {
    Entry* entry = nullptr;
    Entry* oldest = &entries_[0];
    for (Entry& e : entries_) {
        if (e.used && e.address == address) entry = &e;
        // Unsigned differences hold across the clock's wrap: lastMs 0xFFFFFFF0 and nowMs 0x10 give
        // 32.
        if (!e.used || (oldest->used && nowMs - e.lastMs > nowMs - oldest->lastMs)) oldest = &e;
    }
    if (entry && nowMs - entry->lastMs < perAddressMs) return false;
    if (nowMs - windowStartMs_ >= 1000) {
        windowStartMs_ = nowMs;
        answersInWindow_ = 0;
    }
    if (answersInWindow_ >= globalPerSecond) return false;
    ++answersInWindow_;
    if (!entry) entry = oldest;
    *entry = Entry{address, nowMs, true};
    return true;
}
