// PngFrames: reading PNG pictures into bank frames and writing frames back as PNG files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/SpriteBankWriter.h"

// The largest picture the bank tool accepts, so that a damaged or hostile PNG cannot make it
// allocate without bound.
constexpr int pngMaxSide = 8192;
constexpr long pngMaxPixels = 16L * 1024 * 1024;

// Decodes a PNG of any colour type into 0xRRGGBB pixels; pixels less than half opaque become
// magenta (transparent in a bank). Hot spot and extra value are left at 0. On failure the frame is
// untouched and error says why.
bool decodePngFrame(const uint8_t* data, size_t size, BankFrame* frame, std::string* error);
bool readPngFrame(const std::string& path, BankFrame* frame, std::string* error);

// Writes the frame as an 8-bit RGB PNG, magenta kept as magenta. Same frame, same bytes.
bool writePngFrame(const std::string& path, const BankFrame& frame);
// Writes width x height pixels of 4 bytes (red, green, blue, alpha) as an 8-bit RGBA PNG.
bool writePngRgba(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
