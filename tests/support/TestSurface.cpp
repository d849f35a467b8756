// TestSurface: in-memory SDL surfaces and direct pixel access for tests.
#include "tests/support/TestSurface.h"

#include <cstdio>
#include <string>

namespace {

// Makes software surfaces in known pixel formats and fills, reads and compares their pixels. The
// fill and comparison helpers reach pixels through rawPixel and setRawPixel, which check the
// bounds with inside, so a rectangle may hang over an edge. Colours become pixel values through
// SDL_MapRGB and turn back into colours through colourOfValue. The accessors do not lock the
// surface, which plain software surfaces like those of makeSurface do not need.
bool inside(const SDL_Surface* surface, int x, int y) {
    return x >= 0 && y >= 0 && x < surface->w && y < surface->h;
}

void setCubePalette(SDL_Surface* surface) {
    SDL_Color colours[256];
    int index = 0;
    // Blue runs fastest and red slowest. The cube takes indexes 0 to 215; r = 5, g = 0, b = 5
    // lands on 180 + 0 + 5 = 185.
    for (int r = 0; r < 6; r++)
        for (int g = 0; g < 6; g++)
            for (int b = 0; b < 6; b++) colours[index++] = rgb(r * 51, g * 51, b * 51);
    // The greys fill the rest of the palette, avoiding the cube's own levels.
    for (int i = 0; index < 256; i++, index++) {
        // Gives 40 levels from 6 to 240 at indexes 216 to 255.
        Uint8 level = static_cast<Uint8>(6 + i * 6);
        colours[index] = rgb(level, level, level);
    }
    SDL_SetColors(surface, colours, 0, 256);
}

}  // namespace

SurfacePtr makeSurface(int width, int height, int bitsPerPixel) {
    Uint32 r = 0, g = 0, b = 0;
    switch (bitsPerPixel) {
        case 8:
            // A palette surface has no channel masks, so all three stay 0.
            break;
        case 16:
            r = 0xF800;
            g = 0x07E0;
            b = 0x001F;
            break;
        case 24:
        case 32:
            r = 0xFF0000;
            g = 0x00FF00;
            b = 0x0000FF;
            break;
        default:
            return SurfacePtr();
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, bitsPerPixel, r, g, b, 0);
    if (!surface) return SurfacePtr();
    if (bitsPerPixel == 8) setCubePalette(surface);
    // Must follow the palette setup, because at 8 bits SDL_MapRGB searches the palette for the
    // colour.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    return SurfacePtr(surface);
}

Uint32 rawPixel(const SDL_Surface* surface, int x, int y) {
    // 0 is also a valid pixel value, so a caller that must tell the two apart checks inside first,
    // as pixelIs does.
    if (!inside(surface, x, y)) return 0;
    int bpp = surface->format->BytesPerPixel;
    // pitch is the length of a row in bytes and can exceed width times bpp because of padding, so
    // rows must be stepped by it.
    const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * bpp;
    switch (bpp) {
        case 1:
            return *p;
        case 2:
            return *reinterpret_cast<const Uint16*>(p);
        case 3:
            return p[0] | (p[1] << 8) | (p[2] << 16);  // little-endian byte order
        default:
            return *reinterpret_cast<const Uint32*>(p);
    }
}

void setRawPixel(SDL_Surface* surface, int x, int y, Uint32 value) {
    if (!inside(surface, x, y)) return;
    int bpp = surface->format->BytesPerPixel;
    Uint8* p = static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * bpp;
    switch (bpp) {
        case 1:
            *p = static_cast<Uint8>(value);
            break;
        case 2:
            *reinterpret_cast<Uint16*>(p) = static_cast<Uint16>(value);
            break;
        case 3:
            p[0] = static_cast<Uint8>(value);
            p[1] = static_cast<Uint8>(value >> 8);
            p[2] = static_cast<Uint8>(value >> 16);
            break;
        default:
            *reinterpret_cast<Uint32*>(p) = value;
            break;
    }
}

SDL_Color pixelColour(const SDL_Surface* surface, int x, int y) {
    return colourOfValue(rawPixel(surface, x, y), surface->format);
}

SDL_Color colourOfValue(Uint32 value, const SDL_PixelFormat* format) {
    SDL_Color colour = rgb(0, 0, 0);
    const SDL_PixelFormat* f = format;
    // With a palette the value is an index and the masks say nothing about the colour, so SDL
    // looks it up.
    if (f->palette) {
        SDL_GetRGB(value, const_cast<SDL_PixelFormat*>(format), &colour.r, &colour.g, &colour.b);
        return colour;
    }
    // Classic SDL 1.2's widening of a channel to 8 bits (its top bits repeated below), whichever
    // SDL library is loaded: sdl12-compat widens some values one lower.
    auto widen = [value](Uint32 mask, unsigned shift, unsigned loss) {
        const unsigned v = (value & mask) >> shift;
        // A 5-bit channel has loss 3, so down is 2 and 20 becomes 160 + 5 = 165. A 6-bit channel
        // has loss 2, so down is 4 and 33 becomes 132 + 2 = 134. With 8 bits the added part is 0
        // and the value is unchanged. Channels of fewer than 4 bits make down negative, which is
        // no valid shift count, so nothing is added.
        const int down = 8 - 2 * static_cast<int>(loss);
        return static_cast<Uint8>((v << loss) + (down >= 0 ? v >> down : 0));
    };
    colour.r = widen(f->Rmask, f->Rshift, f->Rloss);
    colour.g = widen(f->Gmask, f->Gshift, f->Gloss);
    colour.b = widen(f->Bmask, f->Bshift, f->Bloss);
    return colour;
}

void setPixelColour(SDL_Surface* surface, int x, int y, SDL_Color colour) {
    setRawPixel(surface, x, y, SDL_MapRGB(surface->format, colour.r, colour.g, colour.b));
}

void fillSurface(SDL_Surface* surface, SDL_Color colour) {
    fillSurfaceRect(surface, 0, 0, surface->w, surface->h, colour);
}

void fillSurfaceRect(SDL_Surface* surface, int x, int y, int w, int h, SDL_Color colour) {
    // Mapped once for the whole rectangle, since at 8 bits each mapping is a palette search.
    Uint32 value = SDL_MapRGB(surface->format, colour.r, colour.g, colour.b);
    for (int row = y; row < y + h; row++)
        for (int column = x; column < x + w; column++) setRawPixel(surface, column, row, value);
}

SDL_Color patternColour(int x, int y) {
    // The casts wrap at 256. Red repeats after 32 columns, but blue still differs there: (0, 0)
    // has blue 85 and (32, 0) has 213. The whole pattern repeats every 64 pixels in either
    // direction.
    return rgb(static_cast<Uint8>(x * 8 + 16), static_cast<Uint8>(y * 12 + 32),
               static_cast<Uint8>((x * 4 + y * 20) ^ 0x55));
}

void fillSurfacePattern(SDL_Surface* surface) {
    for (int y = 0; y < surface->h; y++)
        for (int x = 0; x < surface->w; x++) setPixelColour(surface, x, y, patternColour(x, y));
}

::testing::AssertionResult pixelIs(const SDL_Surface* surface, int x, int y, Uint8 r, Uint8 g,
                                   Uint8 b) {
    // Without this check an outside pixel would read 0 and pass as black.
    if (!inside(surface, x, y))
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") lies outside the "
                                             << surface->w << " x " << surface->h << " surface";
    // Pixel values are compared because narrow formats lose bits: at 16 bits red 200 is stored as
    // 25 and reads back as 206, so comparing colours would reject a correct pixel.
    Uint32 expected = SDL_MapRGB(surface->format, r, g, b);
    Uint32 actual = rawPixel(surface, x, y);
    if (actual == expected) return ::testing::AssertionSuccess();
    SDL_Color got = pixelColour(surface, x, y);
    // std::hex stays in force on the stream, hence std::dec before the expected colour.
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is (" << int(got.r) << ", " << int(got.g) << ", "
           << int(got.b) << ") [value 0x" << std::hex << actual << "], expected (" << std::dec
           << int(r) << ", " << int(g) << ", " << int(b) << ") [value 0x" << std::hex << expected
           << "]";
}

::testing::AssertionResult regionsEqual(const SDL_Surface* actual, const SDL_Surface* expected,
                                        int x, int y, int w, int h) {
    for (int row = y; row < y + h; row++) {
        for (int column = x; column < x + w; column++) {
            // A position outside both surfaces reads 0 from each and counts as equal. Raw values
            // mean the same colour only when the formats match.
            Uint32 a = rawPixel(actual, column, row);
            Uint32 e = rawPixel(expected, column, row);
            if (a == e) continue;
            return ::testing::AssertionFailure()
                   << "first difference at (" << column << ", " << row << "): 0x" << std::hex << a
                   << " instead of 0x" << e;
        }
    }
    return ::testing::AssertionSuccess();
}

// The value must be in the surface's own format, at 8 bits a palette index.
int countPixelsNot(const SDL_Surface* surface, Uint32 value) {
    int count = 0;
    for (int y = 0; y < surface->h; y++)
        for (int x = 0; x < surface->w; x++)
            if (rawPixel(surface, x, y) != value) count++;
    return count;
}
