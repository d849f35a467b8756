// End-to-end tests of a match: keyboard steering, computer players, the pause menu, quitting a
// match, and a match played to its winner screen.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/Vrek_Sprite.h"
#include "tests/e2e/GameProcess.h"
#include "tests/e2e/Screens.h"
#include "tests/e2e/XvfbServer.h"
#include "tests/support/TestSurface.h"

namespace {

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

std::vector<unsigned char> littleEndian(const std::vector<int32_t>& values) {
    std::vector<unsigned char> bytes;
    for (int32_t v : values)
        for (int i = 0; i < 4; i++) bytes.push_back(static_cast<unsigned char>(uint32_t(v) >> (8 * i)));
    return bytes;
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool same(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
    int width() const { return empty() ? 0 : right - left + 1; }
    int height() const { return empty() ? 0 : bottom - top + 1; }
    void add(int x, int y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

// The pixels of the arena (below the score panel) that differ between two pictures.
Box arenaChanges(const Screenshot& a, const Screenshot& b) {
    Box box;
    for (int y = 32; y < 480; y++)
        for (int x = 0; x < 640; x++)
            if (!same(a.at(x, y), b.at(x, y))) box.add(x, y);
    return box;
}

// Waits until the game-setup screen has given way to the match.
bool waitForMatch(GameProcess& game) {
    for (int i = 0; i < 200; i++) {
        Screenshot shot = game.screenshot();
        Rgb corner = shot.at(20, 160);
        if (!(corner.r > 247 && corner.g > 247 && corner.b > 247)) return true;
        sleepMs(20);
    }
    return false;
}

// Every option at its default but these.
std::vector<unsigned char> options(int speed, int meals, int bonuses, int pointsToWin) {
    return littleEndian({speed, 10, 5, meals, 15, bonuses, 15, pointsToWin, 1, 2, 3, 3, 1});
}

class MatchTest : public ::testing::Test {
protected:
    void start() {
        ASSERT_TRUE(x.start(24));
        ASSERT_TRUE(game.start(dir.path(), x.display(), {"-n"}));
        ASSERT_TRUE(game.waitForWindow()) << game.errors();
        ASSERT_TRUE(waitForMainMenu(game)) << game.errors();
        game.click(mainMenu::game.x, mainMenu::game.y);
        ASSERT_TRUE(waitForSetupScreen(game));
    }

    // The winner screen covers the whole screen with the background picture and draws only texts
    // on it: loads the picture at the depth of the game's window and waits up to a minute for
    // the screen to show it.
    bool waitForWinnerScreen() {
        depth = x.windowDepth();
        TestFormat format(depth);
        if (!background.load(dir.file("fond01.spr").c_str(), format.format()) ||
            background.frameCount == 0)
            return false;
        for (int i = 0; i < 600; i++) {
            if (showsBackground(game.screenshot())) return true;
            sleepMs(100);
        }
        return false;
    }
    bool showsBackground(const Screenshot& shot) {
        SDL_Surface* picture = background.frames[0].surface;
        // (20, 160) and (120, 40) tell it from the game-setup screen and the main menu, which
        // draw a frame and a button there.
        for (Point p : {Point{3, 3}, Point{636, 3}, Point{3, 300}, Point{636, 300}, Point{3, 476},
                        Point{636, 476}, Point{320, 100}, Point{20, 160}, Point{120, 40}}) {
            SDL_Color c = pixelColour(picture, p.x, p.y);
            if (!sameAtDepth(shot.at(p.x, p.y), {c.r, c.g, c.b}, depth)) return false;
        }
        return true;
    }

    // A match that the first meal wins, started from the game-setup screen: with a click, or
    // with Return pressed on "[PLAY]" (a button held on it gives it the focus) and held on, so
    // that the key is down before the match can end however slow the machine is.
    void startQuickMatch(bool holdingReturn) {
        writeBytes(dir.file("options.ctl"), options(30, 20, 10, 1));
        start();
        if (holdingReturn) {
            game.pressButton(setupScreen::play.x, setupScreen::play.y);
            game.keyDown("Return");
            ASSERT_TRUE(waitForMatch(game));
            game.releaseButton();
        } else {
            game.click(setupScreen::play.x, setupScreen::play.y);
            ASSERT_TRUE(waitForMatch(game));
        }
    }
    // Whether the game-setup screen is still shown after three times SDL's key-repeat delay.
    bool setupScreenStaysUp() {
        sleepMs(1500);
        Rgb corner = game.screenshot().at(20, 160);
        return corner.r > 247 && corner.g > 247 && corner.b > 247;
    }

    void leaveToMainMenuAndQuit() {
        ASSERT_TRUE(waitForSetupScreen(game));
        game.click(setupScreen::cancel.x, setupScreen::cancel.y);
        ASSERT_TRUE(waitForMainMenu(game));
        game.click(mainMenu::quit.x, mainMenu::quit.y);
        EXPECT_EQ(game.waitForExit(), 0) << game.errors();
    }

    XvfbServer x;
    GameDirectory dir;
    GameProcess game;
    int depth = 32;  // the game window's, taken by waitForWinnerScreen
    Vrek_Sprite background;
};

TEST_F(MatchTest, DefaultFourPlayersPauseResumeAndQuit) {
    start();
    game.click(setupScreen::play.x, setupScreen::play.y);
    ASSERT_TRUE(waitForMatch(game));
    // Both keyboard players start their snakes and fire; the computer players need no keys.
    game.pressKey("Right");
    game.pressKey("f");
    game.pressKey("Return");
    game.pressKey("space");
    // Pressed during the get-ready count, the keys are the first tick's commands.
    ASSERT_TRUE(waitForCountdownEnd(game));
    sleepMs(400);
    Screenshot before = game.screenshot();
    sleepMs(400);
    Screenshot later = game.screenshot();
    EXPECT_FALSE(arenaChanges(before, later).empty()) << "the snakes do not move";

    game.pressKey("Escape");
    ASSERT_TRUE(waitForPauseMenu(game));
    Screenshot paused = game.screenshot();
    sleepMs(400);
    EXPECT_TRUE(arenaChanges(paused, game.screenshot()).empty()) << "the match goes on in the pause";

    // Resuming puts back the picture that was under the menu; the snakes then go on.
    Screenshot underMenu = game.screenshot();
    game.click(pauseMenu::resume.x, pauseMenu::resume.y);
    Screenshot resumed = game.screenshot();
    int back = 0;
    for (int y = 161; y < 319; y++)
        for (int px = 161; px < 479; px++) back += !same(resumed.at(px, y), underMenu.at(px, y));
    EXPECT_GT(back, 320 * 160 / 2) << "the menu is still shown";
    sleepMs(300);
    EXPECT_FALSE(arenaChanges(resumed, game.screenshot()).empty());

    // Closing the window during a match changes nothing; the pause menu's quit ends the match.
    game.closeWindow();
    sleepMs(200);
    game.pressKey("Escape");
    ASSERT_TRUE(waitForPauseMenu(game));
    game.click(pauseMenu::quit.x, pauseMenu::quit.y);
    leaveToMainMenuAndQuit();
}

// Where the only snake waits: the pixels of the spawn area that are not the theme's floor.
Box spawnMarker(const Screenshot& shot, const char* themeFile, int depth) {
    TestFormat format(depth);
    Vrek_Sprite theme;
    Box box;
    if (!theme.load(themeFile, format.format()) || theme.frameCount == 0) return box;
    SDL_Surface* floor = theme.frames[0].surface;
    // The cells a spawn point can lie on, which keep clear of the level's corner blocks.
    for (int y = 32 + 3 * 8; y < 32 + 53 * 8; y++)
        for (int x = 3 * 8; x < 77 * 8; x++) {
            SDL_Color c = pixelColour(floor, x % floor->w, (y - 32) % floor->h);
            if (!sameAtDepth(shot.at(x, y), {c.r, c.g, c.b}, depth)) box.add(x, y);
        }
    return box;
}

TEST_F(MatchTest, KeyboardPlayerSteersItsSnake) {
    // One player on key set 1 in the open field, with no meals or bonuses to change the picture.
    for (const char* level : {"checkers", "cross", "fortress", "maze", "pillars", "rings", "rooms",
                              "zigzag"})
        unlink(dir.file(std::string(level) + ".arn").c_str());
    writeBytes(dir.file("options.ctl"), options(10, 0, 0, 10));
    std::vector<unsigned char> slots{3, 1, 0, 0, 0, 0, 0, 0, 'A', 'n', 'n'};
    for (int i = 1; i < 8; i++) slots.insert(slots.end(), {0, 0, 0, 0, 0, 0, 0, 0});
    writeBytes(dir.file("pname.ctl"), slots);
    ASSERT_TRUE(dir.exists("open.arn"));
    start();
    game.click(setupScreen::play.x, setupScreen::play.y);
    ASSERT_TRUE(waitForMatch(game));
    ASSERT_TRUE(waitForCountdownEnd(game));
    sleepMs(300);
    Screenshot waiting = game.screenshot();
    Box marker = spawnMarker(waiting, dir.file("meadow.thm").c_str(), x.windowDepth());
    ASSERT_FALSE(marker.empty());
    if (marker.width() > 40) waiting.savePng("e2e-failure-marker.png");
    ASSERT_LE(marker.width(), 40);
    int spawnX = (marker.left + marker.right) / 2 / 8;
    int spawnY = ((marker.top + marker.bottom) / 2 - 32) / 8;

    // Head away from the nearer side wall for five ticks: the picture changes along one row.
    bool right = spawnX < 40;
    game.pressKey(right ? "Right" : "Left");
    sleepMs(550);
    Screenshot moved = game.screenshot();
    Box along = arenaChanges(waiting, moved);
    ASSERT_FALSE(along.empty());
    EXPECT_LE(along.height(), 32) << "the snake does not keep to its row";
    EXPECT_GE(along.width(), 32) << "the snake does not move along its row";
    if (right)
        EXPECT_GT(along.right, 8 * spawnX + 24);
    else
        EXPECT_LT(along.left, 8 * spawnX - 16);

    // Then turn towards the far wall: now the picture changes along a column.
    bool down = spawnY < 28;
    game.pressKey(down ? "Down" : "Up");
    sleepMs(550);
    Box across = arenaChanges(moved, game.screenshot());
    ASSERT_FALSE(across.empty());
    EXPECT_GE(across.height(), 32) << "the snake did not turn";
    if (down)
        EXPECT_GT(across.bottom, along.bottom + 16);
    else
        EXPECT_LT(across.top, along.top - 16);

    // Firing without shots in hand changes nothing and ends nothing.
    game.pressKey("Return");
    game.pressKey("Escape");
    ASSERT_TRUE(waitForPauseMenu(game));
    game.click(pauseMenu::quit.x, pauseMenu::quit.y);
    leaveToMainMenuAndQuit();
}

TEST_F(MatchTest, MatchPlayedToItsWinnerScreen) {
    // The first meal wins; the two computer players find one quickly at full speed.
    writeBytes(dir.file("options.ctl"), options(30, 20, 10, 1));
    start();
    game.click(setupScreen::play.x, setupScreen::play.y);
    ASSERT_TRUE(waitForMatch(game));

    ASSERT_TRUE(waitForWinnerScreen()) << "no winner screen after a minute";
    SDL_Surface* picture = background.frames[0].surface;
    Screenshot shot = game.screenshot();
    // The winner's line in the big font at y 50, and the four score lines from y 130 on.
    int bright = 0;
    for (int y = 50; y < 90; y++)
        for (int px = 0; px < 640; px++) bright += shot.at(px, y).r > 200 && shot.at(px, y).g > 200;
    EXPECT_GT(bright, 100);
    for (int k = 0; k < 4; k++) {
        int text = 0;
        for (int y = 130 + 35 * k; y < 150 + 35 * k; y++)
            for (int px = 40; px < 400; px++) {
                SDL_Color c = pixelColour(picture, px, y);
                text += !sameAtDepth(shot.at(px, y), {c.r, c.g, c.b}, depth);
            }
        EXPECT_GT(text, 50) << "score line " << k;
    }
    waitUntilTheResultsListen();
    game.pressKey("Return");
    leaveToMainMenuAndQuit();
}

// Return is key set 1's fire key, the winner screen's key and the focused button's key. Held as
// the match ends, its repeats must neither skip the results nor start the next match: only a
// press made after a screen appeared counts there. Absence can only be watched for a while: each
// watch lasts three times SDL's key-repeat delay of half a second.
TEST_F(MatchTest, AFireKeyHeldAsTheMatchEndsLeavesTheResultsUp) {
    startQuickMatch(true);
    ASSERT_TRUE(waitForWinnerScreen()) << "no winner screen after a minute";
    sleepMs(1500);
    EXPECT_TRUE(showsBackground(game.screenshot())) << "the held key skipped the results";
    game.keyUp("Return");
    sleepMs(200);
    EXPECT_TRUE(showsBackground(game.screenshot())) << "a release counted as a press";
    // A fresh press goes on; held on the game-setup screen it starts nothing.
    game.keyDown("Return");
    ASSERT_TRUE(waitForSetupScreen(game));
    EXPECT_TRUE(setupScreenStaysUp()) << "a new match started";
    game.keyUp("Return");
    leaveToMainMenuAndQuit();
}

// The click that ends the winner screen is the winner screen's: its release, over the place of
// the focused "[PLAY]" button of the game-setup screen, must not start the next match.
TEST_F(MatchTest, TheClickThatEndsTheResultsStartsNoNewMatch) {
    startQuickMatch(false);
    ASSERT_TRUE(waitForWinnerScreen()) << "no winner screen after a minute";
    waitUntilTheResultsListen();
    game.click(setupScreen::play.x, setupScreen::play.y);
    ASSERT_TRUE(waitForSetupScreen(game));
    EXPECT_TRUE(setupScreenStaysUp()) << "a new match started";
    leaveToMainMenuAndQuit();
}

}  // namespace
