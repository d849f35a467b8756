// Tests of the menus driven by arrow keys and a joystick through SDL's queue and the one wait:
// every main-menu entry is reached and activated, and the screens with a way back go back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/ScreenStateMachine.h"
#include "app/Screens.h"
#include "app/SoundSettings.h"
#include "editor/LevelEditor.h"
#include "game/MatchLoop.h"
#include "game/MatchState.h"
#include "gfx/EventWait.h"
#include "gfx/StringTable.h"
#include "sound/SoundVolumes.h"
#include "tests/app/AppWorld.h"
#include "tests/support/JoystickEvents.h"
#include "ui/JoystickKeys.h"

namespace {

SDL_Event joyAxis(int axis, int value) { return joyAxisEvent(axis, value); }
SDL_Event joyHat(Uint8 value) { return joyHatEvent(value); }
SDL_Event joyButton(int button) { return joyButtonEvent(button); }

SDL_Event key(SDLKey symbol) {
    SDL_Event event = {};
    event.type = event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = symbol;
    event.key.keysym.unicode = symbol == SDLK_SPACE ? ' ' : 0;
    return event;
}

// One way of working the menus: the events of one step down, of activating, of going back.
struct InputWay {
    const char* name;
    std::vector<SDL_Event> down, up, activate, back;
};

const std::vector<InputWay>& inputWays() {
    static const std::vector<InputWay> ways = {
        {"arrow keys and Return", {key(SDLK_DOWN)}, {key(SDLK_UP)}, {key(SDLK_RETURN)},
         {key(SDLK_ESCAPE)}},
        {"Right, Left and Space", {key(SDLK_RIGHT)}, {key(SDLK_LEFT)}, {key(SDLK_SPACE)},
         {key(SDLK_ESCAPE)}},
        // A held stick sends a stream of values; only the push past the threshold counts.
        {"stick",
         {joyAxis(1, 20000), joyAxis(1, 32767), joyAxis(1, 31000), joyAxis(1, 0)},
         {joyAxis(1, -32767), joyAxis(1, -30000), joyAxis(1, 2000)},
         {joyButton(0)},
         {joyButton(1)}},
        {"hat", {joyHat(SDL_HAT_DOWN), joyHat(SDL_HAT_CENTERED)},
         {joyHat(SDL_HAT_UP), joyHat(SDL_HAT_CENTERED)}, {joyButton(0)}, {joyButton(1)}},
    };
    return ways;
}

// What activating a main-menu entry leads to.
struct Entry {
    int index;
    ScreenId screen;  // where it goes; MainMenu for Quit
    bool hasWayBack;  // the screen has a cancel button
};

const Entry entries[] = {
    {mainMenuGame, GameSetup, true},       {mainMenuControls, ControlsScreen, true},
    {mainMenuOptions, OptionsScreen, true}, {mainMenuEditor, EditorScreen, false},
    {mainMenuQuit, MainMenu, false},       {mainMenuOnline, OnlineMenu, true},
    {mainMenuReplays, ReplaysMenu, true},
};

class MenuNavigation : public AppWorld,
                       public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    void SetUp() override {
        AppWorld::SetUp();
        JoystickKeys::shared().forgetSticks();
    }
    void TearDown() override {
        delete editor;
        editor = nullptr;
        AppWorld::TearDown();
    }
    // Each event goes through SDL's queue and the wait every menu takes its events from. What
    // the screens post themselves meanwhile (the Online screen's list of games found) is handled
    // on the way, as the game's loop handles it.
    static void deliver(const std::vector<SDL_Event>& events) {
        for (SDL_Event event : events) {
            ASSERT_EQ(SDL_PushEvent(&event), 0);
            SDL_Event got;
            ASSERT_TRUE(waitForEvent(&got));
            while (got.type == SDL_USEREVENT && event.type != SDL_USEREVENT) {
                handleScreenEvent(got);
                ASSERT_TRUE(waitForEvent(&got));
            }
            ASSERT_EQ(got.type, event.type);
            handleScreenEvent(got);
        }
    }
};

TEST_P(MenuNavigation, EveryMainMenuEntryIsReachedAndActivated) {
    const InputWay& way = inputWays()[std::get<0>(GetParam())];
    const Entry& entry = entries[std::get<1>(GetParam())];
    SCOPED_TRACE(way.name);
    ASSERT_EQ(mainMenuScreen->focus, 0);
    for (int step = 0; step < entry.index; ++step) deliver(way.down);
    EXPECT_EQ(mainMenuScreen->focus, entry.index);
    // Once round the menu and back: up from the first entry wraps to the last. Left stays at the
    // start of a row of several (Online and Replays), so only the vertical ways go round.
    if (std::string(way.name).find("Left") == std::string::npos) {
        for (int step = 0; step < mainMenuScreen->widgetCount; ++step) deliver(way.up);
        EXPECT_EQ(mainMenuScreen->focus, entry.index);
    }
    deliver(way.activate);
    EXPECT_EQ(currentScreen, entry.screen);
    EXPECT_EQ(running, entry.index != mainMenuQuit);
    if (!entry.hasWayBack) return;
    deliver(way.back);
    EXPECT_EQ(currentScreen, MainMenu);
}

INSTANTIATE_TEST_SUITE_P(WaysAndEntries, MenuNavigation,
                         ::testing::Combine(::testing::Range(0, 4), ::testing::Range(0, 7)));

class MenuBack : public AppWorld {};

// The main menu has no way back: Escape and the second button leave it as it is.
TEST_F(MenuBack, TheMainMenuStaysAtEscapeAndTheSecondButton) {
    for (const SDL_Event& event : {key(SDLK_ESCAPE), joyButton(1)}) {
        handleScreenEvent(event);
        EXPECT_EQ(currentScreen, MainMenu);
        EXPECT_TRUE(running);
    }
}

// Options: the stick moves the focus down to the first slider, Left and Right on it change the
// option as the mouse would (the label follows), and Escape cancels the visit's changes.
TEST_F(MenuBack, TheStickWorksTheOptionSlidersAndEscapeCancels) {
    click(mainMenuScreen, mainMenuOptions);
    const GameOptions before = gameOptions;
    optionsScreen->moveFocusTo(optionsFirstSlider, screen);
    handleScreenEvent(joyAxis(0, 32767));
    EXPECT_EQ(gameOptions.gameSpeed, before.gameSpeed + 1);
    handleScreenEvent(joyAxis(0, 0));
    handleScreenEvent(joyHat(SDL_HAT_RIGHT));
    EXPECT_EQ(gameOptions.gameSpeed, before.gameSpeed + 2);
    handleScreenEvent(key(SDLK_ESCAPE));
    EXPECT_EQ(currentScreen, MainMenu);
    EXPECT_EQ(gameOptions.gameSpeed, before.gameSpeed);
}

// The pause menu's way back is back to the match: Escape and the second button resume; the stick
// goes down to "quit" and the first button takes it.
TEST_F(MenuBack, ThePauseMenuResumesAtEscapeAndQuitsByStick) {
    MatchContext context = {};
    context.screen = screen;
    context.style = uiStyle;
    context.bigFont = bigFont;
    context.mediumFont = mediumFont;
    context.strings = &strings;
    const struct Case {
        std::vector<SDL_Event> events;
        bool goesOn;
    } cases[] = {
        {{key(SDLK_ESCAPE)}, true},
        {{joyButton(1)}, true},
        {{joyButton(0)}, true},
        {{joyHat(SDL_HAT_DOWN), joyButton(0)}, false},
        {{key(SDLK_DOWN), joyButton(1)}, true},
    };
    for (const Case& c : cases) {
        pauseScreen.moveFocusTo(0, screen);
        for (SDL_Event event : c.events) SDL_PushEvent(&event);
        EXPECT_EQ(pauseMenu(context), c.goesOn) << c.events.size();
    }
}

// A key capture started with the joystick can be left with it: the second button keeps the key
// as it was; the stick and the first button are dropped like any other event.
TEST_F(MenuBack, TheSecondButtonLeavesAKeyCaptureWithTheKeyKept) {
    click(mainMenuScreen, mainMenuControls);
    const int32_t before = keySets[0].absLeft;
    controlsScreen->moveFocusTo(controlsFirstKey, screen);  // "left" of key set 1
    for (SDL_Event event : {joyAxis(1, 32767), joyButton(0), joyButton(1)}) SDL_PushEvent(&event);
    handleScreenEvent(joyButton(0));
    EXPECT_EQ(keySets[0].absLeft, before);
    EXPECT_EQ(currentScreen, ControlsScreen);
    SDL_Event left;
    EXPECT_EQ(SDL_PollEvent(&left), 0) << "an event survived the capture";
}

// Cancel, Default and Save share the options screen's bottom row: Left and Right go along it.
TEST_F(MenuBack, LeftAndRightGoAlongTheOptionsButtonRow) {
    click(mainMenuScreen, mainMenuOptions);
    optionsScreen->moveFocusTo(optionsCancel, screen);
    const int along[] = {optionsDefault, optionsSave, optionsSave};
    for (int expected : along) {
        handleScreenEvent(key(SDLK_RIGHT));
        EXPECT_EQ(optionsScreen->focus, expected);
    }
    handleScreenEvent(joyHat(SDL_HAT_LEFT));
    EXPECT_EQ(optionsScreen->focus, optionsDefault);
}

// The sound settings dialog, opened from the options screen's Sound button.
class SoundSettingsDialog : public AppWorld {
protected:
    void TearDown() override {
        soundVolumes = SoundVolumes();
        AppWorld::TearDown();
    }
    static void push(std::initializer_list<SDL_Event> events) {
        for (SDL_Event event : events) SDL_PushEvent(&event);
    }
};

// Each move of a slider sets its volume before the next event; Cancel puts them back.
TEST_F(SoundSettingsDialog, TheSlidersSetTheVolumesAtOnceAndCancelPutsThemBack) {
    soundVolumes.music = 6;
    SoundSettings dialog;
    dialog.draw();
    EXPECT_EQ(dialog.widgets.focus, soundMusicSlider);
    const struct Step {
        SDL_Event event;
        int music, effects;
    } steps[] = {
        {key(SDLK_LEFT), 5, 10},          {joyAxis(0, -32767), 4, 10},
        {joyAxis(0, 0), 4, 10},           {joyHat(SDL_HAT_DOWN), 4, 10},
        {joyHat(SDL_HAT_LEFT), 4, 9},     {key(SDLK_LEFT), 4, 8},
    };
    for (const Step& step : steps) {
        EXPECT_FALSE(dialog.handleEvent(step.event));
        EXPECT_EQ(soundVolumes.music, step.music);
        EXPECT_EQ(soundVolumes.effects, step.effects);
    }
    EXPECT_TRUE(dialog.handleEvent(joyButton(1)));
    EXPECT_FALSE(dialog.saveChosen());
    EXPECT_EQ(soundVolumes.music, 6);
    EXPECT_EQ(soundVolumes.effects, 10);
}

// With the keyboard alone: Up from the options screen's first widget reaches the Sound button;
// Save in the dialog keeps the volumes and writes them for the next run.
TEST_F(SoundSettingsDialog, IsReachedByKeysAndSaveWritesTheVolumes) {
    click(mainMenuScreen, mainMenuOptions);
    optionsScreen->moveFocusTo(optionsSave, screen);
    handleScreenEvent(key(SDLK_UP));
    ASSERT_EQ(optionsScreen->focus, optionsSound);
    push({key(SDLK_LEFT), key(SDLK_LEFT), key(SDLK_DOWN), key(SDLK_LEFT), key(SDLK_DOWN),
          key(SDLK_RIGHT), key(SDLK_SPACE)});
    handleScreenEvent(key(SDLK_RETURN));
    EXPECT_EQ(currentScreen, OptionsScreen);
    EXPECT_EQ(soundVolumes.music, 8);
    EXPECT_EQ(soundVolumes.effects, 9);
    soundVolumes = SoundVolumes();
    loadSoundVolumes();
    EXPECT_EQ(soundVolumes.music, 8);
    EXPECT_EQ(soundVolumes.effects, 9);
}

}  // namespace
