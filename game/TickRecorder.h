// TickRecorder: what takes down a live match's commands tick by tick (the replay writer).
#pragma once

#include "game/TickCommand.h"

class TickRecorder {
public:
    virtual ~TickRecorder() = default;
    // The commands queued before tick `tick`; every tick comes once, in order, even without any.
    virtual void recordTick(int tick, const TickCommands& commands) = 0;
    // The match ended after `ticks` ticks with this winner (-1: quit).
    virtual void recordEnd(int ticks, int winner) = 0;
};
