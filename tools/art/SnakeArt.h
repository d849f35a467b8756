// SnakeArt: the 20 frames of a snake bank, drawn from a colour scheme and a skin pattern.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/SpriteBankWriter.h"

enum class SkinPattern { Plain, Bands, Diamonds, Spots, Stripe, Rings };

struct SnakeLook {
    std::string file;  // bank file name, extension "snk"
    uint32_t body;     // main colour of the skin
    uint32_t marking;  // colour of the pattern
    uint32_t belly;    // colour along the middle of the tube (its lit ridge)
    uint32_t eye;
    SkinPattern pattern;
};

// Frames 0-3 straight pieces, 4-11 turns, 12-15 heads and 16-19 tails, all 8 x 8.
std::vector<BankFrame> makeSnakeBank(const SnakeLook& look);
// The eight snakes that ship with the game, each in its own colour.
std::vector<SnakeLook> standardSnakes();
