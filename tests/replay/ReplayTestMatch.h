// ReplayTestMatch: headers and scripted live matches recorded through the game's own live input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/LevelMap.h"
#include "game/LiveTickInput.h"
#include "game/MatchRandom.h"
#include "game/MatchState.h"
#include "game/PlayerState.h"
#include "replay/ReplayHeader.h"
#include "replay/ReplayMatch.h"
#include "replay/ReplayWriter.h"
#include "replay/StateHash.h"

// The default options; players 0 and 1 humans on the key sets (1 relative), the others computers.
inline ReplayHeader testHeader(int players, int seed, const char* levelFile = nullptr) {
    ReplayHeader h;
    h.gameVersion = "1.0";
    h.seed = seed;
    const int32_t options[replayOptionCount] = {12, 10, 5, 10, 15, 10, 15, 10, 1, 2, 3, 3, 1};
    for (int k = 0; k < replayOptionCount; ++k) h.options[k] = options[k];
    h.maxAmmo = 10;
    LevelMap level;
    if (levelFile && level.loadLevel(levelFile)) level.cleanForMatch();
    for (int i = 0; i < arenaCellCount; ++i) h.cells[i] = level.cells[i];
    h.levelName = levelFile ? levelFile : "";
    h.themeName = "meadow.thm";
    for (int i = 0; i < players; ++i) {
        ReplayPlayer p;
        p.name = "P" + std::to_string(i + 1);
        p.slot = i;
        p.device = i < 2 ? i : 2;
        p.steering = i == 1 ? 1 : 0;
        p.computer = i >= 2;
        p.snakeBank = "emerald.snk";
        h.players.push_back(p);
    }
    return h;
}

// Human commands a player might give: every player on its own rhythm, turning and firing.
inline TickCommands scriptedCommands(int tick, int humans) {
    TickCommands commands;
    for (int p = 0; p < humans; ++p) {
        const int period = 7 + 3 * p;
        if (tick % period == 0) commands.push_back(TickCommand{p, (tick / period + p) % 4});
        if (tick % (period + 4) == 1) commands.push_back(TickCommand{p, commandFire});
        if (p == 1 && tick % 23 == 5) commands.push_back(TickCommand{p, commandTurnLeft});
    }
    return commands;
}

struct LiveRecording {
    std::vector<uint64_t> hashes;  // after the set-up, then after every tick
    std::vector<int> scores;
    int ticks = 0;
    int winner = -1;
};

// Plays the header's match through the live input with a recorder (writing `file`, if not
// empty), `commands(tick)` for the humans, up to maxTicks or a winner; ended like the game does.
template <typename Script>
LiveRecording recordLiveMatch(const ReplayHeader& header, const std::string& file, int maxTicks,
                              Script commands, bool end = true) {
    LiveRecording out;
    ReplayWriter writer;
    if (!file.empty()) writer.open(file.c_str(), header);
    LiveTickInput live(file.empty() ? nullptr : &writer);
    MatchState match;
    setUpReplayMatch(header, match, nullptr, nullptr, nullptr);
    out.hashes.push_back(matchStateHash(match));
    TickCommands given;
    while (out.ticks < maxTicks && out.winner < 0) {
        given.clear();
        live.commandsForTick(out.ticks, commands(out.ticks), &given);
        out.winner = playTick(match, given, nullptr);
        ++out.ticks;
        out.hashes.push_back(matchStateHash(match));
    }
    if (end) live.matchEnded(out.ticks, out.winner);
    for (int i = 0; i < match.playerCount; ++i) out.scores.push_back(match.players[i].score);
    match.teardownMatch();
    return out;
}
