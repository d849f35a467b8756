// Tests of the screen state machine driven by clicks and keys: transitions, backups and
// restores, the files written on the way, key capture, and a match started and quit.
#include "app/ScreenStateMachine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "app/ControlsScreen.h"
#include "app/MatchSession.h"
#include "app/SetupScreen.h"
#include "editor/LevelEditor.h"
#include "game/MatchLoop.h"
#include "game/MatchState.h"
#include "game/PlayerState.h"
#include "gfx/StringTable.h"
#include "gfx/text.h"
#include "tests/app/AppWorld.h"
#include "tests/support/TestSurface.h"
#include "ui/CUIButton.h"
#include "ui/CUICheckBox.h"
#include "ui/CUIImageCycler.h"
#include "ui/CUISkinSpinner.h"
#include "ui/CUISlider.h"
#include "ui/CUITextEntry.h"

namespace {

// Drives the menu screens with made-up clicks and keys and checks the globals they change, the
// widgets' contents, the files written and some pixels. A click that starts a key capture, a
// notice box or a match returns only when that has ended. The events that end it are therefore
// queued beforehand, or pushed from FreshPress::afterShown once a notice is shown. Derived
// fixtures override prepareFiles() to supply themes and levels.
bool fileExists(const char* name) {
    std::vector<uint8_t> bytes;
    // A directory of that name does not count as a file, because reading it fails; the failed save
    // test below relies on this.
    return readBinaryFile(name, &bytes);
}

std::vector<int32_t> fileInts(const char* name) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(readBinaryFile(name, &bytes));
    std::vector<int32_t> values;
    // Joins four bytes at a time, lowest first: 19, 1, 0, 0 gives 19 + 256 = 275. Up to three
    // bytes left over at the end are ignored. The top byte is shifted as unsigned, so a negative
    // value does not overflow an int on the way.
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
        values.push_back(static_cast<int32_t>(bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 |
                                              static_cast<uint32_t>(bytes[i + 3]) << 24));
    return values;
}

const char* keyLabel(int button) {
    // The cast is unchecked, so the index must be that of a key button, counted from
    // controlsFirstKey.
    return static_cast<CUIButton*>(controlsScreen->widgetAt(button))->text;
}

const char* optionLabel(int k) {
    // Labels and sliders share one numbering: label k shows the option of the widget at
    // optionsFirstSlider + k.
    return static_cast<CUITextEntry*>(optionsScreen->widgetAt(optionsFirstLabel + k))->buffer;
}

class StateMachine : public AppWorld {};

TEST_F(StateMachine, StartsOnTheMainMenuWithTheLoadedOptionsInTheLabels) {
    EXPECT_EQ(currentScreen, MainMenu);
    EXPECT_TRUE(screenDrawn);
    EXPECT_STREQ(optionLabel(0), "12 fps");
    EXPECT_STREQ(optionLabel(4), "75");  // the meal change time is shown times five
    EXPECT_STREQ(optionLabel(7), "10");
}

TEST_F(StateMachine, ControlsLeftWithCancelAfterDefaultRestoreKeysAndKeepTheSlots) {
    click(mainMenuScreen, mainMenuGame);
    ASSERT_EQ(currentScreen, GameSetup);
    slotName(0)->setText("Zed");
    slotCheckBox(6)->ticked = true;
    slotDevice(6)->index = deviceKeySet2;
    // A different saved setup must not come back when the setup screen is shown again.
    ASSERT_TRUE(writeBinaryFile("pname.ctl", std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 'Q'}));
    // Set before the controls screen is entered, so these are the keys that Cancel must bring back
    // after Default has overwritten them.
    keySets[0].absUp = 'w';
    keySets[1].action = 'q';

    click(setupScreen, setupControls);
    ASSERT_EQ(currentScreen, ControlsScreen);
    EXPECT_EQ(returnScreen, GameSetup);
    EXPECT_STREQ(keyLabel(controlsFirstKey + 2), "w");  // the "up" row of key set 1

    click(controlsScreen, controlsDefault);
    EXPECT_EQ(currentScreen, ControlsScreen);
    EXPECT_EQ(keySets[0].absUp, SDLK_UP);
    EXPECT_EQ(keySets[1].action, SDLK_SPACE);
    EXPECT_STREQ(keyLabel(controlsFirstKey + 2), "up");

    click(controlsScreen, controlsCancel);
    EXPECT_EQ(currentScreen, GameSetup);
    EXPECT_EQ(keySets[0].absUp, 'w');
    EXPECT_EQ(keySets[1].action, 'q');
    EXPECT_STREQ(slotName(0)->buffer, "Zed");
    EXPECT_TRUE(slotCheckBox(6)->ticked);
    EXPECT_EQ(slotDevice(6)->index, deviceKeySet2);
    // Neither Default nor Cancel writes the key file; both work on keySets in memory.
    EXPECT_FALSE(fileExists("control.ctl"));
}

TEST_F(StateMachine, OnlyTheMainMenuWayToTheControlsReportsOnStandardError) {
    testing::internal::CaptureStderr();
    click(mainMenuScreen, mainMenuControls);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Control Screen OK\n");
    click(controlsScreen, controlsCancel);
    click(mainMenuScreen, mainMenuGame);
    // The capture starts only after the way back through the main menu, so it holds nothing but
    // the output of the click from the setup screen.
    testing::internal::CaptureStderr();
    click(setupScreen, setupControls);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(currentScreen, ControlsScreen);
}

TEST_F(StateMachine, DefaultKeyLabelsShowTheSdlNames) {
    click(mainMenuScreen, mainMenuControls);
    ASSERT_EQ(currentScreen, ControlsScreen);
    // One array for each key set, in the order of the rows: four absolute directions, the two
    // relative turns, then the action key. The buttons of set 2 follow those of set 1,
    // controlsKeyRows further on.
    const char* left[] = {"left", "right", "up", "down", "left", "right", "return"};
    const char* right[] = {"s", "f", "e", "d", "s", "f", "space"};
    for (int row = 0; row < controlsKeyRows; ++row) {
        EXPECT_STREQ(keyLabel(controlsFirstKey + row), left[row]) << "row " << row;
        EXPECT_STREQ(keyLabel(controlsFirstKey + controlsKeyRows + row), right[row]);
    }
}

TEST_F(StateMachine, ControlsSavedWriteTheKeySetsAndReturnToTheMainMenu) {
    click(mainMenuScreen, mainMenuControls);
    // Changed in keySets directly, not through a capture: Save writes what keySets holds at that
    // moment.
    keySets[1].absDown = 'j';
    click(controlsScreen, controlsSave);
    EXPECT_EQ(currentScreen, MainMenu);
    // Seven numbers for each key set, in another order than the rows on the screen: right, up,
    // left, down, turn right, turn left, action. So 'j', the new "down" of set 2, stands fourth in
    // the second group.
    EXPECT_EQ(fileInts("control.ctl"), std::vector<int32_t>({275, 273, 276, 274, 275, 276, 13, 102,
                                                             101, 115, 'j', 102, 115, 32}));
}

// Escape pauses every match: it cancels the capture and is never bound.
TEST_F(StateMachine, AKeyCaptureIsCancelledByEscape) {
    click(mainMenuScreen, mainMenuControls);
    // Queued before the click, because the click on a key button waits inside the capture until a
    // key arrives.
    pushKey(SDLK_ESCAPE);
    click(controlsScreen, controlsFirstKey);  // "left" of key set 1
    EXPECT_EQ(keySets[0].absLeft, SDLK_LEFT);
    EXPECT_STREQ(keyLabel(controlsFirstKey), "left");
    EXPECT_EQ(currentScreen, ControlsScreen);
    EXPECT_TRUE(screenDrawn);
    SDL_Event left;
    EXPECT_EQ(SDL_PollEvent(&left), 0) << "the capture left its Escape";
}

TEST_F(StateMachine, AKeyCaptureDropsEverythingButAKeyPressIncludingACloseRequest) {
    click(mainMenuScreen, mainMenuControls);
    // The close request and the click on Save stand in the queue before the key, so the capture
    // must pass over both to reach 'a'. If either were acted on later, the program would end or
    // the screen would change.
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    pushClick(controlsScreen, controlsSave);
    pushKey(SDLK_a);
    // With seven rows this is index 13 counted from the first key button, the last button of the
    // second column.
    click(controlsScreen, controlsFirstKey + 2 * controlsKeyRows - 1);  // "action" of key set 2
    EXPECT_EQ(keySets[1].action, SDLK_a);
    EXPECT_EQ(keySets[0].action, SDLK_RETURN);
    SDL_Event left;
    EXPECT_EQ(SDL_PollEvent(&left), 0) << "an event survived the capture";
    EXPECT_TRUE(running);
    EXPECT_EQ(currentScreen, ControlsScreen);
}

TEST_F(StateMachine, OptionsFollowTheSlidersAndAreSavedOnLeaving) {
    click(mainMenuScreen, mainMenuOptions);
    ASSERT_EQ(currentScreen, OptionsScreen);
    EXPECT_EQ(returnScreen, MainMenu);
    // Tab from the save button past cancel to the speed slider, then one step right.
    handleScreenEvent(keyEvent(SDLK_TAB, '\t'));
    handleScreenEvent(keyEvent(SDLK_TAB, '\t'));
    handleScreenEvent(keyEvent(SDLK_RIGHT));
    EXPECT_EQ(gameOptions.gameSpeed, 13);
    EXPECT_STREQ(optionLabel(0), "13 fps");
    click(optionsScreen, optionsSave);
    EXPECT_EQ(currentScreen, MainMenu);
    // All thirteen options are written in the order of the sliders, and only the speed differs
    // from its default. The fifth is the stored 15, which its label shows as 75.
    EXPECT_EQ(fileInts("options.ctl"),
              std::vector<int32_t>({13, 10, 5, 10, 15, 10, 15, 10, 1, 2, 3, 3, 1}));
}

TEST_F(StateMachine, AClickOnASliderArrowChangesTheOption) {
    click(mainMenuScreen, mainMenuOptions);
    CUISlider* points = static_cast<CUISlider*>(optionsScreen->widgetAt(optionsFirstSlider + 7));
    // Half an arrow's width in from the right edge is the middle of the right arrow, which adds
    // one step: 10 becomes 11.
    const int arrowX = points->x + points->w - points->arrowSize / 2;
    const int arrowY = points->y + points->h / 2;
    handleScreenEvent(mouseEvent(SDL_MOUSEBUTTONDOWN, arrowX, arrowY));
    handleScreenEvent(mouseEvent(SDL_MOUSEBUTTONUP, arrowX, arrowY));
    EXPECT_EQ(gameOptions.pointsToWin, 11);
    EXPECT_STREQ(optionLabel(7), "11");
}

TEST_F(StateMachine, OptionsDefaultThenCancelRestoreTheValuesOfTheVisit) {
    // Both values differ from the defaults, 12 and 10, so Default visibly changes them and Cancel
    // can be seen to undo that.
    gameOptions.gameSpeed = 20;
    gameOptions.mealCount = 3;
    click(mainMenuScreen, mainMenuOptions);
    EXPECT_EQ(static_cast<CUISlider*>(optionsScreen->widgetAt(optionsFirstSlider))->value, 20);
    click(optionsScreen, optionsDefault);
    EXPECT_EQ(currentScreen, OptionsScreen);
    EXPECT_EQ(gameOptions.gameSpeed, 12);
    EXPECT_STREQ(optionLabel(0), "12 fps");
    click(optionsScreen, optionsCancel);
    EXPECT_EQ(currentScreen, MainMenu);
    EXPECT_EQ(gameOptions.gameSpeed, 20);
    EXPECT_EQ(gameOptions.mealCount, 3);
    EXPECT_FALSE(fileExists("options.ctl"));
}

// The slots live in the widgets. Coming back from a screen opened from the setup leaves them
// alone, unlike a visit from the main menu, which reads the saved file again.
TEST_F(StateMachine, OptionsFromTheSetupScreenReturnThereWithTheSlotsKept) {
    click(mainMenuScreen, mainMenuGame);
    slotCheckBox(0)->ticked = false;
    slotName(2)->setText("Kept");
    click(setupScreen, setupOptions);
    ASSERT_EQ(currentScreen, OptionsScreen);
    EXPECT_EQ(returnScreen, GameSetup);
    click(optionsScreen, optionsCancel);
    EXPECT_EQ(currentScreen, GameSetup);
    EXPECT_FALSE(slotCheckBox(0)->ticked);
    EXPECT_STREQ(slotName(2)->buffer, "Kept");
}

TEST_F(StateMachine, LeavingTheSetupScreenWritesTheSlots) {
    click(mainMenuScreen, mainMenuGame);
    EXPECT_FALSE(fileExists("pname.ctl"));
    slotName(0)->setText("Bo");
    click(setupScreen, setupCancel);
    EXPECT_EQ(currentScreen, MainMenu);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readBinaryFile("pname.ctl", &bytes));
    ASSERT_GE(bytes.size(), 10u);
    // Only the start of the file is compared; the name of slot 0 begins at offset 8.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10),
              std::vector<uint8_t>({2, 1, 0, 0, 0, 0, 0, 0, 'B', 'o'}));
    // The next visit from the main menu starts from what was saved.
    slotName(0)->setText("Other");
    // "Other" was typed after the save, so reading "Bo" again shows that entering from the main
    // menu loads the file over the widgets.
    click(mainMenuScreen, mainMenuGame);
    EXPECT_STREQ(slotName(0)->buffer, "Bo");
}

TEST_F(StateMachine, QuitEndsTheProgram) {
    click(mainMenuScreen, mainMenuQuit);
    EXPECT_FALSE(running);
}

TEST_F(StateMachine, TheEditorTakesOverTheScreen) {
    click(mainMenuScreen, mainMenuEditor);
    EXPECT_EQ(currentScreen, EditorScreen);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(screenDrawn);
    EXPECT_EQ(editor->style, uiStyle);
    // The test ends with the editor still open, so it frees the object and clears the global that
    // pointed to it.
    delete editor;
    editor = nullptr;
}

TEST_F(StateMachine, PlayWithoutAThemeIsRefusedOnTheScreen) {
    click(mainMenuScreen, mainMenuGame);
    pushKey(SDLK_SPACE);  // queued before the message appeared: it cannot acknowledge it
    // Runs once the notice is on the screen, so this Space is a fresh press and closes it. Without
    // it the click below would go on waiting.
    FreshPress::afterShown = [] { pushKey(SDLK_SPACE); };
    click(setupScreen, setupPlay);
    EXPECT_EQ(currentScreen, GameSetup);
    EXPECT_EQ(match, nullptr);
    EXPECT_TRUE(screenDrawn);
    SDL_Event left;
    // Both presses must be used up, or the setup screen would get one as its next key.
    EXPECT_EQ(SDL_PollEvent(&left), 0);
}

// A key still held when a notice (or a match) ends must be released before it acts on the
// screen below: here a letter held down while the refusal was acknowledged with a click.
TEST_F(StateMachine, AKeyHeldWhenANoticeEndsWaitsForItsRelease) {
    click(mainMenuScreen, mainMenuGame);
    CUITextEntry* name = slotName(0);
    name->setText("Ann");
    // SDL_GetKeyState returns SDL's own table, so writing to it makes the key look held down
    // without any event.
    SDL_GetKeyState(nullptr)[SDLK_b] = 1;
    FreshPress::afterShown = [] { pushClick(setupScreen, setupPlay); };
    click(setupScreen, setupPlay);
    // The table says released again before the key comes in, so what holds the repeat back below
    // is what was noted when the notice ended, not the present state of the table.
    SDL_GetKeyState(nullptr)[SDLK_b] = 0;
    drainEvents();
    ASSERT_EQ(match, nullptr);
    click(setupScreen, 1);  // slot 0's name entry takes the keys
    handleScreenEvent(keyEvent(SDLK_b, 'b'));  // the held key's repeat
    EXPECT_STREQ(name->buffer, "Ann");
    SDL_Event release = keyEvent(SDLK_b, 'b');
    // keyEvent builds a press. In the SDL_Event union both type fields share their storage, and
    // the key state has to change with them to make a release.
    release.type = release.key.type = SDL_KEYUP;
    release.key.state = SDL_RELEASED;
    handleScreenEvent(release);
    // Pressed again, later than a repeat of the X server would come: it counts.
    SDL_Delay(KeyGate::autoRepeatPairMs + 10);
    handleScreenEvent(keyEvent(SDLK_b, 'b'));
    // The first 'b' must stand at index 3, right behind the three letters of "Ann": the repeat
    // added nothing and the new press was typed.
    EXPECT_EQ(std::string(name->buffer).find('b'), 3u) << name->buffer;
}

// What the display showed while the last notice box waited.
SDL_Surface* noticeShot = nullptr;

// Each settings file that cannot be written (a directory is in its way) is named on the screen
// with the reason; the screen then goes where it always goes and the values stay in memory.
TEST_F(StateMachine, AFailedSettingsSaveIsShownInANoticeBox) {
    // The screen is kept as the address of its global, so the pointer is read when the click is
    // made.
    struct Case {
        const char* file;
        CUIScreen** screen;
        int enter, save;
    } cases[] = {
        {"options.ctl", &optionsScreen, mainMenuOptions, optionsSave},
        {"control.ctl", &controlsScreen, mainMenuControls, controlsSave},
        {"pname.ctl", &setupScreen, mainMenuGame, setupCancel},
    };
    SurfacePtr shot = makeSurface(640, 480, 16);
    // The hook below captures nothing and reaches the surface through this global; shot stays the
    // owner and has to outlive the clicks.
    noticeShot = shot.get();
    FreshPress::afterShown = [] {
        // Copied before the key is pushed, because the box is gone from the display by the time
        // the click returns.
        SDL_BlitSurface(screen, nullptr, noticeShot, nullptr);
        pushKey(SDLK_SPACE);
    };
    for (const Case& c : cases) {
        click(mainMenuScreen, c.enter);
        // Set after the screen was entered, so in the options case a return to the values of the
        // visit would bring back 12 instead of 7.
        gameOptions.gameSpeed = 7;
        // Wipes the picture of the case before, so an old box cannot pass for a new one.
        fillSurface(shot.get(), rgb(1, 2, 3));
        testing::internal::CaptureStderr();
        // A directory cannot be opened for writing, whatever rights the test runs with, so the
        // save fails for the same reason everywhere.
        ASSERT_TRUE(makeDirectory(c.file));
        click(*c.screen, c.save);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(errors, std::string("SET : could not write ") + c.file +
                              ": Is a directory; the settings stay as they are for this run\n");
        EXPECT_FALSE(fileExists(c.file));
        EXPECT_EQ(currentScreen, MainMenu) << c.file;
        EXPECT_EQ(gameOptions.gameSpeed, 7);
        // The box's frame, its title and the line that names the file and the reason.
        EXPECT_TRUE(pixelIs(shot.get(), 100, 100, 255, 255, 255)) << c.file;
        // Begins as a copy of the shot; then the strip inside the frame is cleared and the two
        // lines are drawn anew. Only that strip is compared, x from 101 to 538 and y from 120 to
        // 164.
        SurfacePtr expected = makeSurface(640, 480, 16);
        SDL_BlitSurface(shot.get(), nullptr, expected.get(), nullptr);
        SDL_Rect lines = {101, 120, 438, 45};
        uiStyle->paintBackground(expected.get(), lines);
        drawTextCentred(expected.get(), mediumFont, 100, 125, 440,
                        strings.getText("[SETNOTSAVED]"));
        drawTextCentred(expected.get(), mediumFont, 100, 155, 440,
                        (std::string(c.file) + ": Is a directory").c_str());
        EXPECT_TRUE(regionsEqual(shot.get(), expected.get(), 101, 120, 438, 45)) << c.file;
        // Afterwards the screen is whole again.
        EXPECT_TRUE(pixelIs(screen, 100, 100, 0x30, 0x50, 0x70)) << c.file;
        drainEvents();
    }
}

// Supplies what a match needs besides snakes: one theme bank and one level.
class WithTheme : public StateMachine {
protected:
    void prepareFiles() override {
        ASSERT_TRUE(writeTestBank("arena.thm", appworld::themeFrames()));
        // A level with its border and one breakable block at (5, 5).
        std::string level;
        for (int x = 0; x < 80; ++x)
            for (int y = 0; y < 56; ++y) {
                const bool border = x == 0 || y == 0 || x == 79 || y == 55;
                level += border ? "10\n" : (x == 5 && y == 5) ? "12\n" : "-1\n";
            }
        ASSERT_TRUE(writeTextFile("box.arn", level));
    }
};

TEST_F(WithTheme, TheSetupScreenShowsTheLevelAsDots) {
    click(mainMenuScreen, mainMenuGame);
    // The level preview area is at (25, 7): cell (x, y) is the dot at (25 + 2x, 7 + 2y).
    EXPECT_TRUE(pixelIs(screen, 25, 7, 0, 0, 0));
    // The block at (5, 5) gives the red dot at (35, 17). The free cell (1, 1) is the blue one at
    // (27, 9), and the border is black, here in its first and last corners.
    EXPECT_TRUE(pixelIs(screen, 25 + 10, 7 + 10, 255, 0, 0));
    EXPECT_TRUE(pixelIs(screen, 25 + 2, 7 + 2, 100, 100, 255));
    EXPECT_TRUE(pixelIs(screen, 25 + 158, 7 + 110, 0, 0, 0));
}

TEST_F(WithTheme, PlayWithNoTickedSlotRunsAnEmptyMatchUntilItIsQuit) {
    click(mainMenuScreen, mainMenuGame);
    for (int i = 0; i < setupSlotCount; ++i) slotCheckBox(i)->ticked = false;
    // The match runs inside the click on Play, so its end is queued first and in this order:
    // Escape opens the pause menu, then the click on its widget 1 quits.
    pushKey(SDLK_ESCAPE);
    pushClick(&pauseScreen, 1);
    click(setupScreen, setupPlay);
    EXPECT_EQ(currentScreen, GameSetup);
    EXPECT_EQ(match, nullptr);
    EXPECT_TRUE(screenDrawn);
    // The rows are saved whenever a match starts, not only when the screen is left.
    EXPECT_TRUE(fileExists("pname.ctl")) << "a match start must save the player setup";
    EXPECT_TRUE(fileExists("setup.cfg")) << "a match start must save the setup choices";
}

TEST_F(WithTheme, AMatchWithPlayersIsQuitFromThePauseMenu) {
    click(mainMenuScreen, mainMenuGame);  // four players: two on the keys, two computers
    // A steering key of key set 1 comes before the Escape, so the match has a player's key to
    // handle before it is paused.
    pushKey(SDLK_RIGHT);
    pushKey(SDLK_ESCAPE);
    pushClick(&pauseScreen, 1);
    click(setupScreen, setupPlay);
    EXPECT_EQ(currentScreen, GameSetup);
    EXPECT_EQ(match, nullptr);
    EXPECT_STREQ(slotName(0)->buffer, "Player 1");
}

TEST_F(WithTheme, AMatchTakesTheTickedSlotsInOrderAndTheOptionsButTheSpeed) {
    click(mainMenuScreen, mainMenuGame);
    // The ticked slots have gaps between them, so a player's index and its slot number differ:
    // players 0, 1 and 2 come from slots 1, 4 and 6.
    for (int i = 0; i < setupSlotCount; ++i) slotCheckBox(i)->ticked = i == 1 || i == 4 || i == 6;
    slotDevice(1)->index = deviceKeySet2;
    slotDevice(4)->index = deviceComputer;
    slotDevice(6)->index = deviceKeySet1;
    slotSteering(6)->index = 1;
    slotSnake(1)->value = 1;
    slotSnake(4)->value = 0;
    slotSnake(6)->value = 5;  // past the end of the two banks: the last one
    // Each option gets its own value, so two fields mixed up in the copy would show: option 1 is
    // 101 and must arrive as defaultSnakeLength.
    for (int k = 0; k < gameOptionCount; ++k) optionField(gameOptions, k) = 100 + k;
    keySets[1].action = 'z';
    const int before = static_cast<int>(time(nullptr));
    MatchState* state = createMatchFromSetup();
    ASSERT_NE(state, nullptr);
    // The seed comes from the clock; five seconds of room allow for a slow run.
    EXPECT_GE(state->seed, before);
    EXPECT_LE(state->seed, before + 5);
    EXPECT_STREQ(state->themeFile, "arena.thm");
    EXPECT_STREQ(state->levelFile, "box.arn");
    EXPECT_EQ(state->maxAmmo, 10);
    EXPECT_EQ(state->panelFont, smallFont);
    // The state's fields in the order of options 1 to 12. Option 0, the speed, is not among them:
    // the match context points at gameOptions.gameSpeed, so a later change reaches a running
    // match.
    const int copied[12] = {
        state->defaultSnakeLength, state->snakeLengthIncrease, state->mealCount,
        state->mealChangeTime,     state->bonusCount,          state->bonusChangeTime,
        state->pointsToWin,        state->pointsPerMeal,       state->pointsPerShotHit,
        state->pointsPerBodyHit,   state->crashPenalty,        state->hitPenalty};
    for (int k = 1; k < gameOptionCount; ++k) EXPECT_EQ(copied[k - 1], 100 + k) << "option " << k;
    ASSERT_EQ(state->playerCount, 3);
    const int slots[3] = {1, 4, 6};
    // The banks that slots 1, 4 and 6 asked for with 1, 0 and 5; the 5 is limited to 1, the last
    // bank.
    Vrek_Sprite* banks[3] = {static_cast<Vrek_Sprite*>(snakeBanks->at(1)),
                             static_cast<Vrek_Sprite*>(snakeBanks->at(0)),
                             static_cast<Vrek_Sprite*>(snakeBanks->at(1))};
    for (int j = 0; j < 3; ++j) {
        const PlayerState& player = state->players[j];
        EXPECT_EQ(player.slot, slots[j]) << j;
        EXPECT_EQ(player.isComputer, j == 1) << j;
        EXPECT_EQ(player.name, slotName(slots[j])->buffer) << j;
        EXPECT_EQ(player.snake.bank, banks[j]) << j;
    }
    MatchContext context;
    fillMatchContext(context);
    EXPECT_EQ(context.gameSpeed, &gameOptions.gameSpeed);
    EXPECT_EQ(context.keys[1][commandFire], 'z');
    EXPECT_EQ(context.keys[0][commandUp], SDLK_UP);
    // The context's devices and steering are indexed by slot, not by player: slot 4 is player 1,
    // the computer.
    EXPECT_EQ(context.slotDevice[4], deviceComputer);
    EXPECT_EQ(context.slotSteering[6], 1);
    // No match loop owns this state, so the test ends it: first the teardown, which still needs
    // the object, then the delete.
    state->teardownMatch();
    delete state;
}

TEST_F(WithTheme, TheEditorGetsTheThemeSpinnersNameBeforeTheSetupScreenWasShown) {
    testing::internal::CaptureStderr();
    click(mainMenuScreen, mainMenuEditor);
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_EQ(currentScreen, EditorScreen);
    ASSERT_NE(editor, nullptr);
    // This message goes with the fallback theme. Its absence, together with the matching frame
    // count, shows that the editor opened "arena.thm" although the setup screen was never visited.
    EXPECT_EQ(errors.find("built-in theme"), std::string::npos) << errors;
    EXPECT_EQ(editor->themeBank->frameCount, appworld::themeFrames().size());
    delete editor;
    editor = nullptr;
}

// The theme and the level are in order here, so the missing snake banks are the only ground for a
// refusal.
class NoSnakes : public WithTheme {
protected:
    int snakeBankCount() const override { return 0; }
};

TEST_F(NoSnakes, PlayIsRefusedOnlyWhenATickedPlayerWouldHaveNoSnake) {
    click(mainMenuScreen, mainMenuGame);
    EXPECT_STREQ(matchRefusal(), "[NOSNAKE]");
    for (int i = 0; i < setupSlotCount; ++i) slotCheckBox(i)->ticked = false;
    // A null result means the match may start: with no slot ticked, nobody needs a snake.
    EXPECT_EQ(matchRefusal(), nullptr);
}

// A theme with a floor and no walls: the walls of every level would be invisible.
class FloorOnlyTheme : public StateMachine {
protected:
    void prepareFiles() override {
        // Only the first of the test frames, the floor, goes into the bank.
        ASSERT_TRUE(writeTestBank("floor.thm", {appworld::themeFrames()[0]}));
    }
};

TEST_F(FloorOnlyTheme, PlayAndTheEditorBothRefuseIt) {
    click(mainMenuScreen, mainMenuGame);
    const char* refusal = matchRefusal();
    ASSERT_NE(refusal, nullptr);
    EXPECT_STREQ(refusal, "[NOTHEME]");
    // Goes back without a click on Cancel, so that the editor can be opened from the main menu.
    showScreen(MainMenu);
    testing::internal::CaptureStderr();
    click(mainMenuScreen, mainMenuEditor);
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_NE(editor, nullptr);
    // The editor does not stay closed as the match does: it opens with the built-in theme and
    // reports that on standard error.
    EXPECT_NE(errors.find("built-in theme"), std::string::npos) << errors;
    delete editor;
    editor = nullptr;
}

// Two levels that differ in cell (5, 5): a block in "block.arn", free in "free.arn".
class TwoLevels : public StateMachine {
protected:
    void prepareFiles() override {
        for (const char* name : {"block.arn", "free.arn"}) {
            std::string level;
            for (int i = 0; i < 80 * 56; ++i)
                level += (i == 5 * 56 + 5 && name[0] == 'b') ? "12\n" : "-1\n";
            ASSERT_TRUE(writeTextFile(name, level));
        }
    }
    // The dot of cell (5, 5) in the level preview at (25, 7).
    static ::testing::AssertionResult dotShows(const char* levelName) {
        return std::string(levelName) == "block.arn" ? pixelIs(screen, 35, 17, 255, 0, 0)
                                                     : pixelIs(screen, 35, 17, 100, 100, 255);
    }
};

TEST_F(TwoLevels, SteppingTheLevelSpinnerWithTheKeysRedrawsThePreview) {
    click(mainMenuScreen, mainMenuGame);
    ASSERT_NE(currentLevelName(), nullptr);
    EXPECT_TRUE(dotShows(currentLevelName()));
    // A click between the arrows gives the spinner the focus without stepping it.
    click(setupScreen, setupLevelSpinner);
    // Kept as a string of its own, so the names are compared by their text and not by their
    // address.
    const std::string first = currentLevelName();
    for (int step = 0; step < 3; ++step) {
        // The steps go right, left, right, so with two levels the first one shows again only after
        // step 1. Which level comes first is left open, since the dot is checked against the
        // current name.
        handleScreenEvent(keyEvent(step == 1 ? SDLK_LEFT : SDLK_RIGHT));
        EXPECT_EQ(currentLevelName() == first, step == 1) << "step " << step;
        EXPECT_TRUE(dotShows(currentLevelName())) << "step " << step;
    }
}

}  // namespace
