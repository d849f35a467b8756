// GoldenImage: PNG reading and writing, and comparison of surface regions with expected PNGs.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// An 8-bit RGB picture, row by row, three bytes per pixel.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

bool readPng(const std::string& path, RgbImage* image);
bool writePng(const std::string& path, const RgbImage& image);
// The colours of a rectangle of a surface (clipped to it), read with SDL_GetRGB.
RgbImage captureRegion(const SDL_Surface* surface, const SDL_Rect& rect);

// goldenName is "<test folder>/<name>", e.g. "gfx/zoom_16bpp": the expected picture is
// TAVRIN_SOURCE_DIR/tests/<test folder>/golden/<name>.png. With TAVRIN_UPDATE_GOLDEN=1 in the
// environment the golden file is (re)written from the surface and the check passes. On a mismatch
// the actual picture is written to <build dir>/golden-actual/<test folder>/<name>.png and the
// message names the first differing pixel. Colours must match exactly.
::testing::AssertionResult regionMatchesGolden(const SDL_Surface* surface, const SDL_Rect& rect,
                                               const std::string& goldenName);
// The same as a non-fatal expectation.
void expectRegionMatchesGolden(const SDL_Surface* surface, const SDL_Rect& rect,
                               const std::string& goldenName);
std::string goldenPath(const std::string& goldenName);
