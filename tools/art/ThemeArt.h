// ThemeArt: the 13 frames of an arena theme: floor, four walls, meal, bonus, shots, markers.
#pragma once

#include <string>
#include <vector>

#include "tools/SpriteBankWriter.h"

struct ThemeBank {
    std::string file;  // bank file name, extension "thm"
    std::vector<BankFrame> frames;
};

// Frame 0 a 64 x 64 floor tile that repeats seamlessly; 1-2 unbreakable and 3-4 breakable walls,
// 5 meal, 6 bonus and 7-10 the shots flying right, up, left, down, all 8 x 8; 11 and 12 the
// 24 x 24 spawn markers (waiting, ready) with their hot spot on the spawn cell's corner (8, 8).
std::vector<ThemeBank> standardThemes();
