// IconArt: the game's desktop icon, a snake curled towards a meal on a dark tile, at any size.
#pragma once

#include <cstdint>
#include <vector>

// size x size pixels of 4 bytes (red, green, blue, alpha), row by row; edges are smoothed by
// sampling every pixel on a grid, so the same size always gives the same bytes.
std::vector<uint8_t> makeIcon(int size);

// The largest side makeIcon is asked for; the hicolor theme stops at 512.
constexpr int iconMaxSize = 1024;
