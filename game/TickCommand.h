// TickCommand: one command a human player gives for one tick, and the list of a tick's commands.
#pragma once

#include <vector>

struct TickCommand {
    int player;   // index into the match's players
    int command;  // commandRight .. commandFire
};

inline bool operator==(TickCommand a, TickCommand b) {
    return a.player == b.player && a.command == b.command;
}

// The commands of one tick in the order they are queued.
using TickCommands = std::vector<TickCommand>;
