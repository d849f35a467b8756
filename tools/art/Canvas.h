// Canvas: drawing helpers over a bank frame for the art generator.
#pragma once

#include <cstdint>

#include "tools/SpriteBankWriter.h"

// Colours are 0xRRGGBB; bankTransparent (magenta) is a hole in the frame.
uint32_t rgb(int r, int g, int b);
uint32_t mixColour(uint32_t a, uint32_t b, double t);  // t = 0 gives a, 1 gives b
uint32_t scaleColour(uint32_t c, double f);            // brighter above 1, darker below

// Deterministic noise: the same arguments give the same value on every build and machine.
uint32_t hash32(uint32_t x, uint32_t y, uint32_t seed);
double hashUnit(int x, int y, uint32_t seed);  // 0 <= value < 1
// Smooth value noise that tiles with the given period (in pixels).
double tiledNoise(double x, double y, int period, uint32_t seed);
// Sum of octaves of tiledNoise, period halving per octave; about 0..1.
double tiledFbm(double x, double y, int period, int octaves, uint32_t seed);

class Canvas {
public:
    Canvas(int width, int height, uint32_t fill = bankTransparent);

    int width() const { return frame_.width; }
    int height() const { return frame_.height; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width() && y < height(); }
    uint32_t get(int x, int y) const;
    void set(int x, int y, uint32_t colour);
    void blend(int x, int y, uint32_t colour, double alpha);
    void fillRect(int x, int y, int w, int h, uint32_t colour);
    void frameRect(int x, int y, int w, int h, uint32_t colour);
    void line(int x0, int y0, int x1, int y1, uint32_t colour);
    void disc(double cx, double cy, double r, uint32_t colour);
    // Draws rows of characters; each character found in keys takes the colour at the same
    // position in colours, any other character leaves the pixel alone.
    void stamp(int x, int y, const char* const* rows, int rowCount, const char* keys,
               const uint32_t* colours);
    // A one-pixel dark ring around every opaque pixel, drawn on transparent pixels only.
    void outline(uint32_t colour);

    BankFrame frame(int hotX = 0, int hotY = 0) const;

private:
    BankFrame frame_;
};
