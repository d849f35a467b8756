// Tests of the scaled display: the layout a requested scale gives, the exact blow-up of the game
// picture at every depth, updates of only what changed, the pass-through without a scale, and
// mouse positions brought back to game pixels.
#include "gfx/DisplayPresenter.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/ScaleLayout.h"
#include "gfx/draw.h"
#include "tests/support/TestSurface.h"

namespace {

// Checks what reaches the window when the 640 by 480 game picture is shown enlarged. The two SDL
// update functions are replaced by versions that log into updateCalls before passing the call on,
// so a test can measure both the pixels in a memory window and the area sent to it. The log is
// shared by the whole program, which is why tests clear it just before the step they measure.
// Layout choice is checked apart from this, as plain arithmetic from a table. The presenter tests
// paint the game surface, present it and compare it with the window block by block; the last group
// covers scale one, refused windows and mouse mapping.
struct UpdateCall {
    SDL_Surface* surface;
    std::vector<SDL_Rect> rects;
};

std::vector<UpdateCall> updateCalls;
// Set only while the library's SDL_UpdateRect runs. Without it, one request would be logged twice
// and updatedArea() would count its pixels double.
bool insideUpdateRect = false;  // SDL_UpdateRect itself calls SDL_UpdateRects

}  // namespace

// This program's own SDL_UpdateRect and SDL_UpdateRects come before the library's: they note the
// call and pass it on.
extern "C" void SDL_UpdateRect(SDL_Surface* surface, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    typedef void (*Function)(SDL_Surface*, Sint32, Sint32, Uint32, Uint32);
    // RTLD_NEXT finds the definition after this program's own, which is the library's. Calling
    // SDL_UpdateRect by name here would recurse without end. The static keeps the result, so the
    // lookup happens once.
    static Function real = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "SDL_UpdateRect"));
    // The arguments are logged as the caller gave them, so a request for the whole surface stays a
    // rectangle of width and height 0 and adds nothing to updatedArea().
    updateCalls.push_back({surface,
                           {SDL_Rect{static_cast<Sint16>(x), static_cast<Sint16>(y),
                                     static_cast<Uint16>(w), static_cast<Uint16>(h)}}});
    insideUpdateRect = true;
    if (real != nullptr) real(surface, x, y, w, h);
    insideUpdateRect = false;
}

extern "C" void SDL_UpdateRects(SDL_Surface* surface, int count, SDL_Rect* rects) {
    typedef void (*Function)(SDL_Surface*, int, SDL_Rect*);
    static Function real = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "SDL_UpdateRects"));
    // The rectangles are copied, because the log is read after the caller's array may have changed
    // or gone.
    if (!insideUpdateRect)
        updateCalls.push_back({surface, std::vector<SDL_Rect>(rects, rects + count)});
    if (real != nullptr) real(surface, count, rects);
}

namespace {

// One request and the layout it must give. A requested scale of 0 asks for the best fit, and a
// desktop of 0 by 0 is one whose size is unknown. The expected values are scale, window width,
// window height, offset x and offset y, in that order.
struct LayoutCase {
    const char* name;
    int requested;
    bool fullscreen;
    int desktopWidth, desktopHeight;
    ScaleLayout expected;
};

class ScaleLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ScaleLayoutTest, ScaleWindowAndPlace) {
    const LayoutCase& c = GetParam();
    const ScaleLayout got =
        chooseScaleLayout(c.requested, c.fullscreen, c.desktopWidth, c.desktopHeight);
    EXPECT_EQ(got.scale, c.expected.scale);
    EXPECT_EQ(got.windowWidth, c.expected.windowWidth);
    EXPECT_EQ(got.windowHeight, c.expected.windowHeight);
    EXPECT_EQ(got.offsetX, c.expected.offsetX);
    EXPECT_EQ(got.offsetY, c.expected.offsetY);
}

// In full screen the window is the whole desktop and the offsets centre the picture: on 1920 by
// 1080, scale 2 gives 1280 by 960, leaving (1920 - 1280) / 2 = 320 and (1080 - 960) / 2 = 60. A
// window has offsets of 0. The last argument names each test after its case, so names must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Requests, ScaleLayoutTest,
    ::testing::Values(
        LayoutCase{"FixedScaleIgnoresTheDesktop", 3, false, 1024, 768, {3, 1920, 1440, 0, 0}},
        LayoutCase{"FitOn4K", 0, false, 3840, 2160, {4, 2560, 1920, 0, 0}},
        LayoutCase{"FitOnFullHd", 0, false, 1920, 1080, {2, 1280, 960, 0, 0}},
        // 960 rows would leave no room for a panel on a 1024-row desktop.
        LayoutCase{"FitLeavesRoomForPanels", 0, false, 1280, 1024, {1, 640, 480, 0, 0}},
        LayoutCase{"FitOnAnUnknownDesktop", 0, false, 0, 0, {1, 640, 480, 0, 0}},
        LayoutCase{"FitOnATinyDesktop", 0, false, 320, 200, {1, 640, 480, 0, 0}},
        LayoutCase{"FullScreenFitCentres", 0, true, 1920, 1080, {2, 1920, 1080, 320, 60}},
        LayoutCase{"FullScreenUsesEveryRow", 0, true, 2560, 1440, {3, 2560, 1440, 320, 0}},
        LayoutCase{"FullScreenKeepsASmallerScale", 1, true, 1920, 1080, {1, 1920, 1080, 640, 300}},
        LayoutCase{
            "FullScreenShrinksATooLargeScale", 4, true, 1920, 1080, {2, 1920, 1080, 320, 60}},
        LayoutCase{"FullScreenOnAnUnknownDesktop", 3, true, 0, 0, {3, 1920, 1440, 0, 0}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// The offsets are the border on each side, so the window is twice the offset plus the scaled
// picture: scale 2 at (40, 20) needs 1360 by 1000.
struct PresenterCase {
    const char* name;
    int bitsPerPixel;
    int scale;
    int offsetX, offsetY;
};

// A game picture of raw values that differ from pixel to pixel, shown in a memory window.
class PresenterTest : public ::testing::TestWithParam<PresenterCase> {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        const PresenterCase& c = GetParam();
        window = makeSurface(c.offsetX * 2 + gameWidth * c.scale,
                             c.offsetY * 2 + gameHeight * c.scale, c.bitsPerPixel);
        ASSERT_TRUE(presenter.open(window.get(), c.scale, c.offsetX, c.offsetY));
        game = presenter.gameSurface();
        // A scaled picture needs a surface of its own in the window's depth; raw values can then
        // be compared directly, without converting colours.
        ASSERT_NE(game, window.get());
        ASSERT_EQ(game->format->BitsPerPixel, c.bitsPerPixel);
        // Drops whatever opening sent to the window, so each test counts its own updates.
        updateCalls.clear();
    }
    void TearDown() override {
        // Closed while the video subsystem is up and the window still exists; game must not be
        // used after this.
        presenter.close();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Mixes position and seed with unsigned arithmetic that wraps. Depths below 32 take the top
    // bits; at 32 the low 24 are kept, so the unused byte stays 0. A new seed is sure to change
    // each pixel, even at 8 bits: one step adds 31 * 2654435761, which wraps to 683129967 and
    // moves the top byte by 40 or 41. The tests for stale pixels rely on this.
    Uint32 valueAt(int x, int y, int seed) const {
        const Uint32 bits = GetParam().bitsPerPixel;
        const Uint32 mixed = (x * 7919u + y * 104729u + seed * 31u) * 2654435761u;
        return bits == 32 ? mixed & 0xFFFFFF : mixed >> (32 - bits);
    }
    // Writes straight to the surface without gfx/ drawing functions, so present() has to find
    // these changes by itself.
    void paint(int left, int top, int w, int h, int seed) {
        for (int y = top; y < top + h; ++y)
            for (int x = left; x < left + w; ++x) setRawPixel(game, x, y, valueAt(x, y, seed));
    }
    // Every window pixel of the picture against the game pixel its block stands for.
    ::testing::AssertionResult windowShowsGame() const {
        const PresenterCase& c = GetParam();
        for (int y = 0; y < gameHeight * c.scale; ++y)
            for (int x = 0; x < gameWidth * c.scale; ++x) {
                const Uint32 shown = rawPixel(window.get(), c.offsetX + x, c.offsetY + y);
                // Integer division maps a block to its pixel: at scale 3, window columns 0 to 2
                // read game column 0 and column 3 reads column 1.
                const Uint32 drawn = rawPixel(game, x / c.scale, y / c.scale);
                if (shown != drawn)
                    return ::testing::AssertionFailure()
                           << "window pixel " << x << ", " << y << " is " << shown
                           << " where the game has " << drawn;
            }
        return ::testing::AssertionSuccess();
    }
    // Adds up window pixels, not game pixels. Overlapping rectangles count twice, so sending a
    // tile again shows up as extra area.
    int updatedArea() const {
        int area = 0;
        for (const UpdateCall& call : updateCalls) {
            EXPECT_EQ(call.surface, window.get());
            for (const SDL_Rect& r : call.rects) area += r.w * r.h;
        }
        return area;
    }

    SurfacePtr window;
    DisplayPresenter presenter;
    SDL_Surface* game = nullptr;  // borrowed from the presenter
};

TEST_P(PresenterTest, WholePictureIsBlownUpExactlyWithABlackBorder) {
    const PresenterCase& c = GetParam();
    paint(0, 0, gameWidth, gameHeight, 1);
    // A width and height of 0 mean the whole surface, as in SDL_UpdateRect.
    presenter.present(game, 0, 0, 0, 0);
    EXPECT_TRUE(windowShowsGame());
    EXPECT_EQ(updatedArea(), gameWidth * gameHeight * c.scale * c.scale);
    const Uint32 black = SDL_MapRGB(window->format, 0, 0, 0);
    for (int x = 0; x < window->w; ++x) {
        // Without a border, row offsetY - 1 would be -1, outside the surface. With one, the two
        // rows that touch the picture are checked: at scale 3 and offset 12 these are rows 11 and
        // 1452 of 1464.
        if (c.offsetY == 0) break;
        ASSERT_EQ(rawPixel(window.get(), x, c.offsetY - 1), black);
        ASSERT_EQ(rawPixel(window.get(), x, window->h - c.offsetY), black);
    }
}

TEST_P(PresenterTest, OnlyTheChangedTilesOfAPresentedRectangleAreShown) {
    const PresenterCase& c = GetParam();
    paint(0, 0, gameWidth, gameHeight, 1);
    // Brings window and game into step, so later presents have only new changes to send.
    presenter.present(game, 0, 0, 0, 0);
    updateCalls.clear();
    // Nothing changed: nothing is sent to the window.
    presenter.present(game, 0, 0, 0, 0);
    EXPECT_TRUE(updateCalls.empty());

    // One arena cell changes; a whole-surface present sends about one tile of it.
    paint(200, 104, 8, 8, 2);
    presenter.present(game, 0, 0, 0, 0);
    EXPECT_TRUE(windowShowsGame());
    // The cell itself must be sent, and at most a block of 32 by 8 game pixels around it. At scale
    // 2 that is between 256 and 1024 window pixels.
    EXPECT_GE(updatedArea(), 8 * 8 * c.scale * c.scale);
    EXPECT_LE(updatedArea(), 32 * 8 * c.scale * c.scale);

    // Two changes, one presented: the other stays as it was until its own present.
    paint(10, 10, 20, 20, 3);
    paint(500, 300, 30, 30, 3);
    // Covers the patch at (10, 10) but not the one at (500, 300), whose window pixels must keep
    // their seed 1 values.
    presenter.present(game, 0, 0, 100, 100);
    const Uint32 stale =
        rawPixel(window.get(), c.offsetX + 510 * c.scale, c.offsetY + 310 * c.scale);
    EXPECT_NE(stale, rawPixel(game, 510, 310));
    EXPECT_EQ(rawPixel(window.get(), c.offsetX + 15 * c.scale, c.offsetY + 15 * c.scale),
              rawPixel(game, 15, 15));
    presenter.present(game, 490, 290, 200, 300);  // reaches past the picture: clipped
    EXPECT_TRUE(windowShowsGame());
}

// The match's way of showing a tick: only what gfx/ noted as drawn is looked at, and the whole
// picture once every so many ticks, so a drawing that went around gfx/ still shows.
TEST_P(PresenterTest, DrawnPresentLooksAtNotedDrawingAndNowAndThenAtEverything) {
    const PresenterCase& c = GetParam();
    // fillRect takes no presenter, so this test uses the one displayPresenter() returns, on the
    // fixture's window. The fixture's own presenter stays idle.
    DisplayPresenter& shared = displayPresenter();
    ASSERT_TRUE(shared.open(window.get(), c.scale, c.offsetX, c.offsetY));
    SDL_Surface* drawnOn = shared.gameSurface();
    // Drawn around gfx/: not looked at by the next present.
    setRawPixel(drawnOn, 300, 200, 0x2A);
    // Read before any present, so it holds what the window showed without the stray pixel.
    const Uint32 before =
        rawPixel(window.get(), c.offsetX + 300 * c.scale, c.offsetY + 200 * c.scale);
    // Drawn through gfx/: shown by the next present.
    fillRect(drawnOn, 40, 40, 16, 16, rgb(255, 255, 255));
    updateCalls.clear();
    shared.presentDrawn(drawnOn);
    EXPECT_EQ(rawPixel(window.get(), c.offsetX + 47 * c.scale, c.offsetY + 47 * c.scale),
              rawPixel(drawnOn, 47, 47));
    EXPECT_EQ(rawPixel(window.get(), c.offsetX + 300 * c.scale, c.offsetY + 200 * c.scale), before);
    // The filled square spans columns and rows 40 to 55. The bound allows two tiles across and
    // three down, 64 by 24 game pixels, far below the whole picture.
    EXPECT_LE(updatedArea(), 2 * 32 * 3 * 8 * c.scale * c.scale);
    // Within the whole-picture interval the stray pixel shows too.
    int presents = 1;
    // The count starts at 1 for the present above. The limit of 100 ends the loop if the pixel
    // never shows, and the checks below then fail.
    while (rawPixel(window.get(), c.offsetX + 300 * c.scale, c.offsetY + 200 * c.scale) !=
               rawPixel(drawnOn, 300, 200) &&
           presents < 100) {
        shared.presentDrawn(drawnOn);
        ++presents;
    }
    EXPECT_GT(presents, 1);
    EXPECT_LE(presents, 12);
    // TearDown closes only the fixture's presenter, so this one has to let go of the window before
    // the fixture frees it.
    shared.close();
}

// A present of part of a drawn tile shows that part only; the tile stays noted as drawn, so the
// match's next drawn-only present shows the rest of it.
TEST_P(PresenterTest, APartialPresentThenADrawnPresentShowsEveryDrawnCell) {
    const PresenterCase& c = GetParam();
    DisplayPresenter& shared = displayPresenter();
    ASSERT_TRUE(shared.open(window.get(), c.scale, c.offsetX, c.offsetY));
    SDL_Surface* drawnOn = shared.gameSurface();
    // Two cells across and two down, drawn through gfx/; shown in part: the left half of the
    // first column of cells, the top rows of the second row of cells.
    fillRect(drawnOn, 40, 40, 16, 16, rgb(255, 255, 255));
    shared.present(drawnOn, 40, 40, 4, 16);
    shared.present(drawnOn, 48, 48, 8, 3);
    shared.presentDrawn(drawnOn);
    for (int y = 40; y < 56; ++y)
        for (int x = 40; x < 56; ++x)
            ASSERT_EQ(rawPixel(window.get(), c.offsetX + x * c.scale, c.offsetY + y * c.scale),
                      rawPixel(drawnOn, x, y))
                << "game pixel " << x << ", " << y;
    shared.close();
}

INSTANTIATE_TEST_SUITE_P(Formats, PresenterTest,
                         ::testing::Values(PresenterCase{"palette8_scale2", 8, 2, 0, 0},
                                           PresenterCase{"rgb565_scale3", 16, 3, 0, 0},
                                           PresenterCase{"rgb565_centred", 16, 2, 40, 20},
                                           PresenterCase{"rgb24_scale2", 24, 2, 0, 0},
                                           PresenterCase{"xrgb8888_scale4", 32, 4, 0, 0},
                                           PresenterCase{"xrgb8888_centred", 32, 3, 24, 12}),
                         [](const ::testing::TestParamInfo<PresenterCase>& info) {
                             return std::string(info.param.name);
                         });

class PresenterPassThroughTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

TEST_F(PresenterPassThroughTest, ScaleOneDrawsOnTheWindowAndUpdatesItAsAsked) {
    SurfacePtr window = makeSurface(gameWidth, gameHeight, 16);
    DisplayPresenter presenter;
    ASSERT_TRUE(presenter.open(window.get(), 1, 0, 0));
    EXPECT_EQ(presenter.gameSurface(), window.get());
    EXPECT_FALSE(presenter.scaling());
    updateCalls.clear();
    presenter.presentDrawn(window.get());
    ASSERT_EQ(updateCalls.size(), 1u);
    EXPECT_EQ(updateCalls[0].rects[0].w, 0)
        << "the whole surface, as SDL_UpdateRect(s, 0, 0, 0, 0)";
    updateCalls.clear();
    presenter.present(window.get(), 5, 6, 7, 8);
    // One entry, although the library's SDL_UpdateRect calls SDL_UpdateRects in turn:
    // insideUpdateRect keeps the inner call out of the log.
    ASSERT_EQ(updateCalls.size(), 1u);
    ASSERT_EQ(updateCalls[0].rects.size(), 1u);
    const SDL_Rect r = updateCalls[0].rects[0];
    EXPECT_EQ(updateCalls[0].surface, window.get());
    EXPECT_EQ(r.x, 5);
    EXPECT_EQ(r.y, 6);
    EXPECT_EQ(r.w, 7);
    EXPECT_EQ(r.h, 8);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 600;
    motion.motion.y = 470;
    presenter.mapEvent(motion);
    EXPECT_EQ(motion.motion.x, 600);
    EXPECT_EQ(motion.motion.y, 470);
}

TEST_F(PresenterPassThroughTest, AWindowTooSmallForTheScaleIsRefused) {
    // One row short of the 960 that scale 2 needs; scale 5 would need 3200 by 2400.
    SurfacePtr window = makeSurface(1280, 959, 16);
    DisplayPresenter presenter;
    EXPECT_FALSE(presenter.open(window.get(), 2, 0, 0));
    EXPECT_FALSE(presenter.open(window.get(), 5, 0, 0));
    EXPECT_FALSE(presenter.scaling());
}

// Window positions at scale 3 with the picture at (30, 15), and the game pixels they stand for.
TEST_F(PresenterPassThroughTest, MousePositionsComeBackInGamePixels) {
    SurfacePtr window = makeSurface(60 + 1920, 30 + 1440, 32);
    DisplayPresenter presenter;
    ASSERT_TRUE(presenter.open(window.get(), 3, 30, 15));
    struct Case {
        Uint8 type;
        int windowX, windowY;
        int gameX, gameY;
        int relX, relY;  // motion only: from the previous position, in game pixels
    };
    // The order matters, because relative motion is measured from the previous mapped position,
    // starting at (0, 0). Button events move that position too: the release in the border maps to
    // (0, 0), so the last motion reports 639, 479 and not the distance from (101, 49). That motion
    // is also clamped: (1979 - 30) / 3 = 649 becomes 639, and (1469 - 15) / 3 = 484 becomes 479.
    const Case cases[] = {
        {SDL_MOUSEMOTION, 30 + 300, 15 + 150, 100, 50, 100, 50},
        {SDL_MOUSEMOTION, 30 + 302, 15 + 152, 100, 50, 0, 0},  // the same block
        {SDL_MOUSEMOTION, 30 + 303, 15 + 149, 101, 49, 1, -1},
        {SDL_MOUSEBUTTONDOWN, 30 + 1919, 15 + 1439, 639, 479, 0, 0},
        {SDL_MOUSEBUTTONUP, 2, 3, 0, 0, 0, 0},              // in the border: the nearest edge
        {SDL_MOUSEMOTION, 1979, 1469, 639, 479, 639, 479},  // the far border
    };
    for (const Case& c : cases) {
        SDL_Event event{};
        event.type = c.type;
        if (c.type == SDL_MOUSEMOTION) {
            event.motion.x = static_cast<Uint16>(c.windowX);
            event.motion.y = static_cast<Uint16>(c.windowY);
            // A value no case expects, so the check fails if mapEvent leaves the window's own
            // relative motion in place.
            event.motion.xrel = 77;
            presenter.mapEvent(event);
            EXPECT_EQ(event.motion.x, c.gameX) << c.windowX;
            EXPECT_EQ(event.motion.y, c.gameY) << c.windowY;
            EXPECT_EQ(event.motion.xrel, c.relX) << c.windowX;
            EXPECT_EQ(event.motion.yrel, c.relY) << c.windowY;
        } else {
            event.button.x = static_cast<Uint16>(c.windowX);
            event.button.y = static_cast<Uint16>(c.windowY);
            presenter.mapEvent(event);
            EXPECT_EQ(event.button.x, c.gameX) << c.windowX;
            EXPECT_EQ(event.button.y, c.gameY) << c.windowY;
        }
    }
}

}  // namespace
