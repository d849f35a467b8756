// TickRecorder: what takes down a live match's commands tick by tick (the replay writer).
#pragma once

#include <cstdint>

#include "game/TickCommand.h"

class TickRecorder {
public:
    virtual ~TickRecorder() = default;
    // The commands queued before tick `tick`; every tick comes once, in order, even without any.
    virtual void recordTick(int tick, const TickCommands& commands) = 0;
    // The same for a tick played ahead and confirmed later, when the match has moved on: the
    // players the computer steered in that tick come with it (a recorder that follows
    // hand-overs cannot read them from the match).
    virtual void recordConfirmedTick(int tick, const TickCommands& commands, uint32_t computerPlayers) {
        (void)computerPlayers;
        recordTick(tick, commands);
    }
    // The match ended after `ticks` ticks with this winner (-1: quit).
    virtual void recordEnd(int ticks, int winner) = 0;
};
