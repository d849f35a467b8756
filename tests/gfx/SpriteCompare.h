// SpriteCompare: pixel layouts and byte-for-byte surface comparison for the sprite draw tests.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestSurface.h"

struct PixelLayout {
    const char* name;
    int bpp;
    Uint32 r, g, b;
    int side;  // frame and screen size; large enough to pair every source and screen channel value
};

inline std::ostream& operator<<(std::ostream& out, const PixelLayout& layout) {
    return out << layout.name;
}

// Every layout the draws are checked in. The 16-bit ones cover the game's 5-6-5 display and its
// neighbours, the 32-bit ones a window's usual formats; 24 and 8 bits go through SDL's own
// blits. The 32-bit layouts take side32, all others side.
inline std::vector<PixelLayout> allLayouts(int side, int side32) {
    return {PixelLayout{"rgb565", 16, 0xF800, 0x07E0, 0x001F, side},
            PixelLayout{"rgb555", 16, 0x7C00, 0x03E0, 0x001F, side},
            PixelLayout{"bgr565", 16, 0x001F, 0x07E0, 0xF800, side},
            PixelLayout{"xrgb8888", 32, 0xFF0000, 0xFF00, 0xFF, side32},
            PixelLayout{"xbgr8888", 32, 0xFF, 0xFF00, 0xFF0000, side32},
            PixelLayout{"rgb888", 24, 0xFF0000, 0xFF00, 0xFF, side},
            PixelLayout{"palette8", 8, 0, 0, 0, side}};
}

inline std::string layoutName(const ::testing::TestParamInfo<PixelLayout>& info) {
    return info.param.name;
}

// A software surface of the layout; 8-bit ones take the test palette.
inline SurfacePtr surfaceOf(const PixelLayout& layout, int w, int h, Uint32 flags = SDL_SWSURFACE) {
    if (layout.bpp == 8) {
        SurfacePtr surface = makeSurface(w, h, 8);
        if (surface) surface->flags |= flags;
        return surface;
    }
    return SurfacePtr(
        SDL_CreateRGBSurface(flags, w, h, layout.bpp, layout.r, layout.g, layout.b, 0));
}

// Byte-for-byte comparison of two surfaces of one format; names the first differing pixel.
inline ::testing::AssertionResult sameBytes(const SDL_Surface* actual,
                                            const SDL_Surface* expected) {
    int bytes = actual->format->BytesPerPixel;
    for (int y = 0; y < actual->h; y++) {
        const Uint8* a = static_cast<const Uint8*>(actual->pixels) + y * actual->pitch;
        const Uint8* e = static_cast<const Uint8*>(expected->pixels) + y * expected->pitch;
        if (std::memcmp(a, e, static_cast<size_t>(actual->w * bytes)) == 0) continue;
        for (int x = 0; x < actual->w; x++) {
            if (std::memcmp(a + x * bytes, e + x * bytes, static_cast<size_t>(bytes)) == 0)
                continue;
            std::ostringstream why;
            why << "pixel (" << x << ", " << y << ") is 0x" << std::hex << rawPixel(actual, x, y)
                << ", SDL gives 0x" << rawPixel(expected, x, y);
            return ::testing::AssertionFailure() << why.str();
        }
    }
    return ::testing::AssertionSuccess();
}

inline void copyPixels(SDL_Surface* to, const SDL_Surface* from) {
    for (int y = 0; y < from->h; y++)
        std::memcpy(static_cast<Uint8*>(to->pixels) + y * to->pitch,
                    static_cast<const Uint8*>(from->pixels) + y * from->pitch,
                    static_cast<size_t>(from->w * from->format->BytesPerPixel));
}
