// WaitBudget: how long the host waited for each player's commands over the last ticks.
#pragma once

#include <cstdint>
#include <vector>

#include "net/NetMessage.h"

// The host may wait for one player at most budgetMs over any windowTicks ticks. Counted over a
// window and not per tick, so a joiner that makes every tick wait a little, or one tick in a
// while wait long, spends it as surely as one that stops: past it the host plays on without
// waiting for that player, and its commands are played when they come.
class WaitBudget {
public:
    WaitBudget();

    // A new match; the window is at least one tick.
    void reset(int windowTicks, uint32_t budgetMs);
    // The host waited ms more for the player's commands of the tick it is making.
    void charge(int player, uint32_t ms);
    // The tick was made: the oldest tick's waits leave the window.
    void tickMade();
    bool spent(int player) const;
    uint32_t waitedMs(int player) const;

private:
    struct TickWaits {
        uint32_t ms[netMaxPlayers];
    };
    std::vector<TickWaits> ticks_;  // a ring of the window's ticks
    size_t current_;
    uint32_t budgetMs_;
    uint32_t totals_[netMaxPlayers];
};
