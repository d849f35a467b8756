// SpriteBankWriter: encodes frames of 0xRRGGBB pixels into the ".spr" bank format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One frame to encode. Pixels are 0xRRGGBB, row by row; magenta (0xFF00FF) is transparent.
struct BankFrame {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    int extra = 0;
    std::vector<uint32_t> pixels;
};

constexpr uint32_t bankTransparent = 0xFF00FF;

// The bytes of a bank file: transparent pixels become skip runs, the rest literal runs.
std::vector<uint8_t> encodeSpriteBank(const std::vector<BankFrame>& frames);
// Writes the bank to a temporary file beside path, then renames it over path.
bool writeSpriteBank(const std::string& path, const std::vector<BankFrame>& frames);
