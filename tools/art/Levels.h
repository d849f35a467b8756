// Levels: the arenas that ship with the game, built in code on a level grid.
#pragma once

#include <string>
#include <vector>

#include "tools/LevelGrid.h"

struct NamedLevel {
    std::string file;  // level file name, extension "arn"
    LevelGrid grid;
};

// Open field, pillars, rooms with breakable doors, a maze, a cross, nested rings, a fortress,
// zigzags and a checkerboard of blocks: each with the closed border and room for eight spawn
// points.
std::vector<NamedLevel> standardLevels();
