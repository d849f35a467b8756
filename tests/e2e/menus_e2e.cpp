// End-to-end tests of the menus: the main menu after loading, quitting, closing the window, and
// the settings files written by the options, controls and game-setup screens.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/Screens.h"
#include "tests/e2e/XvfbServer.h"

namespace {

std::vector<unsigned char> littleEndian(const std::vector<int32_t>& values) {
    std::vector<unsigned char> bytes;
    for (int32_t v : values)
        for (int i = 0; i < 4; i++) bytes.push_back(static_cast<unsigned char>(uint32_t(v) >> (8 * i)));
    return bytes;
}

class MenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.start(24));
        ASSERT_TRUE(game.start(dir.path(), x.display(), {"-n"}));
        ASSERT_TRUE(game.waitForWindow()) << game.errors();
        ASSERT_TRUE(waitForMainMenu(game)) << game.errors();
    }

    XvfbServer x;
    GameDirectory dir;
    GameProcess game;
};

TEST_F(MenusTest, MainMenuShowsItsFiveButtonsAfterLoading) {
    // The pointer starts in the middle of the X screen, over a button; keep it off them all.
    game.moveTo(5, 5);
    Screenshot shot = game.screenshot();
    for (int y : {40, 120, 200, 280, 360}) {
        // The light corner of each button's bevel, and its dark opposite corner.
        Rgb corner = shot.at(120, y);
        EXPECT_LE(corner.r, 8) << y;
        EXPECT_GE(corner.b, 247) << y;
        Rgb opposite = shot.at(529, y + 44);
        EXPECT_LE(opposite.b, 8) << y;
    }
    // Captions in the big font stand in the middle of each button.
    for (int y : {40, 120, 200, 280, 360}) {
        int bright = 0;
        for (int px = 130; px < 520; px++)
            for (int py = y + 5; py < y + 40; py++) {
                Rgb c = shot.at(px, py);
                if (c.r > 200 && c.g > 200) bright++;
            }
        EXPECT_GT(bright, 100) << y;
    }
    game.click(mainMenu::quit.x, mainMenu::quit.y);
    EXPECT_EQ(game.waitForExit(), 0);
}

TEST_F(MenusTest, QuitEndsTheProgramWithoutWritingSettings) {
    game.click(mainMenu::quit.x, mainMenu::quit.y);
    EXPECT_EQ(game.waitForExit(), 0) << game.errors();
    EXPECT_FALSE(dir.exists("options.ctl"));
    EXPECT_FALSE(dir.exists("control.ctl"));
    EXPECT_FALSE(dir.exists("pname.ctl"));
    std::string log = game.output();
    EXPECT_EQ(log.substr(log.size() - 19), "MIX : Audio closed\n");
}

// The setup rows are kept whichever way the game ends; the options and keys are written only
// when the player saves them.
TEST_F(MenusTest, ClosingTheWindowEndsTheProgramKeepingOnlyTheSetupRows) {
    game.click(mainMenu::game.x, mainMenu::game.y);
    ASSERT_TRUE(waitForSetupScreen(game));
    game.closeWindow();
    EXPECT_EQ(game.waitForExit(), 0) << game.errors();
    EXPECT_TRUE(dir.exists("pname.ctl"));
    EXPECT_TRUE(dir.exists("setup.cfg"));
    EXPECT_FALSE(dir.exists("options.ctl"));
    EXPECT_FALSE(dir.exists("control.ctl"));
}

TEST_F(MenusTest, OptionsChangedAndSavedAreWrittenToOptionsFile) {
    game.click(mainMenu::options.x, mainMenu::options.y);
    ASSERT_TRUE(waitForOptionsScreen(game));
    // One step up for the game speed (row 60) and two for the points to win (row 255).
    Point speed = optionsScreen::increase(60), points = optionsScreen::increase(255);
    game.click(speed.x, speed.y);
    game.click(points.x, points.y);
    game.click(points.x, points.y);
    game.click(optionsScreen::save.x, optionsScreen::save.y);
    ASSERT_TRUE(waitForMainMenu(game));
    EXPECT_EQ(dir.read("options.ctl"), littleEndian({13, 10, 5, 10, 15, 10, 15, 12, 1, 2, 3, 3, 1}));
    game.click(mainMenu::quit.x, mainMenu::quit.y);
    EXPECT_EQ(game.waitForExit(), 0);
}

TEST_F(MenusTest, OptionsLeftWithCancelWriteNothing) {
    game.click(mainMenu::options.x, mainMenu::options.y);
    ASSERT_TRUE(waitForOptionsScreen(game));
    Point speed = optionsScreen::increase(60);
    game.click(speed.x, speed.y);
    game.click(optionsScreen::cancel.x, optionsScreen::cancel.y);
    ASSERT_TRUE(waitForMainMenu(game));
    // Saving now, after the cancel, writes the options as they were before the visit.
    game.click(mainMenu::options.x, mainMenu::options.y);
    ASSERT_TRUE(waitForOptionsScreen(game));
    EXPECT_FALSE(dir.exists("options.ctl"));
    game.click(optionsScreen::save.x, optionsScreen::save.y);
    ASSERT_TRUE(waitForMainMenu(game));
    EXPECT_EQ(dir.read("options.ctl"), littleEndian({12, 10, 5, 10, 15, 10, 15, 10, 1, 2, 3, 3, 1}));
    game.closeWindow();
    EXPECT_EQ(game.waitForExit(), 0);
}

TEST_F(MenusTest, KeyCapturedOnTheControlsScreenIsSavedToControlFile) {
    game.click(mainMenu::controls.x, mainMenu::controls.y);
    ASSERT_TRUE(waitForControlsScreen(game));
    // Key set 1's "left" becomes a; Escape cancels the capture of key set 2's "action".
    Point left = controlsScreen::key(0, 0), action = controlsScreen::key(1, 6);
    game.click(left.x, left.y);
    ASSERT_TRUE(game.waitForPixel(100, 100, {255, 255, 255}, 8));  // the "Press a key" box
    game.pressKey("a");
    ASSERT_TRUE(waitForControlsScreen(game));
    game.click(action.x, action.y);
    ASSERT_TRUE(game.waitForPixel(100, 100, {255, 255, 255}, 8));
    game.closeWindow();  // dropped while the capture waits for a key
    game.pressKey("Escape");
    ASSERT_TRUE(waitForControlsScreen(game));
    game.click(controlsScreen::save.x, controlsScreen::save.y);
    ASSERT_TRUE(waitForMainMenu(game));
    EXPECT_EQ(dir.read("control.ctl"),
              littleEndian({275, 273, 97, 274, 275, 276, 13, 102, 101, 115, 100, 102, 115, 32}));
    EXPECT_NE(game.errors().find("Control Screen OK\n"), std::string::npos);
    game.click(mainMenu::quit.x, mainMenu::quit.y);
    EXPECT_EQ(game.waitForExit(), 0);
}

TEST_F(MenusTest, PlayerSlotsAreWrittenWhenTheSetupScreenIsLeft) {
    game.click(mainMenu::game.x, mainMenu::game.y);
    ASSERT_TRUE(waitForSetupScreen(game));
    // Rename player 1: click into its name, remove "Player 1" and type a new name.
    game.click(150, 173);
    game.pressKey("End");
    for (int i = 0; i < 8; i++) game.pressKey("BackSpace");
    game.typeText("Ann");
    game.click(setupScreen::cancel.x, setupScreen::cancel.y);
    ASSERT_TRUE(waitForMainMenu(game));
    std::vector<unsigned char> expected;
    // Without a "pname.ctl" slot i starts on snake i: the shipped banks outnumber the slots.
    int snake = 0;
    auto slot = [&](const std::string& name, int on, int device) {
        std::vector<unsigned char> header{static_cast<unsigned char>(name.size()),
                                          static_cast<unsigned char>(on), 0,
                                          static_cast<unsigned char>(device),
                                          static_cast<unsigned char>(snake++), 0, 0, 0};
        expected.insert(expected.end(), header.begin(), header.end());
        expected.insert(expected.end(), name.begin(), name.end());
    };
    slot("Ann", 1, 0);
    slot("Player 2", 1, 1);
    slot("Player 3", 1, 2);
    slot("Player 4", 1, 2);
    for (int i = 5; i <= 8; i++) slot("Player " + std::to_string(i), 0, 0);
    EXPECT_EQ(dir.read("pname.ctl"), expected);
    game.click(mainMenu::quit.x, mainMenu::quit.y);
    EXPECT_EQ(game.waitForExit(), 0);
}

}  // namespace
