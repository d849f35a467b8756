// Tests that alpha draws of a frame give exactly the pixels of classic SDL's keyed alpha blit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/Vrek_Sprite.h"
#include "tests/gfx/SpriteCompare.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/support/TestBank.h"
#include "tests/support/TestSurface.h"

namespace {

// The layouts the bank blends itself; the others go through SDL, which may refuse a palette blit
// that it cannot map, and the bank must then refuse it too.
bool blendsHere(const PixelLayout& layout) { return layout.bpp == 16 || layout.bpp == 32; }

// Classic SDL 1.2's colour-keyed blit with per-surface alpha for 16- and 32-bit layouts, written
// out, so the expected pixels do not depend on the SDL library loaded (sdl12-compat rounds its
// blends differently). SDL_UpperBlit onto a scratch copy only finds where the clipped frame lands
// and whether the blit is refused; the pixels come from classic SDL's general keyed routine: each
// pixel that is not the key is unpacked to 8-bit channels without widening, blended as
// d + (((s - d) * alpha + 255) >> 8) in unsigned 32-bit arithmetic (a darker source wraps and
// leaves a carry above the channel) and packed back shift by shift, the carry kept where it
// falls. An alpha of 0 draws nothing; an opaque one is classic SDL's plain colour-keyed copy,
// which every library makes alike. Other layouts take SDL's own blit, as the game does.
bool classicAlphaBlit(SDL_Surface* frame, SDL_Surface* dest, SDL_Rect at, unsigned alpha) {
    if (alpha == SDL_ALPHA_OPAQUE) {
        SDL_SetAlpha(frame, 0, 0);
        const bool copied = SDL_UpperBlit(frame, nullptr, dest, &at) == 0;
        SDL_SetAlpha(frame, SDL_SRCALPHA, SDL_ALPHA_OPAQUE);
        return copied;
    }
    const int bytes = dest->format->BytesPerPixel;
    if (bytes != 2 && bytes != 4) return SDL_UpperBlit(frame, nullptr, dest, &at) == 0;
    SurfacePtr scratch(SDL_CreateRGBSurface(SDL_SWSURFACE, dest->w, dest->h,
                                            dest->format->BitsPerPixel, dest->format->Rmask,
                                            dest->format->Gmask, dest->format->Bmask, 0));
    SDL_SetClipRect(scratch.get(), &dest->clip_rect);
    const Sint16 askedX = at.x, askedY = at.y;
    if (SDL_UpperBlit(frame, nullptr, scratch.get(), &at) != 0) return false;
    if (alpha == 0) return true;
    const SDL_PixelFormat* f = dest->format;
    const Uint32 key = frame->format->colorkey;
    auto channel = [](Uint32 pixel, Uint32 mask, unsigned shift, unsigned loss) {
        return ((pixel & mask) >> shift) << loss;
    };
    auto blend = [alpha](Uint32 s, Uint32 d) { return (((s - d) * alpha + 255) >> 8) + d; };
    for (int y = 0; y < at.h; y++)
        for (int x = 0; x < at.w; x++) {
            const Uint32 s = rawPixel(frame, at.x - askedX + x, at.y - askedY + y);
            if (s == key) continue;
            const Uint32 d = rawPixel(dest, at.x + x, at.y + y);
            const Uint32 r = blend(channel(s, f->Rmask, f->Rshift, f->Rloss),
                                   channel(d, f->Rmask, f->Rshift, f->Rloss));
            const Uint32 g = blend(channel(s, f->Gmask, f->Gshift, f->Gloss),
                                   channel(d, f->Gmask, f->Gshift, f->Gloss));
            const Uint32 b = blend(channel(s, f->Bmask, f->Bshift, f->Bloss),
                                   channel(d, f->Bmask, f->Bshift, f->Bloss));
            Uint32 packed = ((r >> f->Rloss) << f->Rshift) | ((g >> f->Gloss) << f->Gshift) |
                            ((b >> f->Bloss) << f->Bshift);
            if (bytes == 2) packed &= 0xFFFF;
            setRawPixel(dest, at.x + x, at.y + y, packed);
        }
    return true;
}

class SpriteAlphaTest : public ::testing::TestWithParam<PixelLayout> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        layout = GetParam();
        format = surfaceOf(layout, 1, 1);
        ASSERT_TRUE(format);
    }

    // An 8-bit channel value for step t of n; every value of a 5- or 6-bit channel shows up
    // when n is 64, every 8-bit value when n is 256.
    static Uint32 level(int t, int n) { return static_cast<Uint32>(t * (256 / n)) & 0xFF; }

    // Loads one frame whose row y carries three different orderings of the channel steps, with
    // transparent pixels strewn over it; hot spot (hotX, hotY).
    void loadFrame(int side, int hotX = 0, int hotY = 0) {
        BankFrame picture;
        picture.width = picture.height = side;
        picture.hotX = hotX;
        picture.hotY = hotY;
        for (int y = 0; y < side; y++)
            for (int x = 0; x < side; x++) {
                Uint32 colour = (level(y, side) << 16) | (level(side - 1 - y, side) << 8) |
                                level((7 * y) % side, side);
                picture.pixels.push_back((13 * x + y) % 17 == 0 ? bankTransparent : colour);
            }
        ASSERT_TRUE(writeTestBank("alpha.spr", {picture}));
        ASSERT_TRUE(bank.load("alpha.spr", format->format));
        ASSERT_EQ(bank.frameCount, 1u);
    }

    // The screen before a draw: column x carries the channel steps in other orderings. At 32 bits
    // the byte outside the colour masks is not zero, since a blend may leave one there.
    SurfacePtr background(int side) {
        SurfacePtr screen = surfaceOf(layout, side, side);
        for (int y = 0; y < side; y++)
            for (int x = 0; x < side; x++) {
                Uint32 value = SDL_MapRGB(screen->format, level(x, side),
                                          level((5 * x) % side, side), level(side - 1 - x, side));
                if (layout.bpp == 32) value |= static_cast<Uint32>((x * y) & 0xFF) << 24;
                setRawPixel(screen.get(), x, y, value);
            }
        return screen;
    }

    // The same frame for the reference draw: a plain copy of it, keyed, with alpha set per draw.
    SurfacePtr referenceFrame() {
        SDL_Surface* frame = bank.frames[0].surface;
        SurfacePtr copy = surfaceOf(layout, frame->w, frame->h, SDL_SRCCOLORKEY | SDL_SRCALPHA);
        copyPixels(copy.get(), frame);
        SDL_SetColorKey(copy.get(), SDL_SRCCOLORKEY, frame->format->colorkey);
        return copy;
    }

    ScopedTempDir dir;
    PixelLayout layout;
    SurfacePtr format;
    Vrek_Sprite bank;
};

TEST_P(SpriteAlphaTest, EveryAlphaGivesSdlsPixels) {
    const int side = layout.side;
    loadFrame(side);
    SDL_Surface* frame = bank.frames[0].surface;
    if (layout.bpp == 32) {
        // Source pixels with bits outside the masks: SDL keys on the whole value, so a key
        // colour carrying them is drawn.
        for (int y = 0; y < side; y++)
            for (int x = (23 - y % 23) % 23; x < side; x += 23)
                setRawPixel(frame, x, y, rawPixel(frame, x, y) | 0x5A000000u);
    }
    SurfacePtr reference = referenceFrame();
    SurfacePtr before = background(side);
    SurfacePtr actual = background(side);
    SurfacePtr expected = background(side);
    for (int alpha = 0; alpha < 256; alpha++) {
        copyPixels(actual.get(), before.get());
        copyPixels(expected.get(), before.get());
        int argument = alpha % 2 ? alpha + 0x300 : alpha;  // only the low 8 bits count
        bool drawn = bank.drawFrameAlpha(actual.get(), 0, 0, 0, argument);
        SDL_SetAlpha(reference.get(), SDL_SRCALPHA, static_cast<Uint8>(alpha));
        SDL_Rect at = {0, 0, 0, 0};
        ASSERT_EQ(drawn, classicAlphaBlit(reference.get(), expected.get(), at, alpha));
        ASSERT_TRUE(drawn || !blendsHere(layout));
        ASSERT_TRUE(sameBytes(actual.get(), expected.get())) << "alpha " << alpha;
        // The alpha stays on the frame for whoever blits it next.
        ASSERT_TRUE(frame->flags & SDL_SRCALPHA);
        ASSERT_EQ(frame->format->alpha, alpha);
    }
}

// A frame with its hot spot at (3, 5) placed at every position across and beyond each edge of a
// clip rectangle, and at positions that wrap to 16 bits.
TEST_P(SpriteAlphaTest, ClippingAndPlacementFollowSdl) {
    struct Placement {
        int x, y;
    };
    std::vector<Placement> placements = {{65536 + 8, 9}, {8, 65536 * 3 + 9}, {-65536 + 12, 12}};
    for (int x = -8; x <= 30; x++)
        for (int y = -6; y <= 32; y++) placements.push_back({x, y});
    loadFrame(8, 3, 5);
    SurfacePtr reference = referenceFrame();
    SurfacePtr before = background(32);
    SurfacePtr actual = background(32);
    SurfacePtr expected = background(32);
    SDL_Rect clip = {6, 4, 12, 14};
    SDL_SetClipRect(actual.get(), &clip);
    SDL_SetClipRect(expected.get(), &clip);
    // Clipped rows are narrower than eight pixels, which the 5-6-5 blend does one by one.
    for (int alpha : {1, 2, 77, 100, 128, 200, 254})
        for (const Placement& p : placements) {
            copyPixels(actual.get(), before.get());
            copyPixels(expected.get(), before.get());
            bool drawn = bank.drawFrameAlpha(actual.get(), p.x, p.y, 0, alpha);
            SDL_SetAlpha(reference.get(), SDL_SRCALPHA, static_cast<Uint8>(alpha));
            SDL_Rect at = {static_cast<Sint16>(p.x - 3), static_cast<Sint16>(p.y - 5), 0, 0};
            ASSERT_EQ(drawn, classicAlphaBlit(reference.get(), expected.get(), at, alpha));
            ASSERT_TRUE(drawn || !blendsHere(layout));
            ASSERT_TRUE(sameBytes(actual.get(), expected.get()))
                << "alpha " << alpha << " at " << p.x << ", " << p.y;
        }
}

TEST_P(SpriteAlphaTest, LockedScreenIsRefusedLikeSdl) {
    loadFrame(8);
    SurfacePtr screen = background(8);
    SurfacePtr before = background(8);
    ASSERT_EQ(SDL_LockSurface(screen.get()), 0);
    // sdl12-compat keeps its lock count out of the surface record: no draw can see the lock.
    if (screen->locked == 0) {
        SDL_UnlockSurface(screen.get());
        GTEST_SKIP() << "the loaded SDL library does not record locks in the surface";
    }
    EXPECT_FALSE(bank.drawFrameAlpha(screen.get(), 0, 0, 0, 100));
    SDL_UnlockSurface(screen.get());
    EXPECT_TRUE(sameBytes(screen.get(), before.get()));
}

INSTANTIATE_TEST_SUITE_P(Layouts, SpriteAlphaTest, ::testing::ValuesIn(allLayouts(64, 256)), layoutName);

}  // namespace
