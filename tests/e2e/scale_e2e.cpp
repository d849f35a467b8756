// End-to-end tests of the scaled picture (-s): every scaled window is exactly the unscaled picture
// blown up, clicks and drags at scaled positions reach the game's widgets and the editor, -s0
// picks the scale from the desktop, full screen centres the picture, and bad values are refused.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/Screens.h"
#include "tests/e2e/XvfbServer.h"

namespace {

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool same(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The first pixel where two pictures differ inside (left, top, width, height), or success.
::testing::AssertionResult samePicture(const Screenshot& a, const Screenshot& b, int left = 0,
                                       int top = 0, int width = 640, int height = 480) {
    if (a.width != 640 || b.width != 640) return ::testing::AssertionFailure() << "no picture";
    if (a.unevenBlocks || b.unevenBlocks)
        return ::testing::AssertionFailure()
               << a.unevenBlocks + b.unevenBlocks << " blocks are not one colour";
    for (int y = top; y < top + height; y++)
        for (int x = left; x < left + width; x++)
            if (!same(a.at(x, y), b.at(x, y)))
                return ::testing::AssertionFailure() << "the pictures differ at " << x << ", " << y;
    return ::testing::AssertionSuccess();
}

// Waits until the window shows the same picture as the reference (a screen still drawing). The
// bound is generous: on sdl12-compat a busy machine takes long to show a large window.
::testing::AssertionResult showsSoon(GameProcess& game, const Screenshot& reference) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    do {
        result = samePicture(game.screenshot(), reference);
        if (result) return result;
        sleepMs(30);
    } while (std::chrono::steady_clock::now() < end);
    return result;
}

// The screens as Screens.h recognises them, with a generous bound: on sdl12-compat a busy
// machine takes long to show a window this large.
bool shown(GameProcess& game, Point corner, Rgb colour) {
    return game.waitForPixel(corner.x, corner.y, colour, 8, 30000);
}
bool mainMenuShown(GameProcess& game) { return shown(game, {120, 40}, {0, 0, 255}); }
bool setupShown(GameProcess& game) { return shown(game, {20, 160}, {255, 255, 255}); }
bool optionsShown(GameProcess& game) { return shown(game, {20, 55}, {255, 255, 255}); }
bool controlsShown(GameProcess& game) { return shown(game, {20, 90}, {255, 255, 255}); }
bool pauseShown(GameProcess& game) { return shown(game, {160, 160}, {0, 0, 255}); }

bool waitForMatch(GameProcess& game) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        const Screenshot shot = game.screenshot();
        if (shot.width == 0) continue;
        const Rgb corner = shot.at(20, 160);
        if (!(corner.r > 247 && corner.g > 247 && corner.b > 247)) return true;
        sleepMs(20);
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

// The same game twice, side by side, each on its own X server: unscaled and at a scale.
class ScaledPictureTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        const int k = GetParam();
        ASSERT_TRUE(plainServer.start(24));
        ASSERT_TRUE(scaledServer.start(24, 640 * k + 128, 480 * k + 96));
        ASSERT_TRUE(plain.start(plainDir.path(), plainServer.display(), {"-n"}));
        const std::string option = "-s" + std::to_string(k);
        ASSERT_TRUE(scaled.start(scaledDir.path(), scaledServer.display(), {"-n", option}));
        ASSERT_TRUE(plain.waitForWindow()) << plain.errors();
        ASSERT_TRUE(scaled.waitForWindow()) << scaled.errors();
        scaled.setPictureScale(k);
        ASSERT_TRUE(mainMenuShown(plain));
        ASSERT_TRUE(mainMenuShown(scaled)) << scaled.errors();
    }

    void bothClick(Point p) {
        plain.click(p.x, p.y);
        scaled.click(p.x, p.y);
    }

    void quitBoth() {
        for (GameProcess* game : {&plain, &scaled}) {
            game->closeWindow();
            EXPECT_EQ(game->waitForExit(), 0) << game->errors();
        }
    }

    XvfbServer plainServer, scaledServer;
    GameDirectory plainDir, scaledDir;
    GameProcess plain, scaled;
};

TEST_P(ScaledPictureTest, MainMenuAndItsScreensAreTheUnscaledPictureBlownUp) {
    const int k = GetParam();
    EXPECT_NE(
        scaled.output().find("VID : Picture scaled " + std::to_string(k) + " times in a " +
                             std::to_string(640 * k) + "x" + std::to_string(480 * k) + " window\n"),
        std::string::npos)
        << scaled.output();
    EXPECT_EQ(scaled.windowWidth(), 640 * k);
    EXPECT_EQ(scaled.windowHeight(), 480 * k);
    EXPECT_EQ(plain.output().find("Picture scaled"), std::string::npos);
    // The pointer rests on the same button in both, so the hover outlines agree too.
    bothClick({600, 460});
    EXPECT_TRUE(showsSoon(scaled, plain.screenshot()));

    // Each button clicked at its scaled position opens its screen; its cancel button goes back.
    struct Visit {
        Point button;
        bool (*opened)(GameProcess&);
        Point back;
    };
    const Visit visits[] = {{mainMenu::game, setupShown, setupScreen::cancel},
                            {mainMenu::options, optionsShown, optionsScreen::cancel},
                            {mainMenu::controls, controlsShown, controlsScreen::cancel}};
    for (const Visit& visit : visits) {
        bothClick(visit.button);
        ASSERT_TRUE(visit.opened(plain));
        ASSERT_TRUE(visit.opened(scaled))
            << "clicked at " << visit.button.x << ", " << visit.button.y;
        EXPECT_TRUE(showsSoon(scaled, plain.screenshot()));
        bothClick(visit.back);
        ASSERT_TRUE(mainMenuShown(plain));
        ASSERT_TRUE(mainMenuShown(scaled));
    }
    bothClick(mainMenu::quit);
    EXPECT_EQ(plain.waitForExit(), 0);
    EXPECT_EQ(scaled.waitForExit(), 0) << scaled.errors();
}

TEST_P(ScaledPictureTest, EditorDrawsALineWhereTheScaledDragPutIt) {
    bothClick(mainMenu::editor);
    ASSERT_TRUE(waitForEditor(plain));
    ASSERT_TRUE(waitForEditor(scaled));
    EXPECT_TRUE(showsSoon(scaled, plain.screenshot()));
    const Screenshot empty = plain.screenshot();
    // The line tool, the second wall kind, then a drag across the arena's cells.
    bothClick({209, 16});
    bothClick({343, 15});
    for (GameProcess* game : {&plain, &scaled}) {
        game->pressButton(8 * 10 + 4, 8 * 10 + 36);
        game->moveTo(8 * 30 + 4, 8 * 18 + 36);
        game->moveTo(8 * 50 + 4, 8 * 25 + 36);
        game->releaseButton();
    }
    const Screenshot drawn = plain.screenshot();
    EXPECT_FALSE(samePicture(empty, drawn, 0, 32, 640, 448)) << "the plain game drew no line";
    EXPECT_TRUE(showsSoon(scaled, drawn));
    quitBoth();
}

TEST_P(ScaledPictureTest, MatchIsShownInWholeBlocksAndItsPauseMenuMatches) {
    bothClick(mainMenu::game);
    ASSERT_TRUE(setupShown(plain));
    ASSERT_TRUE(setupShown(scaled));
    bothClick(setupScreen::play);
    ASSERT_TRUE(waitForMatch(plain));
    ASSERT_TRUE(waitForMatch(scaled));
    // The arena changes a few tiles a tick; every picture on the way is made of whole blocks.
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(scaled.screenshot().unevenBlocks, 0);
        sleepMs(50);
    }
    for (GameProcess* game : {&plain, &scaled}) {
        game->pressKey("Escape");
        ASSERT_TRUE(pauseShown(*game));
    }
    // The arenas differ (each match has its own random start); the menu over them does not.
    const Screenshot paused = scaled.screenshot();
    EXPECT_TRUE(samePicture(paused, plain.screenshot(), 160, 160, 320, 160));
    // The menu's quit button, clicked at its scaled position, ends the match.
    bothClick(pauseMenu::quit);
    ASSERT_TRUE(setupShown(plain));
    ASSERT_TRUE(setupShown(scaled));
    EXPECT_TRUE(showsSoon(scaled, plain.screenshot()));
    quitBoth();
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledPictureTest, ::testing::Values(2, 3));

// A click on an idle menu changes a small part of a scaled picture, which the game shows with a
// partial update; sdl12-compat holds such an update back until SDL is next pumped a frame's time
// after it last showed one, and an idle menu sleeps for seconds. A quick click (its release 5 ms
// after its press, each drawn and shown) left the release's picture for the menu's next pump,
// five seconds later. The whole click must be on the screen at once on both libraries.
TEST(ScaledClickTest, AClickOnAnIdleMenuShowsWithin300Milliseconds) {
    XvfbServer server;
    ASSERT_TRUE(server.start(24, 640 * 2 + 128, 480 * 2 + 96));
    GameDirectory dir;
    GameProcess game;
    ASSERT_TRUE(game.start(dir.path(), server.display(), {"-n", "-s2"}));
    ASSERT_TRUE(game.waitForWindow()) << game.errors();
    game.setPictureScale(2);
    ASSERT_TRUE(mainMenuShown(game)) << game.errors();
    game.click(mainMenu::options.x, mainMenu::options.y);
    ASSERT_TRUE(optionsShown(game)) << game.errors();
    const Point speed = optionsScreen::defaults;
    const Point faster = optionsScreen::increase(60);
    game.click(faster.x, faster.y);
    game.moveTo(speed.x, speed.y);
    // Long enough for anything held back to have shown: the menu pumps every five seconds.
    sleepMs(6000);
    Screenshot shown = game.screenshot();
    ASSERT_EQ(shown.width, 640);
    const Screenshot before = shown;
    // The press and the release each change the picture: the last change is the click's whole
    // picture. Watched for as long as the menu's pump interval and more.
    const auto clicked = std::chrono::steady_clock::now();
    game.quickClick(speed.x, speed.y, 5);
    auto lastChange = clicked;
    while (std::chrono::steady_clock::now() - clicked < std::chrono::seconds(6)) {
        const Screenshot now = game.screenshot();
        if (now.width == 640 && !samePicture(shown, now)) {
            lastChange = std::chrono::steady_clock::now();
            shown = now;
        }
        sleepMs(10);
    }
    const auto shownAfter =
        std::chrono::duration_cast<std::chrono::milliseconds>(lastChange - clicked).count();
    ASSERT_FALSE(samePicture(before, shown)) << "the click changed nothing on the screen";
    EXPECT_LT(shownAfter, 300) << "the click's picture was complete after " << shownAfter << " ms";
    game.closeWindow();
    EXPECT_EQ(game.waitForExit(), 0) << game.errors();
}

struct DesktopCase {
    const char* name;
    int width, height;
    std::vector<std::string> arguments;
    const char* logged;  // the line that tells the outcome
    int scale;           // the scale the picture then has
    int windowWidth, windowHeight;
};

class DesktopScaleTest : public ::testing::TestWithParam<DesktopCase> {};

// The window (or full screen) the game opens, and the unscaled picture blown up in it.
TEST_P(DesktopScaleTest, WindowAndPictureFollowTheDesktop) {
    const DesktopCase& c = GetParam();
    XvfbServer x;
    ASSERT_TRUE(x.start(24, c.width, c.height));
    GameDirectory dir;
    GameProcess game;
    std::vector<std::string> arguments{"-n"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    ASSERT_TRUE(game.start(dir.path(), x.display(), arguments));
    ASSERT_TRUE(game.waitForWindow()) << game.errors();
    game.setPictureScale(c.scale);
    ASSERT_TRUE(mainMenuShown(game)) << game.output();
    EXPECT_NE(game.output().find(c.logged), std::string::npos) << game.output();
    EXPECT_EQ(game.windowWidth(), c.windowWidth);
    EXPECT_EQ(game.windowHeight(), c.windowHeight);
    EXPECT_EQ(game.screenshot().unevenBlocks, 0);
    EXPECT_EQ(game.output().find("Picture scaled") != std::string::npos, c.windowWidth != 640);
    // Around a centred picture the screen is black, up to the picture's edge.
    const int left = (c.windowWidth - 640 * c.scale) / 2;
    const int top = (c.windowHeight - 480 * c.scale) / 2;
    if (left > 0 && top > 0) {
        EXPECT_TRUE(same(game.windowPixel(0, 0), {0, 0, 0}));
        EXPECT_TRUE(same(game.windowPixel(left - 1, top - 1), {0, 0, 0}));
        EXPECT_FALSE(same(game.windowPixel(left, top), {0, 0, 0}));
    }
    // A click at the scaled position of a button still reaches it.
    game.click(mainMenu::options.x, mainMenu::options.y);
    EXPECT_TRUE(optionsShown(game));
    game.closeWindow();
    EXPECT_EQ(game.waitForExit(), 0) << game.errors();
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, DesktopScaleTest,
    ::testing::Values(DesktopCase{"FitsFourOn3840x2160",
                                  3840,
                                  2160,
                                  {"-s0"},
                                  "VID : Picture scaled 4 times in a 2560x1920 window\n",
                                  4,
                                  2560,
                                  1920},
                      DesktopCase{"FitsTwoOn1920x1080",
                                  1920,
                                  1080,
                                  {"-S0"},
                                  "VID : Picture scaled 2 times in a 1280x960 window\n",
                                  2,
                                  1280,
                                  960},
                      DesktopCase{"FullScreenCentresTheFittingScale",
                                  1920,
                                  1080,
                                  {"-f", "-s0"},
                                  "VID : Picture scaled 2 times in a 1920x1080 fullscreen\n",
                                  2,
                                  1920,
                                  1080},
                      DesktopCase{"TooLargeAScaleIsOutOfRange",
                                  1920,
                                  1080,
                                  {"-s9"},
                                  "CMD : Command -s9 not recognised\n",
                                  1,
                                  640,
                                  480},
                      DesktopCase{"ALetterIsNoScale",
                                  1920,
                                  1080,
                                  {"-sx"},
                                  "CMD : Command -sx not recognised\n",
                                  1,
                                  640,
                                  480}),
    [](const ::testing::TestParamInfo<DesktopCase>& info) { return std::string(info.param.name); });

}  // namespace
