// Drawing primitives that write straight into the pixels of an SDL surface of any depth.
#include "gfx/draw.h"

#include <cstdint>

#include "gfx/DisplayPresenter.h"
#include "gfx/SurfaceLock.h"

namespace {

Uint8* pixelAddress(const SDL_Surface* surface, int x, int y) {
    return static_cast<Uint8*>(surface->pixels) + y * surface->pitch +
           x * surface->format->BytesPerPixel;
}

bool insideSurface(const SDL_Surface* surface, int x, int y) {
    return x >= 0 && y >= 0 && x < surface->w && y < surface->h;
}

Uint32 mapColour(const SDL_Surface* surface, SDL_Color colour) {
    return SDL_MapRGB(surface->format, colour.r, colour.g, colour.b);
}

// One channel of a pixel widened to 8 bits the way classic SDL 1.2's SDL_GetRGB widens it: the
// top bits repeated below, so a full channel reads 255. sdl12-compat rounds some values one lower;
// widening here keeps every blend, gradient and zoom the same pixels on either library.
Uint8 widenChannel(Uint32 pixel, Uint32 mask, unsigned shift, unsigned loss) {
    const unsigned value = (pixel & mask) >> shift;
    const int down = 8 - 2 * static_cast<int>(loss);
    return static_cast<Uint8>((value << loss) + (down >= 0 ? value >> down : 0));
}

SDL_Color colourOfPixel(const SDL_Surface* surface, int x, int y) {
    SDL_Color colour = {0, 0, 0, 0};
    const Uint32 pixel = readPixel(surface, x, y);
    const SDL_PixelFormat* f = surface->format;
    if (f->palette != nullptr) {
        SDL_GetRGB(pixel, surface->format, &colour.r, &colour.g, &colour.b);
        return colour;
    }
    colour.r = widenChannel(pixel, f->Rmask, f->Rshift, f->Rloss);
    colour.g = widenChannel(pixel, f->Gmask, f->Gshift, f->Gloss);
    colour.b = widenChannel(pixel, f->Bmask, f->Bshift, f->Bloss);
    return colour;
}

void storePixel(SDL_Surface* surface, int x, int y, Uint32 value) {
    Uint8* p = pixelAddress(surface, x, y);
    const SDL_PixelFormat* f = surface->format;
    switch (f->BytesPerPixel) {
        case 1:
            *p = static_cast<Uint8>(value);
            break;
        case 2:
            *reinterpret_cast<Uint16*>(p) = static_cast<Uint16>(value);
            break;
        case 3:
            p[f->Rshift / 8] = static_cast<Uint8>(value >> f->Rshift);
            p[f->Gshift / 8] = static_cast<Uint8>(value >> f->Gshift);
            p[f->Bshift / 8] = static_cast<Uint8>(value >> f->Bshift);
            break;
        default:
            *reinterpret_cast<Uint32*>(p) = value;
            break;
    }
}

void writeColour(SDL_Surface* surface, int x, int y, SDL_Color colour) {
    storePixel(surface, x, y, mapColour(surface, colour));
}

// Clips a horizontal run along an axis of the given size: a negative length runs to the left
// of the start, the run is cut at both edges. False when nothing of it is left.
bool clipRun(int* start, int* length, int size) {
    if (*length < 0) {
        *start += *length;
        *length = -*length;
    }
    if (*start < 0) {
        *length += *start;
        *start = 0;
    }
    if (*start + *length < 0 || *start >= size) return false;
    if (*start + *length >= size) *length = size - *start;
    return *length != 0;
}

// Channel i of a gradient of `length` pixels: exactly c1 at 0, one step short of c2 at the end.
Uint8 gradientChannel(unsigned c1, unsigned c2, int i, int length) {
    unsigned n = static_cast<unsigned>(length);
    unsigned u = static_cast<unsigned>(i);
    return static_cast<Uint8>((c1 * (n - u) + c2 * u) / n);
}

SDL_Color gradientColour(SDL_Color c1, SDL_Color c2, int i, int length) {
    SDL_Color colour = {gradientChannel(c1.r, c2.r, i, length),
                        gradientChannel(c1.g, c2.g, i, length),
                        gradientChannel(c1.b, c2.b, i, length), 0};
    return colour;
}

// Lines take their coordinates as signed 16-bit values, as the rectangles of SDL do.
int to16(int value) { return static_cast<int16_t>(value); }

// Draws a clipped solid or gradient line; `vertical` swaps the roles of x and y.
void drawLine(SDL_Surface* surface, int x, int y, int length, SDL_Color colour1, SDL_Color colour2,
              bool vertical, bool gradient) {
    if (!surface) return;
    x = to16(x);
    y = to16(y);
    length = to16(length);
    int* along = vertical ? &y : &x;
    int across = vertical ? x : y;
    int alongSize = vertical ? surface->h : surface->w;
    int acrossSize = vertical ? surface->w : surface->h;
    if (across < 0 || across >= acrossSize) return;
    if (!clipRun(along, &length, alongSize)) return;
    SurfaceLock lock(surface);
    if (!lock.ok()) return;
    Uint32 solid = mapColour(surface, colour1);
    for (int i = 0; i < length; i++) {
        int px = vertical ? x : x + i;
        int py = vertical ? y + i : y;
        if (gradient)
            writeColour(surface, px, py, gradientColour(colour1, colour2, i, length));
        else
            storePixel(surface, px, py, solid);
    }
    noteDrawn(surface, x, y, vertical ? 1 : length, vertical ? length : 1);
}

// Channel-wise average of two colours, rounding down.
SDL_Color average(SDL_Color a, SDL_Color b) {
    SDL_Color colour = {static_cast<Uint8>((a.r + b.r) >> 1), static_cast<Uint8>((a.g + b.g) >> 1),
                        static_cast<Uint8>((a.b + b.b) >> 1), 0};
    return colour;
}

// The magenta colour key, recognised with a margin so that 16-bit rounding still counts.
bool isKeyColour(SDL_Color colour) { return colour.r > 245 && colour.g < 10 && colour.b > 245; }

// Reads a source pixel for the zoom; a transparent one is replaced by what the destination
// pixel about to be written holds now. False when a position lies outside its surface.
bool zoomSource(const SDL_Surface* source, int sx, int sy, const SDL_Surface* dest, int dx, int dy,
                SDL_Color* colour) {
    if (!insideSurface(source, sx, sy)) return false;
    *colour = colourOfPixel(source, sx, sy);
    if (!isKeyColour(*colour)) return true;
    if (!insideSurface(dest, dx, dy)) return false;
    *colour = colourOfPixel(dest, dx, dy);
    return true;
}

void writeIfInside(SDL_Surface* surface, int x, int y, SDL_Color colour) {
    if (insideSurface(surface, x, y)) writeColour(surface, x, y, colour);
}

// First pass: each source row goes to every other destination row, with a blended pixel
// between every two source pixels.
void zoomRows(SDL_Surface* source, SDL_Surface* dest, int x, int y) {
    for (int i = 0; i < source->h; i++) {
        int dy = y + 2 * i;
        SDL_Color first;
        if (zoomSource(source, 0, i, dest, x, dy, &first)) writeIfInside(dest, x, dy, first);
        for (int j = 1; j < source->w; j++) {
            SDL_Color p, q;
            if (!zoomSource(source, j - 1, i, dest, x + 2 * j - 1, dy, &p)) continue;
            if (!zoomSource(source, j, i, dest, x + 2 * j, dy, &q)) continue;
            writeIfInside(dest, x + 2 * j - 1, dy, average(p, q));
            writeIfInside(dest, x + 2 * j, dy, q);
        }
    }
}

// Second pass: the rows left between the written ones become the average of their neighbours.
void zoomColumns(const SDL_Surface* source, SDL_Surface* dest, int x, int y) {
    for (int i = 1; i < source->h; i++) {
        for (int j = 0; j <= 2 * source->w - 2; j++) {
            int dx = x + j;
            if (!insideSurface(dest, dx, y + 2 * i - 2) || !insideSurface(dest, dx, y + 2 * i))
                continue;
            SDL_Color up = colourOfPixel(dest, dx, y + 2 * i - 2);
            SDL_Color down = colourOfPixel(dest, dx, y + 2 * i);
            writeIfInside(dest, dx, y + 2 * i - 1, average(up, down));
            writeIfInside(dest, dx, y + 2 * i, down);
        }
    }
}

}  // namespace

SDL_Color colourFromValue(Uint32 value) {
    SDL_Color colour = {static_cast<Uint8>(value), static_cast<Uint8>(value >> 8),
                        static_cast<Uint8>(value >> 16), static_cast<Uint8>(value >> 24)};
    return colour;
}

Uint32 readPixel(const SDL_Surface* surface, int x, int y) {
    const Uint8* p = pixelAddress(surface, x, y);
    const SDL_PixelFormat* f = surface->format;
    switch (f->BytesPerPixel) {
        case 1:
            return *p;
        case 2:
            return *reinterpret_cast<const Uint16*>(p);
        case 3:
            // Each channel byte sits at the byte offset its shift gives, on any byte order.
            return (Uint32(p[f->Rshift / 8]) << f->Rshift) |
                   (Uint32(p[f->Gshift / 8]) << f->Gshift) |
                   (Uint32(p[f->Bshift / 8]) << f->Bshift);
        default:
            return *reinterpret_cast<const Uint32*>(p);
    }
}

void writePixel(SDL_Surface* surface, int x, int y, Uint32 value) {
    storePixel(surface, x, y, value);
    noteDrawn(surface, x, y, 1, 1);
}

void drawHLine(SDL_Surface* surface, int x, int y, int length, SDL_Color colour) {
    drawLine(surface, x, y, length, colour, colour, false, false);
}

void drawVLine(SDL_Surface* surface, int x, int y, int length, SDL_Color colour) {
    drawLine(surface, x, y, length, colour, colour, true, false);
}

void drawHGradient(SDL_Surface* surface, int x, int y, int length, SDL_Color colour1,
                   SDL_Color colour2) {
    drawLine(surface, x, y, length, colour1, colour2, false, true);
}

void drawVGradient(SDL_Surface* surface, int x, int y, int length, SDL_Color colour1,
                   SDL_Color colour2) {
    drawLine(surface, x, y, length, colour1, colour2, true, true);
}

void drawRect(SDL_Surface* surface, int x, int y, int w, int h, SDL_Color colour) {
    x = to16(x);
    y = to16(y);
    w = to16(w);
    h = to16(h);
    drawHLine(surface, x, y, w, colour);
    drawHLine(surface, x, y + h - 1, w, colour);
    drawVLine(surface, x, y, h, colour);
    drawVLine(surface, x + w - 1, y, h, colour);
}

void drawGradientFrame(SDL_Surface* surface, int x, int y, int w, int h, SDL_Color colour1,
                       SDL_Color colour2, SDL_Color colour3) {
    drawHGradient(surface, x, y, w, colour1, colour2);
    drawHGradient(surface, x, y + h - 1, w, colour2, colour3);
    drawVGradient(surface, x, y, h, colour1, colour2);
    drawVGradient(surface, x + w - 1, y, h, colour2, colour3);
}

void fillRect(SDL_Surface* surface, int x, int y, int w, int h, SDL_Color colour) {
    if (!surface) return;
    SDL_Rect rect;
    rect.x = static_cast<Sint16>(x);
    rect.y = static_cast<Sint16>(y);
    rect.w = static_cast<Uint16>(w);
    rect.h = static_cast<Uint16>(h);
    SDL_FillRect(surface, &rect, mapColour(surface, colour));
    noteDrawn(surface, rect.x, rect.y, rect.w, rect.h);
}

void fillRectBlend(SDL_Surface* surface, int x, int y, int w, int h, SDL_Color colour) {
    if (!surface || x >= surface->w || y >= surface->h) return;
    // 64-bit edges, so that no width or position can overflow while clipping.
    int64_t left = x, top = y, right = int64_t(x) + w, bottom = int64_t(y) + h;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > surface->w) right = surface->w;
    if (bottom > surface->h) bottom = surface->h;
    if (right <= left || bottom <= top) return;
    SurfaceLock lock(surface);
    if (!lock.ok()) return;
    // The fourth byte weighs the old pixel, the rest goes to the new colour.
    unsigned keep = colour.unused, paint = 255u - colour.unused;
    for (int row = static_cast<int>(bottom) - 1; row >= top; row--) {
        for (int column = static_cast<int>(left); column < right; column++) {
            SDL_Color old = colourOfPixel(surface, column, row);
            SDL_Color mixed = {static_cast<Uint8>((old.r * keep + colour.r * paint) >> 8),
                               static_cast<Uint8>((old.g * keep + colour.g * paint) >> 8),
                               static_cast<Uint8>((old.b * keep + colour.b * paint) >> 8), 0};
            writeColour(surface, column, row, mixed);
        }
    }
    noteDrawn(surface, static_cast<int>(left), static_cast<int>(top),
              static_cast<int>(right - left), static_cast<int>(bottom - top));
}

void drawZoomed2x(SDL_Surface* source, SDL_Surface* dest, int x, int y) {
    if (!source || !dest || x < 0 || y < 0) return;
    // The enlarged picture has to fit whole.
    if (int64_t(x) + 2 * int64_t(source->w) > dest->w) return;
    if (int64_t(y) + 2 * int64_t(source->h) > dest->h) return;
    SurfaceLock sourceLock(source);
    SurfaceLock destLock(dest);
    if (!sourceLock.ok() || !destLock.ok()) return;
    zoomRows(source, dest, x, y);
    zoomColumns(source, dest, x, y);
    noteDrawn(dest, x, y, 2 * source->w, 2 * source->h);
}
