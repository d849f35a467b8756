// Tests of the loading screen: the strip it keeps, the bar of each step and the caption's place.
#include "app/LoadingScreen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/Vrek_Sprite.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/support/TestBank.h"
#include "tests/support/TestSurface.h"

namespace {

const int expectedWidths[loadingStepCount] = {0, 71, 142, 214, 285, 357, 428};

const char* const captions[loadingStepCount] = {
    "Init audio & music support",
    "Loading snakes graphics",
    "Scanning for Joystick support",
    "Setting keys",
    "Setting options",
    "Loading multilanguage support",
    "Creating User Interface",
};

constexpr int glyphHeight = 12;
constexpr Uint32 glyphColour = 0xFFFFFF;

// Glyphs of 5 to 8 pixels by code, so caption widths are odd and even and centring shows.
int glyphWidth(int code) { return 5 + code % 4; }

// One channel of fillRectBlend: the fourth byte weighs the old value.
Uint8 mix(Uint8 old, Uint8 colour, Uint8 weight) {
    return Uint8((old * weight + colour * (255 - weight)) >> 8);
}

Uint32 blended(const SDL_PixelFormat* format, Uint32 pixel, SDL_Color colour) {
    const SDL_Color old = colourOfValue(pixel, format);
    return SDL_MapRGB(const_cast<SDL_PixelFormat*>(format), mix(old.r, colour.r, colour.unused),
                      mix(old.g, colour.g, colour.unused), mix(old.b, colour.b, colour.unused));
}

SurfacePtr copyOf(SDL_Surface* surface) {
    return SurfacePtr(SDL_ConvertSurface(surface, surface->format, SDL_SWSURFACE));
}

// The display as a step should leave it, worked out pixel by pixel from the background alone.
SurfacePtr expectedDisplay(SDL_Surface* background, int filled, const std::string& caption) {
    SurfacePtr expected = copyOf(background);
    SDL_PixelFormat* format = expected->format;
    for (int y = 350; y < 380; ++y) {
        for (int x = 70; x < 570; ++x) {
            Uint32 pixel = blended(format, rawPixel(background, x, y), rgb(0, 0, 128, 128));
            if (x < 70 + filled) pixel = blended(format, pixel, rgb(64, 0, 255, 128));
            setRawPixel(expected.get(), x, y, pixel);
        }
    }
    int width = 0;
    for (unsigned char c : caption) width += glyphWidth(c);
    const Uint32 ink = SDL_MapRGB(format, 255, 255, 255);
    int pen = (640 - width) >> 1;
    for (unsigned char c : caption) {
        // The space is transparent, and every glyph's last column is its letter spacing.
        if (c != ' ')
            for (int y = 355; y < 355 + glyphHeight; ++y)
                for (int x = pen; x < pen + glyphWidth(c) - 1; ++x)
                    setRawPixel(expected.get(), x, y, ink);
        pen += glyphWidth(c);
    }
    return expected;
}

// Runs at the depth of the game's display (the dummy video driver's 16-bit screen) and at 32 bits.
class LoadingScreenTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        if (GetParam() == 16) {
            display = SDL_SetVideoMode(640, 480, 16, 0);
            ASSERT_NE(display, nullptr) << SDL_GetError();
            ASSERT_EQ(display->format->BitsPerPixel, 16);
        } else {
            owned = makeSurface(640, 480, GetParam());
            display = owned.get();
        }
        fillSurfacePattern(display);
        background = copyOf(display);
        ASSERT_TRUE(writeTestBank("font.spr", fontFrames(glyphWidth, glyphHeight, glyphColour)));
        ASSERT_TRUE(font.load("font.spr", display->format));
        beginLoadingScreen(display);
    }
    void TearDown() override {
        font.release();
        owned.reset();
        background.reset();
        SDL_Quit();
    }

    ScopedTempDir dir;
    SurfacePtr owned;
    SDL_Surface* display = nullptr;  // borrowed: owned above or by SDL
    SurfacePtr background;
    Vrek_Sprite font;
};

TEST_P(LoadingScreenTest, EachStepShowsItsBarAndCentredCaptionOverThePlainBackground) {
    // In start-up order: every step must blend over the background kept at the start, never over
    // the previous bar, and the previous caption must be gone.
    for (int step = 0; step < loadingStepCount; ++step) {
        SCOPED_TRACE(step);
        showLoadingStep(display, &font, step, captions[step]);
        SurfacePtr expected =
            expectedDisplay(background.get(), expectedWidths[step], captions[step]);
        EXPECT_TRUE(regionsEqual(display, expected.get(), 0, 0, 640, 480));
    }
}

TEST_P(LoadingScreenTest, ShorterBarAndCaptionAfterALongerOne) {
    showLoadingStep(display, &font, 6, "A much longer caption than the next one");
    showLoadingStep(display, &font, 1, "Ab");
    SurfacePtr expected = expectedDisplay(background.get(), 71, "Ab");
    EXPECT_TRUE(regionsEqual(display, expected.get(), 0, 0, 640, 480));
    // "A" is 6 and "b" 7 pixels wide: the 13 pixels start at (640 - 13) / 2 rounded down.
    EXPECT_TRUE(pixelIs(display, 313, 355, 255, 255, 255));
    EXPECT_TRUE(pixelIs(display, 313 + 11, 355 + glyphHeight - 1, 255, 255, 255));
    EXPECT_FALSE(pixelIs(display, 312, 355, 255, 255, 255));
    EXPECT_FALSE(pixelIs(display, 313, 354, 255, 255, 255));
}

TEST_P(LoadingScreenTest, NoCaptionOrNoFontDrawsOnlyTheBar) {
    showLoadingStep(display, &font, 2, captions[2]);
    showLoadingStep(display, &font, 3, nullptr);
    SurfacePtr expected = expectedDisplay(background.get(), 214, "");
    EXPECT_TRUE(regionsEqual(display, expected.get(), 0, 0, 640, 480));
    showLoadingStep(display, nullptr, 4, captions[4]);
    expected = expectedDisplay(background.get(), 285, "");
    EXPECT_TRUE(regionsEqual(display, expected.get(), 0, 0, 640, 480));
}

INSTANTIATE_TEST_SUITE_P(Depths, LoadingScreenTest, ::testing::Values(16, 32),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "bpp";
                         });

TEST(LoadingBarWidthTest, StepTimes500Over7RoundedDownAndNeverPastTheTrough) {
    for (int step = 0; step < loadingStepCount; ++step)
        EXPECT_EQ(loadingBarWidth(step), expectedWidths[step]) << step;
    EXPECT_EQ(loadingBarWidth(7), 500);
    EXPECT_EQ(loadingBarWidth(100), 500);
    EXPECT_EQ(loadingBarWidth(-1), 0);
}

}  // namespace
