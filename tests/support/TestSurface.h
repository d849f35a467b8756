// TestSurface: in-memory SDL surfaces of 8, 16, 24 and 32 bits and direct pixel access for tests.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
// A surface freed when it goes out of scope; pass .get() to the code under test.
typedef std::unique_ptr<SDL_Surface, SurfaceDeleter> SurfacePtr;

// A software surface without colour key or alpha, cleared to black. The formats:
//   8: a palette of the 6 x 6 x 6 colour cube (levels 0, 51, ..., 255; index = 36r + 6g + b on
//      those levels, so magenta is index 185) followed by 40 greys; no SDL_Init needed;
//   16: 5-6-5 (0xF800, 0x07E0, 0x001F), the format of the game's display;
//   24: 0xFF0000, 0x00FF00, 0x0000FF;
//   32: 0x00FF0000, 0x0000FF00, 0x000000FF, no alpha mask.
// Any other depth gives null.
SurfacePtr makeSurface(int width, int height, int bitsPerPixel);

// The surface's format alone, kept alive by a 1 x 1 surface, for code that takes a display format.
struct TestFormat {
    explicit TestFormat(int bitsPerPixel) : surface(makeSurface(1, 1, bitsPerPixel)) {}
    SDL_PixelFormat* format() const { return surface->format; }
    SurfacePtr surface;
};

inline SDL_Color rgb(Uint8 r, Uint8 g, Uint8 b, Uint8 fourth = 0) {
    SDL_Color colour;
    colour.r = r;
    colour.g = g;
    colour.b = b;
    colour.unused = fourth;
    return colour;
}

// Raw pixel value and colour at (x, y); they do not depend on the code under test, nor on the
// SDL library loaded (colours are widened as classic SDL 1.2 widens them). Out-of-range
// coordinates read 0 and write nothing.
Uint32 rawPixel(const SDL_Surface* surface, int x, int y);
void setRawPixel(SDL_Surface* surface, int x, int y, Uint32 value);
SDL_Color pixelColour(const SDL_Surface* surface, int x, int y);  // fourth byte 0
SDL_Color colourOfValue(Uint32 value, const SDL_PixelFormat* format);
void setPixelColour(SDL_Surface* surface, int x, int y, SDL_Color colour);

// Fills the whole surface, or a rectangle clipped to it, with one colour.
void fillSurface(SDL_Surface* surface, SDL_Color colour);
void fillSurfaceRect(SDL_Surface* surface, int x, int y, int w, int h, SDL_Color colour);
// Gives every pixel a different colour (a function of x and y) so that misplaced copies show.
void fillSurfacePattern(SDL_Surface* surface);
SDL_Color patternColour(int x, int y);

// Passes when the pixel at (x, y) holds exactly SDL_MapRGB of (r, g, b) in the surface's format,
// so it works the same at every depth; the message names the position and both colours.
::testing::AssertionResult pixelIs(const SDL_Surface* surface, int x, int y, Uint8 r, Uint8 g,
                                   Uint8 b);
// Passes when every pixel of the rectangle holds the same value as pixel (x, y) of `expected`
// at the same position (both surfaces of the same format); reports the first difference.
::testing::AssertionResult regionsEqual(const SDL_Surface* actual, const SDL_Surface* expected,
                                        int x, int y, int w, int h);
// Counts the pixels of the surface that are not `value`.
int countPixelsNot(const SDL_Surface* surface, Uint32 value);

// gtest prints SDL colours as (r, g, b, fourth).
inline void PrintTo(const SDL_Color& colour, std::ostream* out) {
    *out << "(" << int(colour.r) << ", " << int(colour.g) << ", " << int(colour.b) << ", "
         << int(colour.unused) << ")";
}
