// HandOverRecorder: records an online match's ticks with the players it hands to the computer.
#pragma once

#include <cstdint>

#include "game/TickRecorder.h"

class MatchState;
class ReplayWriter;

// An online match hands a joiner who quit or dropped to the computer steering before a tick.
// This recorder sees it in the match itself, when the tick's commands come, and writes the
// hand-over before that tick, so the replay plays the same match.
class HandOverRecorder : public TickRecorder {
public:
    // Both borrowed; the match is set up already, with its computer players as they start.
    HandOverRecorder(ReplayWriter& writer, const MatchState& match);

    void recordTick(int tick, const TickCommands& commands) override;
    void recordConfirmedTick(int tick, const TickCommands& commands, uint32_t computerPlayers) override;
    void recordEnd(int ticks, int winner) override;

private:
    uint32_t computerPlayers() const;

    ReplayWriter& writer_;     // borrowed
    const MatchState& match_;  // borrowed
    uint32_t computers_;       // the players steered by the computer at the last tick
};
