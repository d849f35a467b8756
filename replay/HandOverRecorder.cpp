// HandOverRecorder: the players newly steered by the computer go into the replay before a tick.
#include "replay/HandOverRecorder.h"

#include "game/MatchState.h"
#include "replay/ReplayWriter.h"

HandOverRecorder::HandOverRecorder(ReplayWriter& writer, const MatchState& match)
    : writer_(writer), match_(match), computers_(computerPlayers()) {}

uint32_t HandOverRecorder::computerPlayers() const {
    uint32_t players = 0;
    for (int i = 0; i < match_.playerCount; ++i)
        if (match_.players[i].isComputer) players |= 1u << i;
    return players;
}

void HandOverRecorder::recordTick(int tick, const TickCommands& commands) {
    recordConfirmedTick(tick, commands, computerPlayers());
}

void HandOverRecorder::recordConfirmedTick(int tick, const TickCommands& commands, uint32_t now) {
    // A player is never handed back: only the new ones count.
    const uint32_t handed = now & ~computers_;
    computers_ |= now;
    writer_.recordHandOver(handed);
    writer_.recordTick(tick, commands);
}

void HandOverRecorder::recordEnd(int ticks, int winner) { writer_.recordEnd(ticks, winner); }
