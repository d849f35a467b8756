// ReplaySimulator: plays a replay headless, without pictures, and reports how it ended.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "replay/ReplayReader.h"

struct ReplayCheck {
    int tick;
    uint64_t hash;
};

// Players the match handed to the computer before a tick (bit p for player p).
struct ReplayHandOver {
    int tick;
    uint32_t players;
};

struct ReplayRun {
    int ticks = 0;                          // ticks simulated
    ReplayTickResult end = replayTickRead;  // replayFinished, replayCut or replayDamaged
    int winner = -1;                        // of the simulation
    std::vector<int> scores;                // final, by player
    uint64_t hash = 0;                      // state hash after the last tick
    std::vector<ReplayCheck> checks;        // the state hash every `every` ticks, if asked
    std::vector<ReplayHandOver> handOvers;  // in tick order
    // Empty, or why the replay cannot be trusted (ReplayPlayback::problem): "FILE: what".
    std::string problem;
};

// Plays an opened replay to its end (or cut, or damage). With every > 0 the hash after ticks
// every, 2 * every, ... (and after tick 0, the set-up) goes to run->checks.
void simulateReplay(ReplayReader& reader, int every, ReplayRun* run);
