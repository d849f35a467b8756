// ReplayHeader: what a replay records before its ticks: versions, seed, options, level, banks,
// players.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/ComputerSkill.h"
#include "game/LevelMap.h"

// Version 1 was written for a match on one machine. Version 2, for online matches, adds the
// record of a player handed to the computer mid-match and the device of a remote player.
// Version 3 has version 2's records and checksums over the header and every write of tick
// records (replay/ReplayBlocks.h). Version 4 adds the computer players' skill to the header and
// is what every match is written in; an older replay plays as "normal", the only skill there
// was. All four are read.
constexpr int replayFormatVersion = 1;
constexpr int replayOnlineFormatVersion = 2;
constexpr int replayChecksumFormatVersion = 3;
constexpr int replaySkillFormatVersion = 4;
constexpr int replayNewestFormatVersion = replaySkillFormatVersion;
constexpr int replayOptionCount = 13;  // the game options, match speed first
constexpr int replayMaxPlayers = 8;
constexpr int replayLastLocalDevice = 4;
constexpr int replayDeviceRemote = 5;  // steered on another machine of an online match

// One player as the game-setup screen had them.
struct ReplayPlayer {
    std::string name;
    int slot = 0;      // setup row, 0 to 7
    int device = 0;    // 0, 1 key sets; 2 computer; 3, 4 joysticks; 5 remote (version 2 on)
    int steering = 0;  // 1 relative, 0 absolute
    bool computer = false;
    std::string snakeBank;   // the bank's file name
    uint64_t snakeHash = 0;  // content hash of that file (see fileContentHash)
};

struct ReplayHeader {
    int formatVersion = replayNewestFormatVersion;
    std::string gameVersion;
    int32_t seed = 0;
    // Speed, default length, length increase, meal count, meal change time, bonus count, bonus
    // change time, points to win, per meal, per shot hit, per body hit, crash penalty, hit penalty.
    int32_t options[replayOptionCount] = {};
    int32_t maxAmmo = 0;
    std::string levelName;
    int32_t cells[arenaCellCount] = {};  // the level as played, column by column
    std::string themeName;
    uint64_t themeHash = 0;
    std::vector<ReplayPlayer> players;
    int computerSkill = skillNormal;  // version 4: one byte after the players
};
