// SpriteBankReader: reads ".spr" bank files back into frames of 0xRRGGBB pixels, as the game does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/SpriteBankWriter.h"

// What the game keeps of a bank: the frames before any damage, in file order, the count the file
// states and, when the game keeps fewer, the game's own words for why.
struct BankContents {
    std::vector<BankFrame> frames;
    uint32_t declared = 0;
    std::string damage;  // empty when every stated frame is kept
};

// Reads a bank through the game's own decoder, which holds it to the pixels the game may decode
// (a bank beyond them is damaged from the frame that passes them). False only when the file
// cannot be opened; without keepPixels the frames carry their sizes and header values only.
bool readBankAsGame(const std::string& path, BankContents* contents, std::string* error,
                    bool keepPixels = true);
bool decodeBankAsGame(const std::vector<uint8_t>& bytes, BankContents* contents,
                      std::string* error);
// The same for callers that need an intact bank: false, with the damage in error and frames
// untouched, unless every frame the file states is kept.
bool decodeSpriteBank(const std::vector<uint8_t>& bytes, std::vector<BankFrame>* frames,
                      std::string* error);
bool readSpriteBank(const std::string& path, std::vector<BankFrame>* frames, std::string* error);
// One line on a damaged bank's contents: how many of the stated frames the game keeps and why.
std::string describeDamage(const BankContents& contents);
