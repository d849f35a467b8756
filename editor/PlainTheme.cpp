// PlainTheme: the built-in theme of flat colours the editor draws with when no usable theme exists.
#include "editor/PlainTheme.h"

#include <cstring>
#include <new>

#include "gfx/Vrek_Sprite.h"

namespace {

struct Rgb {
    Uint8 r, g, b;
};

// Face and edge colours of the walls of codes 10 to 13.
const Rgb wallFace[4] = {{170, 170, 170}, {120, 140, 210}, {180, 110, 60}, {200, 170, 60}};
const Rgb wallEdge[4] = {{100, 100, 100}, {60, 70, 130}, {110, 60, 30}, {120, 100, 30}};
const Rgb backgroundColour = {24, 24, 32};
const Rgb cornerColour = {56, 56, 72};
// The background is two cells wide and high, so the tile button of kind 0 shows it fully.
const int backgroundSide = 16;

Uint32 mapColour(const SDL_Surface* surface, Rgb colour) {
    return SDL_MapRGB(surface->format, colour.r, colour.g, colour.b);
}

void fill(SDL_Surface* surface, int x, int y, int w, int h, Rgb colour) {
    SDL_Rect rect;
    rect.x = static_cast<Sint16>(x);
    rect.y = static_cast<Sint16>(y);
    rect.w = static_cast<Uint16>(w);
    rect.h = static_cast<Uint16>(h);
    SDL_FillRect(surface, &rect, mapColour(surface, colour));
}

SDL_Surface* createSurface(int side, const SDL_PixelFormat* format) {
    SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, side, side, format->BitsPerPixel,
                                                format->Rmask, format->Gmask, format->Bmask,
                                                format->Amask);
    if (surface == nullptr) return nullptr;
    // With a palette the frame shares the display's indices, like the frames of a loaded bank.
    SDL_Palette* from = format->palette;
    SDL_Palette* to = surface->format->palette;
    if (format->BitsPerPixel == 8 && from != nullptr && to != nullptr) {
        int n = from->ncolors < to->ncolors ? from->ncolors : to->ncolors;
        std::memcpy(to->colors, from->colors, sizeof(SDL_Color) * static_cast<size_t>(n));
    }
    return surface;
}

SDL_Surface* makeBackground(const SDL_PixelFormat* format) {
    SDL_Surface* surface = createSurface(backgroundSide, format);
    if (surface == nullptr) return nullptr;
    fill(surface, 0, 0, backgroundSide, backgroundSide, backgroundColour);
    for (int y = 0; y < backgroundSide; y += 8)
        for (int x = 0; x < backgroundSide; x += 8) fill(surface, x, y, 1, 1, cornerColour);
    return surface;
}

SDL_Surface* makeWall(int wall, const SDL_PixelFormat* format) {
    SDL_Surface* surface = createSurface(8, format);
    if (surface == nullptr) return nullptr;
    fill(surface, 0, 0, 8, 8, wallFace[wall]);
    fill(surface, 0, 7, 8, 1, wallEdge[wall]);
    fill(surface, 7, 0, 1, 8, wallEdge[wall]);
    // The breakable walls get a notch so that they differ from the unbreakable ones in shape too.
    if (wall >= 2) fill(surface, 2, 2, 3, 3, wallEdge[wall]);
    return surface;
}

}  // namespace

bool makePlainTheme(Vrek_Sprite* bank, const SDL_PixelFormat* format) {
    if (bank == nullptr) return false;
    bank->release();
    if (format == nullptr) return false;
    SpriteFrame* frames = new (std::nothrow) SpriteFrame[editorThemeFrames];
    if (frames == nullptr) return false;
    bool made = true;
    for (unsigned i = 0; i < editorThemeFrames; ++i) {
        frames[i].extra = 0;
        frames[i].hotX = 0;
        frames[i].hotY = 0;
        frames[i].surface = i == 0 ? makeBackground(format) : makeWall(static_cast<int>(i) - 1, format);
        made = made && frames[i].surface != nullptr;
    }
    if (!made) {
        for (unsigned i = 0; i < editorThemeFrames; ++i) SDL_FreeSurface(frames[i].surface);
        delete[] frames;
        return false;
    }
    // The bank frees its frames as it frees loaded ones: every surface, then the array.
    bank->frames = frames;
    bank->frameCount = editorThemeFrames;
    return true;
}
