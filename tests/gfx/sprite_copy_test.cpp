// Tests that plain draws of a frame (whole, top-left part, or any area) give exactly the pixels of
// SDL's own colour-keyed blit, clipping and 16-bit positions included, at every depth.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gfx/Vrek_Sprite.h"
#include "tests/gfx/SpriteCompare.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/support/TestBank.h"
#include "tests/support/TestSurface.h"

namespace {

// 13 x 11: rows of 13 pixels are neither a multiple of 8 nor of 4, so whole-row and single-pixel
// copies both show up, and clipping narrows them further.
constexpr int frameW = 13;
constexpr int frameH = 11;
constexpr int hotX = 3;
constexpr int hotY = 5;
constexpr int screenW = 40;
constexpr int screenH = 36;
const SDL_Rect clipRect = {6, 4, 20, 22};

class SpriteCopyTest : public ::testing::TestWithParam<PixelLayout> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        layout = GetParam();
        format = surfaceOf(layout, 1, 1);
        ASSERT_TRUE(format);
        loadFrame();
        before = background();
        actual = background();
        expected = background();
        SDL_SetClipRect(actual.get(), &clipRect);
        SDL_SetClipRect(expected.get(), &clipRect);
    }

    // Every pixel a different colour, with transparent ones strewn over the frame. At 32 bits
    // some pixels, key pixels among them, also carry bits outside the colour masks: SDL keys on
    // the whole value and drops those bits when it copies.
    void loadFrame() {
        BankFrame picture;
        picture.width = frameW;
        picture.height = frameH;
        picture.hotX = hotX;
        picture.hotY = hotY;
        for (int y = 0; y < frameH; y++)
            for (int x = 0; x < frameW; x++) {
                SDL_Color c = patternColour(x, y);
                Uint32 colour = (Uint32(c.r) << 16) | (Uint32(c.g) << 8) | c.b;
                picture.pixels.push_back((5 * x + 3 * y) % 7 == 0 ? bankTransparent : colour);
            }
        ASSERT_TRUE(writeTestBank("copy.spr", {picture}));
        ASSERT_TRUE(bank.load("copy.spr", format->format));
        ASSERT_EQ(bank.frameCount, 1u);
        SDL_Surface* frame = bank.frames[0].surface;
        if (layout.bpp == 32)
            for (int y = 0; y < frameH; y++)
                for (int x = y % 3; x < frameW; x += 3)
                    setRawPixel(frame, x, y, rawPixel(frame, x, y) | 0xA5000000u);
    }

    SurfacePtr background() {
        SurfacePtr screen = surfaceOf(layout, screenW, screenH);
        fillSurfacePattern(screen.get());
        if (layout.bpp == 32)
            for (int y = 0; y < screenH; y++)
                for (int x = 0; x < screenW; x++)
                    setRawPixel(screen.get(), x, y,
                                rawPixel(screen.get(), x, y) | Uint32((x * 7 + y) & 0xFF) << 24);
        return screen;
    }

    // SDL's draw of the same frame: a copy of its pixels and its key, per-surface alpha off.
    SurfacePtr referenceFrame() {
        SDL_Surface* frame = bank.frames[0].surface;
        SurfacePtr copy = surfaceOf(layout, frame->w, frame->h);
        copyPixels(copy.get(), frame);
        if (frame->flags & SDL_SRCCOLORKEY)
            SDL_SetColorKey(copy.get(), SDL_SRCCOLORKEY, frame->format->colorkey);
        return copy;
    }

    // Draws with the bank and with SDL on copies of the same screen and compares every byte.
    ::testing::AssertionResult sameAsSdl(const std::function<bool(SDL_Surface*)>& ours,
                                         const std::function<int(SDL_Surface*)>& sdls) {
        copyPixels(actual.get(), before.get());
        copyPixels(expected.get(), before.get());
        bool drawn = ours(actual.get());
        bool blitted = sdls(expected.get()) == 0;
        if (drawn != blitted)
            return ::testing::AssertionFailure()
                   << "the draw returns " << drawn << ", SDL's blit " << blitted;
        return sameBytes(actual.get(), expected.get());
    }

    ScopedTempDir dir;
    PixelLayout layout;
    SurfacePtr format, before, actual, expected;
    Vrek_Sprite bank;
};

struct Placement {
    int x, y;
};

// Positions across and beyond every edge of the clip rectangle, and ones that wrap to 16 bits.
std::vector<Placement> placements() {
    std::vector<Placement> at = {{65536 + 12, 9}, {10, 65536 * 3 + 9}, {-65536 + 14, 12}};
    for (int x = -12; x <= 32; x++)
        for (int y = -8; y <= 34; y++) at.push_back({x, y});
    return at;
}

TEST_P(SpriteCopyTest, DrawFrameGivesSdlsPixelsEverywhere) {
    SurfacePtr reference = referenceFrame();
    SurfacePtr scratch = background();
    int n = 0;
    for (const Placement& at : placements()) {
        // An alpha draw left on the frame must not change what a plain draw gives.
        if (n++ % 2) bank.drawFrameAlpha(scratch.get(), 0, 0, 0, 100);
        ASSERT_TRUE(sameAsSdl([&](SDL_Surface* s) { return bank.drawFrame(s, at.x, at.y, 0); },
                              [&](SDL_Surface* s) {
                                  SDL_Rect to = {Sint16(at.x - hotX), Sint16(at.y - hotY), 0, 0};
                                  return SDL_UpperBlit(reference.get(), nullptr, s, &to);
                              }))
            << "at " << at.x << ", " << at.y;
        // The plain draw leaves per-surface alpha off for whoever blits the frame next.
        ASSERT_FALSE(bank.frames[0].surface->flags & SDL_SRCALPHA);
        ASSERT_EQ(bank.frames[0].surface->format->alpha, SDL_ALPHA_OPAQUE);
    }
}

// Source areas inside, overhanging and outside the frame, with negative corners and sizes beyond
// 16 bits, each at destinations inside, across and beyond the clip rectangle.
TEST_P(SpriteCopyTest, DrawFrameAreaGivesSdlsPixels) {
    struct Area {
        int sx, sy, w, h;
    };
    const Area areas[] = {{0, 0, 8, 8},         {5, 3, 8, 8},   {8, 6, 8, 8},
                          {-3, -2, 8, 8},       {12, 10, 8, 8}, {13, 0, 8, 8},
                          {0, 11, 8, 8},        {2, 1, 1, 1},   {0, 0, 65536 + 5, 65536 + 4},
                          {65536 + 2, 1, 8, 8}, {-20, 0, 8, 8}, {0, 0, 0, 3}};
    const SDL_Rect targets[] = {{10, 10, 0, 0},   {0, 0, 0, 0},     {22, 20, 0, 0},
                                {3, 1, 0, 0},     {24, 25, 0, 0},   {-5, 28, 0, 0},
                                {32766, 8, 0, 0}, {8, -32767, 0, 0}};
    SurfacePtr reference = referenceFrame();
    for (const Area& a : areas)
        for (const SDL_Rect& t : targets) {
            int x = t.x, y = t.y;
            if (x == 32766) x -= 65536 * 2;  // the position wraps to the same 16 bits
            ASSERT_TRUE(sameAsSdl(
                [&](SDL_Surface* s) {
                    return bank.drawFrameArea(s, x, y, a.sx, a.sy, a.w, a.h, 0);
                },
                [&](SDL_Surface* s) {
                    SDL_Rect from = {Sint16(a.sx), Sint16(a.sy), Uint16(a.w), Uint16(a.h)};
                    SDL_Rect to = t;
                    return SDL_UpperBlit(reference.get(), &from, s, &to);
                }))
                << "area " << a.sx << ", " << a.sy << ", " << a.w << " x " << a.h << " at " << x
                << ", " << y;
        }
}

TEST_P(SpriteCopyTest, DrawFramePartGivesSdlsPixels) {
    struct Part {
        int w, h;
    };
    const Part parts[] = {{1, 1}, {8, 8}, {13, 11}, {20, 30}, {0, 5}, {65536 + 6, 3}, {9, -65530}};
    SurfacePtr reference = referenceFrame();
    for (const Part& p : parts)
        for (const Placement& at : placements()) {
            if ((at.x + at.y) % 3) continue;  // a third of the placements is plenty here
            ASSERT_TRUE(sameAsSdl(
                [&](SDL_Surface* s) { return bank.drawFramePart(s, at.x, at.y, p.w, p.h, 0); },
                [&](SDL_Surface* s) {
                    SDL_Rect from = {0, 0, Uint16(p.w), Uint16(p.h)};
                    SDL_Rect to = {Sint16(at.x - hotX), Sint16(at.y - hotY), 0, 0};
                    return SDL_UpperBlit(reference.get(), &from, s, &to);
                }))
                << p.w << " x " << p.h << " at " << at.x << ", " << at.y;
        }
}

// A key no pixel can hold, no key at all, and an opaque alpha draw: SDL's results in each case.
TEST_P(SpriteCopyTest, KeysAndOpaqueAlphaFollowSdl) {
    SDL_Surface* frame = bank.frames[0].surface;
    auto draw = [&](SurfacePtr& reference) {
        return sameAsSdl([&](SDL_Surface* s) { return bank.drawFrame(s, 9, 8, 0); },
                         [&](SDL_Surface* s) {
                             SDL_Rect to = {9 - hotX, 8 - hotY, 0, 0};
                             return SDL_UpperBlit(reference.get(), nullptr, s, &to);
                         });
    };
    SurfacePtr keyed = referenceFrame();
    EXPECT_TRUE(sameAsSdl([&](SDL_Surface* s) { return bank.drawFrameAlpha(s, 9, 8, 0, 255); },
                          [&](SDL_Surface* s) {
                              SDL_Rect to = {9 - hotX, 8 - hotY, 0, 0};
                              return SDL_UpperBlit(keyed.get(), nullptr, s, &to);
                          }))
        << "opaque alpha";
    if (layout.bpp == 16) {
        // Beyond 16 bits the key matches no pixel: the magenta ones are drawn too.
        SDL_SetColorKey(frame, SDL_SRCCOLORKEY, frame->format->colorkey | 0x10000);
        SurfacePtr wide = referenceFrame();
        EXPECT_TRUE(draw(wide)) << "wide key";
        EXPECT_GT(countPixelsNot(actual.get(), 0), 0);
    }
    SDL_SetColorKey(frame, 0, 0);
    SurfacePtr unkeyed = referenceFrame();
    EXPECT_TRUE(draw(unkeyed)) << "no key";
}

TEST_P(SpriteCopyTest, LockedScreenIsRefusedLikeSdl) {
    copyPixels(actual.get(), before.get());
    ASSERT_EQ(SDL_LockSurface(actual.get()), 0);
    // sdl12-compat keeps its lock count out of the surface record: no draw can see the lock.
    if (actual->locked == 0) {
        SDL_UnlockSurface(actual.get());
        GTEST_SKIP() << "the loaded SDL library does not record locks in the surface";
    }
    EXPECT_FALSE(bank.drawFrame(actual.get(), 10, 10, 0));
    EXPECT_FALSE(bank.drawFramePart(actual.get(), 10, 10, 4, 4, 0));
    EXPECT_FALSE(bank.drawFrameArea(actual.get(), 10, 10, 2, 2, 4, 4, 0));
    SDL_UnlockSurface(actual.get());
    EXPECT_TRUE(sameBytes(actual.get(), before.get()));
    EXPECT_FALSE(bank.drawFrameArea(actual.get(), 10, 10, 0, 0, 4, 4, 1));  // no such frame
}

INSTANTIATE_TEST_SUITE_P(Layouts, SpriteCopyTest, ::testing::ValuesIn(allLayouts(0, 0)), layoutName);

}  // namespace
