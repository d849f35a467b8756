// SpriteBankReader: decodes ".spr" bank files back into frames of 0xRRGGBB pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/SpriteBankWriter.h"

// Limits that a real bank stays far below; a file beyond them is refused as damaged.
constexpr uint32_t bankMaxFrames = 65536;
constexpr int bankMaxSide = 8192;
constexpr size_t bankMaxPixels = 64u * 1024 * 1024;  // over all frames

// Decodes every frame the way the game does (skip runs transparent, literal runs coloured, words
// past the frame width ignored, pixels never reached transparent). A damaged file is refused with
// a reason in error and frames untouched.
bool decodeSpriteBank(const std::vector<uint8_t>& bytes, std::vector<BankFrame>* frames,
                      std::string* error);
bool readSpriteBank(const std::string& path, std::vector<BankFrame>* frames, std::string* error);
