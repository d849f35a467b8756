// Preview: a mock-up of the menus drawn from the generated banks, to judge the art together.
#pragma once

#include <string>
#include <vector>

// Reads the banks from dataDir and writes a 640 x 480 picture of buttons, entries, the editor's
// tool bar and the score panel drawn as the game draws them.
bool writePreview(const std::string& dataDir, const std::string& outPng);
// A 40 x 20-cell arena in the theme with walls of all four kinds, items, shots, markers and the
// snakes winding through every kind of turn.
bool writeArenaPreview(const std::string& dataDir, const std::string& theme,
                       const std::vector<std::string>& snakes, const std::string& outPng);
// The levels side by side at half size in the meadow theme, each named under its picture.
bool writeLevelSheet(const std::string& dataDir, const std::vector<std::string>& levels,
                     const std::string& outPng);
