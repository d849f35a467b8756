// Vrek_Sprite: reads ".spr" banks into display-format surfaces and draws their frames.
#include "gfx/Vrek_Sprite.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gfx/DisplayPresenter.h"
#include "gfx/SpriteDecoder.h"
#include "gfx/SurfaceLock.h"
#include "gfx/draw.h"

namespace {

SDL_Surface* createFrameSurface(int width, int height, const SDL_PixelFormat* format) {
    SDL_Surface* surface =
        SDL_CreateRGBSurface(SDL_SRCCOLORKEY | SDL_SRCALPHA, width, height, format->BitsPerPixel,
                             format->Rmask, format->Gmask, format->Bmask, format->Amask);
    if (!surface) return nullptr;
    SDL_SetColorKey(surface, SDL_SRCCOLORKEY,
                    SDL_MapRGB(const_cast<SDL_PixelFormat*>(format), 255, 0, 255));
    // With a palette the frame shares the display's indices, so blits copy them unchanged.
    SDL_Palette* from = format->palette;
    SDL_Palette* to = surface->format->palette;
    if (format->BitsPerPixel == 8 && from && to) {
        int n = from->ncolors < to->ncolors ? from->ncolors : to->ncolors;
        std::memcpy(to->colors, from->colors, sizeof(SDL_Color) * static_cast<size_t>(n));
    }
    return surface;
}

// Maps each decoded colour to the surface's format and hands it to store with its position; runs
// of one colour, the usual case, are mapped once.
template <typename Store>
void mapPixels(const SDL_Surface* surface, const DecodedFrame& decoded, Store store) {
    uint32_t last = spriteTransparent;
    Uint32 value = SDL_MapRGB(surface->format, 255, 0, 255);
    for (int y = 0; y < surface->h; y++) {
        const uint32_t* line = decoded.pixels.data() + static_cast<size_t>(y) * surface->w;
        for (int x = 0; x < surface->w; x++) {
            if (line[x] != last) {
                last = line[x];
                value = SDL_MapRGB(surface->format, (last >> 16) & 0xFF, (last >> 8) & 0xFF,
                                   last & 0xFF);
            }
            store(x, y, value);
        }
    }
}

// Writes the decoded colours into the surface, straight into its rows at the game's usual depths.
bool fillFrame(SDL_Surface* surface, const DecodedFrame& decoded) {
    SurfaceLock lock(surface);
    if (!lock.ok()) return false;
    Uint8* pixels = static_cast<Uint8*>(surface->pixels);
    const int pitch = surface->pitch;
    if (surface->format->BytesPerPixel == 2)
        mapPixels(surface, decoded, [&](int x, int y, Uint32 v) {
            reinterpret_cast<Uint16*>(pixels + y * pitch)[x] = static_cast<Uint16>(v);
        });
    else if (surface->format->BytesPerPixel == 4)
        mapPixels(surface, decoded, [&](int x, int y, Uint32 v) {
            reinterpret_cast<Uint32*>(pixels + y * pitch)[x] = v;
        });
    else
        mapPixels(surface, decoded, [&](int x, int y, Uint32 v) { writePixel(surface, x, y, v); });
    return true;
}

// Builds one frame's surface from its decoded pixels; on failure nothing is kept of it.
bool makeFrame(const DecodedFrame& decoded, const SDL_PixelFormat* format, SpriteFrame* frame,
               const char** why) {
    SDL_Surface* surface = createFrameSurface(decoded.width, decoded.height, format);
    if (!surface) {
        *why = "there is no memory for a frame";
        return false;
    }
    if (!fillFrame(surface, decoded)) {
        SDL_FreeSurface(surface);
        *why = "a frame surface cannot be locked";
        return false;
    }
    frame->extra = decoded.extra;
    frame->hotX = decoded.hotX;
    frame->hotY = decoded.hotY;
    frame->surface = surface;
    return true;
}

SDL_Rect destination(const SpriteFrame& frame, int x, int y, int w, int h) {
    SDL_Rect rect;
    rect.x = static_cast<Sint16>(x - frame.hotX);
    rect.y = static_cast<Sint16>(y - frame.hotY);
    rect.w = static_cast<Uint16>(w);
    rect.h = static_cast<Uint16>(h);
    return rect;
}

// Whether a frame and a screen are plain memory of one pixel layout that this file may draw on
// itself instead of asking SDL to: software surfaces that are neither hardware, accelerated nor
// run-length encoded, neither locked nor needing a lock, 2 or 4 bytes per pixel in one format
// without an alpha mask. SDL refuses a locked surface, and its own routines for the other cases
// (8- and 24-bit displays among them) are left to do their work.
bool sharesPlainFormat(const SDL_Surface* frame, const SDL_Surface* dest) {
    const Uint32 notPlain =
        SDL_HWSURFACE | SDL_ASYNCBLIT | SDL_HWACCEL | SDL_RLEACCELOK | SDL_RLEACCEL;
    const SDL_PixelFormat* from = frame->format;
    const SDL_PixelFormat* to = dest->format;
    if (frame == dest || !frame->pixels || !dest->pixels) return false;
    if (frame->locked || dest->locked || (frame->flags | dest->flags) & notPlain) return false;
    if (from->BitsPerPixel != to->BitsPerPixel || from->BytesPerPixel != to->BytesPerPixel)
        return false;
    if (from->BytesPerPixel != 2 && from->BytesPerPixel != 4) return false;
    return from->Rmask == to->Rmask && from->Gmask == to->Gmask && from->Bmask == to->Bmask &&
           from->Amask == 0 && to->Amask == 0;
}

// Whether drawFrameAlpha may blend the frame itself. SDL blends a colour-keyed surface with
// per-surface alpha in a general per-pixel routine that costs several times the blend itself; the
// game draws every remains segment that way each tick. The own blend below gives the same pixel
// values as that routine for plain formats and an alpha below 255 (SDL draws 255 as a plain
// colour-keyed copy).
bool blendsDirectly(const SDL_Surface* frame, const SDL_Surface* dest, unsigned alpha) {
    return alpha < 255 && (frame->flags & SDL_SRCCOLORKEY) && sharesPlainFormat(frame, dest);
}

// A channel mask that SDL's unpacking into 8 bits and packing back leaves whole: its bits are
// contiguous and at most 8 of them.
bool isPlainChannel(Uint32 mask, unsigned shift, unsigned loss) {
    return loss <= 8 && shift < 32 && mask == ((0xFFu >> loss) << shift);
}

// Whether a draw with per-surface alpha off (or opaque) may copy the frame itself. SDL does that
// copy in a routine that is quick per pixel, but the set-up of each blit costs far more than the
// 64 pixels of a cell, and the game draws over a hundred cells a tick. At 2 bytes per pixel SDL
// copies every pixel that is not the key unchanged; at 4 it unpacks and repacks the channels,
// which clears the bits outside the colour masks, and the copy below does the same for channel
// masks that survive that round trip whole.
bool copiesDirectly(const SDL_Surface* frame, const SDL_Surface* dest) {
    const SDL_PixelFormat* f = frame->format;
    if (!(frame->flags & SDL_SRCCOLORKEY)) return false;
    if ((frame->flags & SDL_SRCALPHA) && f->alpha != SDL_ALPHA_OPAQUE) return false;
    if (!sharesPlainFormat(frame, dest)) return false;
    return f->BytesPerPixel == 2 || (isPlainChannel(f->Rmask, f->Rshift, f->Rloss) &&
                                     isPlainChannel(f->Gmask, f->Gshift, f->Gloss) &&
                                     isPlainChannel(f->Bmask, f->Bshift, f->Bloss));
}

// One channel of SDL's blend, in its unsigned arithmetic: when the source is darker the
// difference wraps and leaves a carry above the channel, which the packing below keeps where
// SDL keeps it (in the unused byte of a 32-bit pixel).
inline Uint32 blendChannel(Uint32 source, Uint32 dest, Uint32 alpha) {
    return (((source - dest) * alpha + 255) >> 8) + dest;
}

// The pixel at (x, y) of a surface with pixels of type Pixel; callers clip first.
template <typename Pixel>
const Pixel* pixelAt(const SDL_Surface* surface, int x, int y) {
    return reinterpret_cast<const Pixel*>(static_cast<const Uint8*>(surface->pixels) +
                                          y * surface->pitch) +
           x;
}

template <typename Pixel>
Pixel* pixelAt(SDL_Surface* surface, int x, int y) {
    return reinterpret_cast<Pixel*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch) + x;
}

// The pixel one row below. Block loops step with it and a pitch held in a local: the stores of a
// row may alias the surface record, so the pointer would otherwise be worked out anew each row.
template <typename Pixel>
const Pixel* nextRow(const Pixel* at, int pitch) {
    return reinterpret_cast<const Pixel*>(reinterpret_cast<const Uint8*>(at) + pitch);
}

template <typename Pixel>
Pixel* nextRow(Pixel* at, int pitch) {
    return reinterpret_cast<Pixel*>(reinterpret_cast<Uint8*>(at) + pitch);
}

// Where a pixel layout keeps its channels: masks, shifts and the bits lost from 8-bit values.
struct ChannelLayout {
    Uint32 rMask, gMask, bMask;
    unsigned rShift, gShift, bShift, rLoss, gLoss, bLoss;
};

ChannelLayout layoutOf(const SDL_PixelFormat* f) {
    return {f->Rmask,  f->Gmask, f->Bmask, f->Rshift, f->Gshift,
            f->Bshift, f->Rloss, f->Gloss, f->Bloss};
}

// The two layouts of the game's usual displays, known when compiling so the blend is tight.
constexpr ChannelLayout layout565 = {0xF800, 0x07E0, 0x001F, 11, 5, 0, 3, 2, 3};
constexpr ChannelLayout layout888 = {0xFF0000, 0x00FF00, 0x0000FF, 16, 8, 0, 0, 0, 0};

inline bool operator==(const ChannelLayout& a, const ChannelLayout& b) {
    return a.rMask == b.rMask && a.gMask == b.gMask && a.bMask == b.bMask && a.rShift == b.rShift &&
           a.gShift == b.gShift && a.bShift == b.bShift && a.rLoss == b.rLoss &&
           a.gLoss == b.gLoss && a.bLoss == b.bLoss;
}

// SDL's blend of one source pixel onto one screen pixel, channel by channel, repacked as SDL
// repacks it.
template <typename Pixel>
inline Pixel blendPixel(Uint32 s, Uint32 d, Uint32 alpha, const ChannelLayout& c) {
    Uint32 r = blendChannel(((s & c.rMask) >> c.rShift) << c.rLoss,
                            ((d & c.rMask) >> c.rShift) << c.rLoss, alpha);
    Uint32 g = blendChannel(((s & c.gMask) >> c.gShift) << c.gLoss,
                            ((d & c.gMask) >> c.gShift) << c.gLoss, alpha);
    Uint32 b = blendChannel(((s & c.bMask) >> c.bShift) << c.bLoss,
                            ((d & c.bMask) >> c.bShift) << c.bLoss, alpha);
    return static_cast<Pixel>(((r >> c.rLoss) << c.rShift) | ((g >> c.gLoss) << c.gShift) |
                              ((b >> c.bLoss) << c.bShift));
}

// The same blend worked out for 5-6-5 pixels, where the carries fall outside the 16 bits: each
// channel becomes (old * (256 - alpha) + new * alpha + 31) >> 8, with 63 instead of 31 for green
// since its 8-bit value loses two bits, not three. The three channels are spread 21 bits apart
// in one 64-bit word (no sum reaches 14 bits), so one multiply-add blends them all at once.
inline Uint16 blend565(Uint64 s, Uint64 d, Uint64 alpha) {
    const Uint64 spread = 0x0000000100010001ULL;  // copies at bits 0, 16 and 32
    const Uint64 fields = 0x001FULL | (0x07E0ULL << 16) | (0xF800ULL << 32);  // b 0, g 21, r 43
    const Uint64 rounding = 31ULL | (63ULL << 21) | (31ULL << 43);
    Uint64 p = ((s * spread) & fields) * alpha + ((d * spread) & fields) * (256 - alpha) + rounding;
    // Each channel's result sits 8 bits above its field.
    return static_cast<Uint16>(((p >> 8) & 0x001F) | ((p >> 24) & 0x07E0) | ((p >> 40) & 0xF800));
}

#if defined(__SSE2__)
// Eight 5-6-5 pixels at once, by the formula of blend565: every channel's sum stays below 2^14,
// so 16-bit lanes hold it. Key pixels keep the screen's value.
inline void blendEight565(const Uint16* from, Uint16* to, __m128i key, __m128i alpha,
                          __m128i inverse) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to));
    const __m128i six = _mm_set1_epi16(0x3F), five = _mm_set1_epi16(0x1F);
    const __m128i round5 = _mm_set1_epi16(31), round6 = _mm_set1_epi16(63);
    __m128i r = _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(s, 11), alpha),
                              _mm_mullo_epi16(_mm_srli_epi16(d, 11), inverse));
    __m128i g = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(s, 5), six), alpha),
                              _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(d, 5), six), inverse));
    __m128i b = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(s, five), alpha),
                              _mm_mullo_epi16(_mm_and_si128(d, five), inverse));
    r = _mm_slli_epi16(_mm_srli_epi16(_mm_add_epi16(r, round5), 8), 11);
    g = _mm_slli_epi16(_mm_srli_epi16(_mm_add_epi16(g, round6), 8), 5);
    b = _mm_srli_epi16(_mm_add_epi16(b, round5), 8);
    const __m128i blended = _mm_or_si128(r, _mm_or_si128(g, b));
    const __m128i keyed = _mm_cmpeq_epi16(s, key);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                     _mm_or_si128(_mm_and_si128(keyed, d), _mm_andnot_si128(keyed, blended)));
}
#endif

void blendBlock565(const SDL_Surface* frame, int sx, int sy, SDL_Surface* dest, int dx, int dy,
                   int w, int h, Uint32 alpha) {
    const Uint32 key = frame->format->colorkey;
#if defined(__SSE2__)
    // A key beyond 16 bits matches no pixel; only the plain loop below compares it that way.
    const int wide = key <= 0xFFFF ? w - w % 8 : 0;
    const __m128i keys = _mm_set1_epi16(static_cast<short>(key));
    const __m128i alphas = _mm_set1_epi16(static_cast<short>(alpha));
    const __m128i inverses = _mm_set1_epi16(static_cast<short>(256 - alpha));
#else
    const int wide = 0;
#endif
    const Uint16* from = pixelAt<Uint16>(frame, sx, sy);
    Uint16* to = pixelAt<Uint16>(dest, dx, dy);
    const int fromPitch = frame->pitch, toPitch = dest->pitch;
    for (int row = 0; row < h; row++, from = nextRow(from, fromPitch), to = nextRow(to, toPitch)) {
        int i = 0;
#if defined(__SSE2__)
        for (; i < wide; i += 8) blendEight565(from + i, to + i, keys, alphas, inverses);
#endif
        for (; i < w; i++) {
            Uint32 s = from[i];
            if (s != key) to[i] = blend565(s, to[i], alpha);
        }
    }
}

// The colour-keyed blend of a w x h block from (sx, sy) of the frame to (dx, dy) of dest.
template <typename Pixel>
inline void blendBlock(const SDL_Surface* frame, int sx, int sy, SDL_Surface* dest, int dx, int dy,
                       int w, int h, Uint32 alpha, const ChannelLayout& layout) {
    const Uint32 key = frame->format->colorkey;
    const Pixel* from = pixelAt<Pixel>(frame, sx, sy);
    Pixel* to = pixelAt<Pixel>(dest, dx, dy);
    const int fromPitch = frame->pitch, toPitch = dest->pitch;
    for (int row = 0; row < h; row++, from = nextRow(from, fromPitch), to = nextRow(to, toPitch)) {
        for (int i = 0; i < w; i++) {
            Uint32 s = from[i];
            if (s != key) to[i] = blendPixel<Pixel>(s, to[i], alpha, layout);
        }
    }
}

// A block to draw: its top-left corner in the frame and on the screen, and its size.
struct Block {
    int sx, sy, x, y, w, h;
};

// Clips the part `source` of the frame (the whole frame when null) placed at rect to the frame's
// own bounds and then to dest's clip rectangle, exactly as SDL_UpperBlit does, positions wrapping
// to 16 bits where SDL stores them. False when nothing is left to draw.
bool clipBlock(const SDL_Surface* frame, const SDL_Rect* source, SDL_Rect rect,
               const SDL_Surface* dest, Block* block) {
    int sx = 0, sy = 0, w = frame->w, h = frame->h;
    if (source) {
        sx = source->x;
        w = source->w;
        if (sx < 0) {
            w += sx;
            rect.x = static_cast<Sint16>(rect.x - sx);
            sx = 0;
        }
        if (frame->w - sx < w) w = frame->w - sx;
        sy = source->y;
        h = source->h;
        if (sy < 0) {
            h += sy;
            rect.y = static_cast<Sint16>(rect.y - sy);
            sy = 0;
        }
        if (frame->h - sy < h) h = frame->h - sy;
    }
    const SDL_Rect& clip = dest->clip_rect;
    int x = rect.x, y = rect.y;
    int d = clip.x - x;
    if (d > 0) {
        w -= d;
        x += d;
        sx += d;
    }
    d = x + w - clip.x - clip.w;
    if (d > 0) w -= d;
    d = clip.y - y;
    if (d > 0) {
        h -= d;
        y += d;
        sy += d;
    }
    d = y + h - clip.y - clip.h;
    if (d > 0) h -= d;
    *block = {sx, sy, x, y, w, h};
    return w > 0 && h > 0;
}

// Blends the whole frame placed at rect, clipped as SDL clips. Alpha 0 changes no pixel, as in
// SDL.
void blendFrame(const SDL_Surface* frame, SDL_Rect rect, SDL_Surface* dest, Uint32 alpha) {
    Block b;
    if (!clipBlock(frame, nullptr, rect, dest, &b) || alpha == 0) return;
    ChannelLayout layout = layoutOf(dest->format);
    if (dest->format->BytesPerPixel == 2 && layout == layout565)
        blendBlock565(frame, b.sx, b.sy, dest, b.x, b.y, b.w, b.h, alpha);
    else if (dest->format->BytesPerPixel == 2)
        blendBlock<Uint16>(frame, b.sx, b.sy, dest, b.x, b.y, b.w, b.h, alpha, layout);
    else if (layout == layout888)
        blendBlock<Uint32>(frame, b.sx, b.sy, dest, b.x, b.y, b.w, b.h, alpha, layout888);
    else
        blendBlock<Uint32>(frame, b.sx, b.sy, dest, b.x, b.y, b.w, b.h, alpha, layout);
}

// The colour-keyed copy of one row of 2-byte pixels: every pixel that is not the key, unchanged.
void copyRow16(const Uint16* from, Uint16* to, int w, Uint32 key) {
    int i = 0;
#if defined(__SSE2__)
    // A key beyond 16 bits matches no pixel, so such rows are copied whole.
    const __m128i keys = _mm_set1_epi16(static_cast<short>(key));
    const __m128i none = _mm_setzero_si128();
    for (; i + 8 <= w; i += 8) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
        const __m128i keyed = key <= 0xFFFF ? _mm_cmpeq_epi16(s, keys) : none;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_or_si128(_mm_and_si128(keyed, d), _mm_andnot_si128(keyed, s)));
    }
#endif
    for (; i < w; i++)
        if (from[i] != key) to[i] = from[i];
}

// The same for 4-byte pixels, keeping only the bits of the colour masks.
void copyRow32(const Uint32* from, Uint32* to, int w, Uint32 key, Uint32 colours) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i keys = _mm_set1_epi32(static_cast<int>(key));
    const __m128i masks = _mm_set1_epi32(static_cast<int>(colours));
    for (; i + 4 <= w; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
        const __m128i keyed = _mm_cmpeq_epi32(s, keys);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_or_si128(_mm_and_si128(keyed, d),
                                      _mm_andnot_si128(keyed, _mm_and_si128(s, masks))));
    }
#endif
    for (; i < w; i++)
        if (from[i] != key) to[i] = from[i] & colours;
}

void copyBlock(const SDL_Surface* frame, const Block& b, SDL_Surface* dest) {
    const SDL_PixelFormat* f = frame->format;
    const Uint32 key = f->colorkey;
    const int fromPitch = frame->pitch, toPitch = dest->pitch;
    if (f->BytesPerPixel == 2) {
        const Uint16* from = pixelAt<Uint16>(frame, b.sx, b.sy);
        Uint16* to = pixelAt<Uint16>(dest, b.x, b.y);
        for (int row = 0; row < b.h;
             row++, from = nextRow(from, fromPitch), to = nextRow(to, toPitch))
            copyRow16(from, to, b.w, key);
        return;
    }
    const Uint32 colours = f->Rmask | f->Gmask | f->Bmask;
    const Uint32* from = pixelAt<Uint32>(frame, b.sx, b.sy);
    Uint32* to = pixelAt<Uint32>(dest, b.x, b.y);
    for (int row = 0; row < b.h; row++, from = nextRow(from, fromPitch), to = nextRow(to, toPitch))
        copyRow32(from, to, b.w, key, colours);
}

// The blit of a draw whose frame has per-surface alpha off or opaque: copied here when the
// surfaces allow it (see copiesDirectly), by SDL otherwise. The same result either way.
bool copyOrBlit(SDL_Surface* frame, SDL_Rect* source, SDL_Surface* dest, SDL_Rect rect) {
    // A frame without pixels draws nothing, which classic SDL's blit reports as done and
    // sdl12-compat's as a failure; the game takes the classic answer on both.
    if (frame->w == 0 || frame->h == 0) return !frame->locked && !dest->locked;
    if (!copiesDirectly(frame, dest)) return SDL_UpperBlit(frame, source, dest, &rect) == 0;
    Block b;
    if (clipBlock(frame, source, rect, dest, &b)) copyBlock(frame, b, dest);
    return true;
}

// Per-surface alpha off, as every plain draw wants it. A frame already in that state (the usual
// case: only alpha draws switch it on) is left alone, which saves a call per draw and leaves the
// surface exactly as SDL_SetAlpha would.
void switchAlphaOff(SDL_Surface* frame) {
    const Uint32 alphaFlags = SDL_SRCALPHA | SDL_RLEACCELOK | SDL_RLEACCEL;
    if ((frame->flags & alphaFlags) || frame->format->alpha != SDL_ALPHA_OPAQUE)
        SDL_SetAlpha(frame, 0, 0);
}

}  // namespace

Vrek_Sprite::Vrek_Sprite() : frames(nullptr), frameCount(0) {}

Vrek_Sprite::~Vrek_Sprite() { release(); }

bool Vrek_Sprite::load(const char* fileName, const SDL_PixelFormat* format,
                       int64_t* matchPixelsLeft) {
    if (!fileName || !format) return false;
    FILE* file = std::fopen(fileName, "rb");
    if (!file) return false;
    release();
    SpriteDecoder decoder(file, matchPixelsLeft);
    const char* why = nullptr;
    uint32_t slots = decoder.frameRoom();
    if (slots > 0) frames = new (std::nothrow) SpriteFrame[slots];
    if (slots > 0 && !frames) why = "there is no memory for the frames";
    uint32_t loaded = 0;
    DecodedFrame decoded;
    while (!why && loaded < slots && decoder.next(&decoded)) {
        if (!makeFrame(decoded, format, &frames[loaded], &why)) break;
        loaded++;
    }
    // A bank cut short by its size has not been told so yet; asking for one more frame names it.
    if (!why && !decoder.damage() && loaded < decoder.declaredCount()) decoder.next(&decoded);
    if (!why) why = decoder.damage();
    frameCount = loaded;
    std::fclose(file);
    if (why)
        std::fprintf(stderr, "SPR : %s is damaged (%s); %u of %u frames kept\n", fileName, why,
                     loaded, decoder.declaredCount());
    return true;
}

bool Vrek_Sprite::drawFrame(SDL_Surface* dest, int x, int y, unsigned frame) {
    if (frame >= frameCount || !dest) return false;
    SpriteFrame& f = frames[frame];
    switchAlphaOff(f.surface);
    const SDL_Rect rect = destination(f, x, y, f.surface->w, f.surface->h);
    noteDrawn(dest, rect.x, rect.y, rect.w, rect.h);
    return copyOrBlit(f.surface, nullptr, dest, rect);
}

bool Vrek_Sprite::drawFramePart(SDL_Surface* dest, int x, int y, int w, int h, unsigned frame) {
    if (frame >= frameCount || !dest) return false;
    SpriteFrame& f = frames[frame];
    switchAlphaOff(f.surface);
    SDL_Rect source;
    source.x = 0;
    source.y = 0;
    source.w = static_cast<Uint16>(w);
    source.h = static_cast<Uint16>(h);
    const SDL_Rect rect = destination(f, x, y, w, h);
    noteDrawn(dest, rect.x, rect.y, rect.w, rect.h);
    return copyOrBlit(f.surface, &source, dest, rect);
}

bool Vrek_Sprite::drawFrameArea(SDL_Surface* dest, int x, int y, int sx, int sy, int w, int h,
                                unsigned frame) {
    if (frame >= frameCount || !dest) return false;
    SDL_Surface* surface = frames[frame].surface;
    switchAlphaOff(surface);
    SDL_Rect source;
    source.x = static_cast<Sint16>(sx);
    source.y = static_cast<Sint16>(sy);
    source.w = static_cast<Uint16>(w);
    source.h = static_cast<Uint16>(h);
    SDL_Rect rect;
    rect.x = static_cast<Sint16>(x);
    rect.y = static_cast<Sint16>(y);
    rect.w = source.w;
    rect.h = source.h;
    noteDrawn(dest, rect.x, rect.y, rect.w, rect.h);
    return copyOrBlit(surface, &source, dest, rect);
}

bool Vrek_Sprite::drawFrameAlpha(SDL_Surface* dest, int x, int y, unsigned frame, int alpha) {
    if (frame >= frameCount || !dest) return false;
    SpriteFrame& f = frames[frame];
    Uint8 value = static_cast<Uint8>(alpha & 0xFF);
    SDL_Rect rect = destination(f, x, y, f.surface->w, f.surface->h);
    noteDrawn(dest, rect.x, rect.y, rect.w, rect.h);
    if (value == SDL_ALPHA_OPAQUE) {
        // Classic SDL draws an opaque alpha as the plain colour-keyed copy; sdl12-compat blends
        // it, and refuses to onto a palette screen. The copy is made with alpha off on both.
        switchAlphaOff(f.surface);
        const bool drawn = copyOrBlit(f.surface, nullptr, dest, rect);
        SDL_SetAlpha(f.surface, SDL_SRCALPHA, value);  // stays set for whoever blits it next
        return drawn;
    }
    SDL_SetAlpha(f.surface, SDL_SRCALPHA, value);  // stays set for whoever blits the frame next
    if (blendsDirectly(f.surface, dest, value)) {
        blendFrame(f.surface, rect, dest, value);
        return true;
    }
    return SDL_UpperBlit(f.surface, nullptr, dest, &rect) == 0;
}

void Vrek_Sprite::release() {
    for (uint32_t i = 0; i < frameCount; i++) SDL_FreeSurface(frames[i].surface);
    delete[] frames;
    frames = nullptr;
    frameCount = 0;
}
