// Vrek_RegionSaver: a copy of one rectangle of a surface that can be put back any number of times.
#include "gfx/Vrek_RegionSaver.h"

#include <cstring>

#include "gfx/DisplayPresenter.h"

namespace {

// A copy of an 8-bit surface carries its palette, so that the indices go back unchanged.
void copyPalette(const SDL_Surface* from, SDL_Surface* to) {
    SDL_Palette* source = from->format->palette;
    SDL_Palette* target = to->format->palette;
    if (!source || !target) return;
    int n = source->ncolors < target->ncolors ? source->ncolors : target->ncolors;
    std::memcpy(target->colors, source->colors, sizeof(SDL_Color) * static_cast<size_t>(n));
}

}  // namespace

Vrek_RegionSaver::Vrek_RegionSaver() : copy(nullptr) {
    rect.x = rect.y = 0;
    rect.w = rect.h = 0;
    savedRect = rect;
}

Vrek_RegionSaver::~Vrek_RegionSaver() {
    if (copy) SDL_FreeSurface(copy);
}

bool Vrek_RegionSaver::save(SDL_Surface* source, int x, int y, int w, int h) {
    rect.x = static_cast<Sint16>(x);
    rect.y = static_cast<Sint16>(y);
    rect.w = static_cast<Uint16>(w);
    rect.h = static_cast<Uint16>(h);
    savedRect = rect;
    if (copy) SDL_FreeSurface(copy);
    copy = nullptr;
    if (!source) return false;
    const SDL_PixelFormat* f = source->format;
    // When the copy cannot be made the saver is empty again and restore draws nothing.
    copy = SDL_CreateRGBSurface(0, rect.w, rect.h, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask,
                                f->Amask);
    if (!copy) return false;
    if (f->BitsPerPixel == 8) copyPalette(source, copy);
    SDL_Rect from = rect;
    return SDL_UpperBlit(source, &from, copy, nullptr) == 0;
}

bool Vrek_RegionSaver::restore(SDL_Surface* dest) {
    if (!copy || !dest) return false;
    SDL_Rect whole;
    whole.x = 0;
    whole.y = 0;
    whole.w = static_cast<Uint16>(copy->w);
    whole.h = static_cast<Uint16>(copy->h);
    // The blit clips its destination rectangle; rect shows the clipped result afterwards, while
    // every restore starts again from the saved position.
    rect = savedRect;
    noteDrawn(dest, rect.x, rect.y, rect.w, rect.h);
    return SDL_UpperBlit(copy, &whole, dest, &rect) == 0;
}
