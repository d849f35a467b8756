// Tests that alpha draws of a frame give exactly the pixels of SDL's own colour-keyed alpha blit.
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

    // SDL's own draw of the same frame: a plain copy of it, keyed and blended by SDL_UpperBlit.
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
        ASSERT_EQ(drawn, SDL_UpperBlit(reference.get(), nullptr, expected.get(), &at) == 0);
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
            ASSERT_EQ(drawn, SDL_UpperBlit(reference.get(), nullptr, expected.get(), &at) == 0);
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
    EXPECT_FALSE(bank.drawFrameAlpha(screen.get(), 0, 0, 0, 100));
    SDL_UnlockSurface(screen.get());
    EXPECT_TRUE(sameBytes(screen.get(), before.get()));
}

INSTANTIATE_TEST_SUITE_P(Layouts, SpriteAlphaTest, ::testing::ValuesIn(allLayouts(64, 256)), layoutName);

}  // namespace
