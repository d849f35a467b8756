// End-to-end tests of the menus worked with the keyboard alone: the arrow keys reach the main
// menu's entries and the sound settings, whose volumes are written and read again at the next
// start.
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/Screens.h"
#include "tests/e2e/XvfbServer.h"

namespace {

class MenuKeysTest : public ::testing::Test {
protected:
    void startGame() {
        ASSERT_TRUE(game.start(dir.path(), x.display(), {"-n"}));
        ASSERT_TRUE(game.waitForWindow()) << game.errors();
        ASSERT_TRUE(waitForMainMenu(game)) << game.errors();
        // Keys go to the window under the pointer; off the buttons, it changes no focus.
        game.moveTo(5, 5);
    }
    void press(std::initializer_list<const char*> keys) {
        for (const char* key : keys) game.pressKey(key);
    }
    // The sound settings' white frame corner, over the options screen.
    bool waitForSoundSettings() { return game.waitForPixel(100, 100, {255, 255, 255}, 8); }
    // Polls for the file's bytes, which the game writes after the key that saves.
    std::vector<unsigned char> waitForFile(const std::string& name) {
        for (int i = 0; i < 100 && !dir.exists(name); ++i) usleep(50 * 1000);
        return dir.exists(name) ? dir.read(name) : std::vector<unsigned char>();
    }

    XvfbServer x;
    GameDirectory dir;
    GameProcess game;
};

TEST_F(MenuKeysTest, ArrowKeysReachTheEntriesAndTheSoundSettingsWhoseVolumesOutliveARestart) {
    ASSERT_TRUE(x.start(24));
    startGame();
    // Down to "Controls" and in; Escape is its Cancel.
    press({"Down", "Return"});
    ASSERT_TRUE(waitForControlsScreen(game));
    EXPECT_NE(game.errors().find("Control Screen OK\n"), std::string::npos);
    press({"Escape"});
    ASSERT_TRUE(waitForMainMenu(game));
    // Down to "Options"; Up from its first widget wraps round to the Sound button.
    press({"Down", "Return"});
    ASSERT_TRUE(waitForOptionsScreen(game));
    press({"Up", "Return"});
    ASSERT_TRUE(waitForSoundSettings());
    // The music three steps down, the effects one, then Down to Save.
    press({"Left", "Left", "Left", "Down", "Left", "Down", "Down", "Return"});
    const std::vector<unsigned char> saved = waitForFile("sound.ctl");
    EXPECT_EQ(saved, std::vector<unsigned char>({'T', 'S', 'N', 'D', 1, 7, 9}));
    ASSERT_TRUE(waitForOptionsScreen(game));
    // Escape cancels the options; Down twice from "Options" is "Quit".
    press({"Escape"});
    ASSERT_TRUE(waitForMainMenu(game));
    press({"Down", "Down", "Return"});
    ASSERT_EQ(game.waitForExit(), 0) << game.errors();

    // The next start reads them: Save, reached with Right from Cancel and pressed with Space,
    // writes them unchanged. A close request while the dialog is open ends the game.
    GameProcess again;
    ASSERT_TRUE(again.start(dir.path(), x.display(), {"-n"}));
    ASSERT_TRUE(again.waitForWindow()) << again.errors();
    ASSERT_TRUE(waitForMainMenu(again)) << again.errors();
    again.moveTo(5, 5);
    for (const char* key : {"Down", "Down", "Return"}) again.pressKey(key);
    ASSERT_TRUE(waitForOptionsScreen(again));
    for (const char* key : {"Up", "Return"}) again.pressKey(key);
    ASSERT_TRUE(again.waitForPixel(100, 100, {255, 255, 255}, 8));
    unlink(dir.file("sound.ctl").c_str());
    for (const char* key : {"Down", "Down", "Right", "space"}) again.pressKey(key);
    EXPECT_EQ(waitForFile("sound.ctl"), saved);
    again.closeWindow();
    EXPECT_EQ(again.waitForExit(), 0);
}

}  // namespace
