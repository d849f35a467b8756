// TestBank: sprite bank files for tests, written with the project's bank encoder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/SpriteBankWriter.h"

// Writes the frames as a ".spr" bank at path; true on success.
bool writeTestBank(const std::string& path, const std::vector<BankFrame>& frames);

// Raw bank bytes from 32-bit words written little-endian, for hand-made and damaged files.
std::vector<uint8_t> bankBytes(const std::vector<int32_t>& words);
void appendWords(std::vector<uint8_t>* bytes, const std::vector<int32_t>& words);

// A w x h frame of one 0xRRGGBB colour (bankTransparent makes it fully transparent).
BankFrame solidFrame(int width, int height, uint32_t colour, int hotX = 0, int hotY = 0);
// A frame from rows of 0xRRGGBB pixels, all rows of the same length.
BankFrame frameFromRows(const std::vector<std::vector<uint32_t>>& rows, int hotX = 0, int hotY = 0);

// The 96 glyph frames (codes 32 to 127) of a test font: every glyph is glyphWidth x height;
// the space is transparent, every other glyph is a solid box of `colour` with its rightmost
// column transparent (the letter spacing).
std::vector<BankFrame> monospaceFontFrames(int glyphWidth, int height, uint32_t colour);
// As above but glyph k is widthOf(k) pixels wide, so that width sums are checkable.
std::vector<BankFrame> fontFrames(const std::function<int(int code)>& widthOf, int height,
                                  uint32_t colour);
