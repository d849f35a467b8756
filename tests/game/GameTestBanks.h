// GameTestBanks: theme and snake banks with one flat colour per frame, for the match tests.
#pragma once

#include <string>
#include <vector>

#include "tests/support/TestBank.h"

// Frame k of the test snake bank is an 8 x 8 square of snakeColour(k).
inline uint32_t snakeColour(int frame) {
    return 0x100000u * static_cast<uint32_t>(frame + 1) + 0x40u;
}
// Theme frames 1 to 12 are 8 x 8 squares of themeColour(k); frame 0 is a 16 x 16 background of
// four 8 x 8 quarters (backgroundColour(0..3), left to right, top to bottom).
inline uint32_t themeColour(int frame) {
    return 0x000800u * static_cast<uint32_t>(frame) + 0x000008u;
}
inline uint32_t backgroundColour(int quarter) {
    return 0x202020u + 0x101010u * static_cast<uint32_t>(quarter);
}

inline BankFrame testBackground() {
    std::vector<std::vector<uint32_t>> rows(16, std::vector<uint32_t>(16));
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) rows[y][x] = backgroundColour((x / 8) + 2 * (y / 8));
    return frameFromRows(rows);
}

inline bool writeTestTheme(const std::string& path) {
    std::vector<BankFrame> frames;
    frames.push_back(testBackground());
    for (int k = 1; k <= 12; k++) frames.push_back(solidFrame(8, 8, themeColour(k)));
    return writeTestBank(path, frames);
}

inline bool writeTestSnakeBank(const std::string& path) {
    std::vector<BankFrame> frames;
    for (int k = 0; k < 20; k++) frames.push_back(solidFrame(8, 8, snakeColour(k)));
    return writeTestBank(path, frames);
}

inline std::string fixtureLevel(const std::string& name) {
    return std::string(TAVRIN_SOURCE_DIR) + "/tests/game/levels/" + name;
}
