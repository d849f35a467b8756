// Tests of the controls screen's refusal of a key that another action already has.
#include "app/ControlsScreen.h"

#include <gtest/gtest.h>

#include <string>

#include "app/Screens.h"
#include "app/Settings.h"
#include "gfx/StringTable.h"
#include "gfx/text.h"
#include "tests/app/AppWorld.h"
#include "tests/support/TestSurface.h"

namespace {

// Key buttons: key set 1's rows are buttons 3 to 9, key set 2's 10 to 16, top to bottom: left,
// right, up, down, turn left, turn right, action.
constexpr int set1Left = controlsFirstKey;
constexpr int set1TurnLeft = controlsFirstKey + 4;
constexpr int set1Action = controlsFirstKey + 6;
constexpr int set2Right = controlsFirstKey + controlsKeyRows + 1;
constexpr int set2Action = controlsFirstKey + controlsKeyRows + 6;

class ControlsKeys : public AppWorld {
protected:
    void prepareFiles() override {
        ASSERT_TRUE(writeTextFile("lang.txt",
                                  "1 languages: English\n4 entries\n[KEYTAKEN]\nin use:\n"
                                  "[PLAYER2]\nPlayer 2\n[ACTION]\nFire\n[KEYESC]\nEsc\n"));
        ASSERT_TRUE(strings.load("lang.txt"));
    }
};

TEST_F(ControlsKeys, AKeyIsTakenOnlyWhereBothCommandsWouldActAtOnePress) {
    setDefaultControls();  // set 1: arrows and Return; set 2: e s d f and space
    const struct {
        int button;
        int32_t key;
        int holder;
    } cases[] = {
        {set1Left, SDLK_SPACE, set2Action},  // the other set's key
        {set1Left, 'f', set2Right},
        {set1Left, SDLK_RETURN, set1Action},  // this set's fire
        {set1Left, SDLK_UP, controlsFirstKey + 2},
        {set1Left, SDLK_LEFT, -1},  // its own key
        {set1TurnLeft, SDLK_UP, -1},  // absolute and relative steering share keys on purpose
        {set1Action, SDLK_RIGHT, controlsFirstKey + 1},
        {set1Left, 'x', -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyHolder(c.button, c.key), c.holder) << c.button << " " << c.key;
}

TEST_F(ControlsKeys, ATakenKeyIsRefusedWithANoticeThatNamesItsAction) {
    click(mainMenuScreen, mainMenuControls);
    static SDL_Surface* shown = nullptr;
    SurfacePtr shot = makeSurface(640, 480, 16);
    shown = shot.get();
    FreshPress::afterShown = [] {
        SDL_BlitSurface(screen, nullptr, shown, nullptr);
        pushKey(SDLK_SPACE);
    };
    pushKey(SDLK_SPACE);  // key set 2's fire
    click(controlsScreen, set1Left);
    EXPECT_EQ(keySets[0].absLeft, SDLK_LEFT) << "the key was bound";
    // The notice box's frame and its line "Player 2 - Fire", as a notice draws it.
    EXPECT_TRUE(pixelIs(shot.get(), 100, 100, 255, 255, 255));
    SurfacePtr expected = makeSurface(640, 480, 16);
    SDL_BlitSurface(shot.get(), nullptr, expected.get(), nullptr);
    SDL_Rect line = {101, 150, 438, 25};
    uiStyle->paintBackground(expected.get(), line);
    drawTextCentred(expected.get(), mediumFont, 100, 155, 440, "Player 2 - Fire");
    EXPECT_TRUE(regionsEqual(shot.get(), expected.get(), 101, 150, 438, 25));
    drainEvents();
    // A free key is bound.
    pushKey(SDLK_x);
    click(controlsScreen, set1Left);
    EXPECT_EQ(keySets[0].absLeft, SDLK_x);
}

}  // namespace
