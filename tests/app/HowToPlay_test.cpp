// Tests of the "How to play" text of the game-setup screen: the rules with the current option
// values and both key sets' keys, shown until a fresh press.
#include "app/HowToPlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Screens.h"
#include "app/Settings.h"
#include "gfx/StringTable.h"
#include "tests/app/AppWorld.h"
#include "tests/support/TestSurface.h"

namespace {

// Checks the rules text that howToPlayLines() builds and the box that shows it from the setup
// screen. The fixture supplies a small language file, so the first test can predict whole lines
// made of label and option value. The second test clicks through to the box, copies the display
// while it is up, and then checks that the setup screen is back.
class HowToPlay : public AppWorld {
protected:
    void prepareFiles() override {
        ASSERT_TRUE(writeTextFile("lang.txt",
                                  "1 languages: English\n6 entries\n[HTWIN]\nwins at\n"
                                  "[HTCRASH]\ncrash costs\n[HTMEAL]\nmeal gives\n[PLAYER1]\nP1\n"
                                  "[PLAYER2]\nP2\n[GRFIRE]\nfire\n"));
        ASSERT_TRUE(strings.load("lang.txt"));
    }
    static bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    }
    // Matches the start of a line and some text anywhere in it, so the wording between the
    // player's label and the keys stays free. Searching backwards from position 0 can only match
    // at the start.
    static bool hasLineWith(const std::vector<std::string>& lines, const std::string& start,
                            const std::string& part) {
        for (const std::string& l : lines)
            if (l.rfind(start, 0) == 0 && l.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(HowToPlay, TellsTheRulesWithTheCurrentOptionsAndBothKeySets) {
    gameOptions.pointsToWin = 17;
    gameOptions.crashPenalty = 4;
    gameOptions.pointsPerMeal = 2;
    setDefaultControls();
    // Must follow setDefaultControls(), which would overwrite it. A changed key shows that the
    // text reads the current key set.
    keySets[1].action = SDLK_TAB;
    const std::vector<std::string> lines = howToPlayLines();
    EXPECT_TRUE(hasLine(lines, "wins at 17"));
    EXPECT_TRUE(hasLine(lines, "crash costs 4"));
    EXPECT_TRUE(hasLine(lines, "meal gives 2"));
    EXPECT_TRUE(hasLineWith(lines, "P1:", "up  left  down  right")) << "key set 1's steering";
    EXPECT_TRUE(hasLineWith(lines, "P1:", "fire return"));
    EXPECT_TRUE(hasLineWith(lines, "P2:", "e  s  d  f"));
    EXPECT_TRUE(hasLineWith(lines, "P2:", "fire tab"));
}

// Lets the capture-free lambda below reach the test's local surface.
SDL_Surface* shownText = nullptr;

TEST_F(HowToPlay, ItsButtonShowsTheTextUntilAKeyAndTheSetupScreenComesBack) {
    click(mainMenuScreen, mainMenuGame);
    SurfacePtr shot = makeSurface(640, 480, 16);
    shownText = shot.get();
    // The copy comes before the key press, because that press closes the box.
    FreshPress::afterShown = [] {
        SDL_BlitSurface(screen, nullptr, shownText, nullptr);
        pushKey(SDLK_SPACE);
    };
    click(setupScreen, setupHowTo);
    EXPECT_TRUE(pixelIs(shot.get(), 20, 30, 255, 255, 255)) << "no text box";
    EXPECT_EQ(currentScreen, GameSetup);
    EXPECT_TRUE(screenDrawn);
    EXPECT_FALSE(pixelIs(screen, 20, 30, 255, 255, 255)) << "the box stays over the screen";
}

}  // namespace
