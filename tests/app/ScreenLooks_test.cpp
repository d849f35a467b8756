// Tests of the full looks of the menu screens: where their frames and fixed texts stand.
#include <gtest/gtest.h>

#include "app/ScreenStateMachine.h"
#include "tests/app/AppWorld.h"
#include "tests/support/TestSurface.h"

namespace {

// Where the pixels of one colour lie inside a rectangle of the screen.
struct Extent {
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    bool empty() const { return right < 0; }
    int centreX() const { return (left + right) / 2; }
};

Extent extentOf(Uint8 r, Uint8 g, Uint8 b, int x, int y, int w, int h) {
    const Uint32 wanted = SDL_MapRGB(screen->format, r, g, b);
    Extent e;
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px)
            if (rawPixel(screen, px, py) == wanted) {
                if (px < e.left) e.left = px;
                if (px > e.right) e.right = px;
                if (py < e.top) e.top = py;
                if (py > e.bottom) e.bottom = py;
            }
    return e;
}

// The test fonts: big white, medium yellow, small cyan; the background is one flat colour.
constexpr Uint8 bg[3] = {0x30, 0x50, 0x70};

class ScreenLooks : public AppWorld {};

TEST_F(ScreenLooks, FramesStandWhereEachScreenPutsThem) {
    struct Frame {
        ScreenId screenId;
        int x, y, w, h;
    };
    const Frame frames[] = {
        {ControlsScreen, 20, 90, 600, 165}, {ControlsScreen, 20, 260, 600, 85},
        {ControlsScreen, 20, 350, 600, 45}, {OptionsScreen, 20, 55, 600, 80},
        {OptionsScreen, 20, 140, 600, 105}, {OptionsScreen, 20, 250, 600, 155},
        {GameSetup, 20, 160, 280, 50},      {GameSetup, 340, 160, 280, 50},
        {GameSetup, 20, 340, 280, 50},      {GameSetup, 340, 340, 280, 50},
    };
    for (const Frame& f : frames) {
        showScreen(f.screenId);
        // White at the top left, blue at the bottom right, the background just outside.
        EXPECT_TRUE(pixelIs(screen, f.x, f.y, 255, 255, 255)) << f.screenId << " at " << f.y;
        EXPECT_TRUE(pixelIs(screen, f.x + f.w - 1, f.y + f.h - 1, 0, 0, 255))
            << f.screenId << " at " << f.y;
        EXPECT_TRUE(pixelIs(screen, f.x - 1, f.y, bg[0], bg[1], bg[2])) << f.screenId;
        EXPECT_TRUE(pixelIs(screen, f.x + f.w, f.y + f.h - 1, bg[0], bg[1], bg[2])) << f.screenId;
        EXPECT_TRUE(pixelIs(screen, f.x, f.y + f.h, bg[0], bg[1], bg[2])) << f.screenId;
    }
}

TEST_F(ScreenLooks, FixedTextsAreCentredInTheirSpans) {
    struct Text {
        ScreenId screenId;
        Uint8 r, g, b;  // the colour of the font
        int x, y, span, height;
    };
    const Text texts[] = {
        {MainMenu, 0x00, 0xFF, 0xFF, 0, 458, 640, 8},        // the version line
        {ControlsScreen, 0xFF, 0xFF, 0xFF, 0, 10, 640, 16},  // "[CONTROLS]"
        {ControlsScreen, 0xFF, 0xFF, 0x00, 30, 65, 150, 12},
        {ControlsScreen, 0xFF, 0xFF, 0x00, 460, 65, 150, 12},
        {ControlsScreen, 0xFF, 0xFF, 0x00, 190, 100, 260, 12},  // row labels, between the keys
        {ControlsScreen, 0xFF, 0xFF, 0x00, 190, 310, 260, 12},
        {ControlsScreen, 0xFF, 0xFF, 0x00, 190, 360, 260, 12},
        {GameSetup, 0xFF, 0xFF, 0xFF, 200, 20, 240, 16},
        {GameSetup, 0xFF, 0xFF, 0xFF, 200, 70, 240, 16},
        {OptionsScreen, 0xFF, 0xFF, 0xFF, 0, 10, 640, 16},  // "[ADS]"
    };
    for (const Text& t : texts) {
        showScreen(t.screenId);
        const Extent e = extentOf(t.r, t.g, t.b, t.x, t.y, t.span, t.height);
        ASSERT_FALSE(e.empty()) << t.screenId << " at " << t.y;
        EXPECT_NEAR(e.centreX(), t.x + t.span / 2, 4) << t.screenId << " at " << t.y;
        EXPECT_GE(e.top, t.y) << t.screenId << " at " << t.y;
    }
}

TEST_F(ScreenLooks, OptionLabelsStartAtTheLeftOfTheirRows) {
    showScreen(OptionsScreen);
    const int rows[] = {60, 85, 110, 145, 170, 195, 220, 255, 280, 305, 330, 355, 380};
    for (int y : rows) {
        const Extent e = extentOf(0xFF, 0xFF, 0x00, 0, y, 420, 12);
        ASSERT_FALSE(e.empty()) << y;
        EXPECT_GE(e.left, 30) << y;
        EXPECT_LE(e.left, 33) << y;
        EXPECT_GE(e.top, y);
    }
}

}  // namespace

// Without a background picture every screen starts from black: nothing of the screen before it
// (here a pattern) shows through where the screen itself draws nothing.
TEST_F(ScreenLooks, WithoutABackgroundEachScreenIsDrawnOnBlack) {
    uiStyle->texture = nullptr;
    struct Spot {
        ScreenId screenId;
        int x, y;  // a pixel the screen leaves to its background
    };
    const Spot spots[] = {{MainMenu, 5, 5},      {MainMenu, 320, 430}, {ControlsScreen, 5, 5},
                          {ControlsScreen, 320, 300}, {GameSetup, 5, 150}, {GameSetup, 320, 200},
                          {OptionsScreen, 5, 5},  {OptionsScreen, 320, 412}};
    for (const Spot& s : spots) {
        fillSurfacePattern(screen);
        showScreen(s.screenId);
        EXPECT_TRUE(pixelIs(screen, s.x, s.y, 0, 0, 0)) << s.screenId << " at " << s.x << ", " << s.y;
    }
}
