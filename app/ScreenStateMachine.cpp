// ScreenStateMachine: which screen is shown, the events it gets, and the moves between screens.
#include "app/ScreenStateMachine.h"

#include <cstdio>

#include "app/AppGlobals.h"
#include "app/ControlsScreen.h"
#include "app/MatchStart.h"
#include "app/NoticeBox.h"
#include "app/OnlineScreen.h"
#include "app/OptionsScreen.h"
#include "app/ReplaysScreen.h"
#include "app/Screens.h"
#include "app/Settings.h"
#include "app/HowToPlay.h"
#include "app/SetupChoices.h"
#include "app/SetupHelp.h"
#include "app/SetupScreen.h"
#include "app/SoundSettings.h"
#include "editor/LevelEditor.h"
#include "gfx/DisplayPresenter.h"
#include "ui/CUIArea.h"
#include "ui/CUIScreen.h"

// The screen that gets the events and is drawn. Setting it alone paints nothing: screenDrawn has
// to be cleared too, as showScreen does.
ScreenId currentScreen = MainMenu;
// Where Save and Cancel on the controls and options screens lead. Both screens share it, and it is
// set on each entry, since either can be opened from the main menu or from the setup.
ScreenId returnScreen = MainMenu;
bool screenDrawn = false;
// The key sets as they were on entering the controls screen, for Cancel to put back; optionsBackup
// does the same for the options.
PlayerControls controlsBackup[2];
GameOptions optionsBackup;
MatchState* match = nullptr;
// Made by startEditor and deleted by handleEditor, which sets it back to null; drawing and event
// handling test for that.
LevelEditor* editor = nullptr;
KeyGate heldKeys;
Uint32 setupKeysFrom = 0;

namespace {

void updateDisplay() { presentRect(screen, 0, 0, 0, 0); }

// The flag is cleared first, as drawCurrentScreen returns at once while it is set.
void redrawCurrentScreen() {
    screenDrawn = false;
    drawCurrentScreen();
    updateDisplay();
}

// The labels and the backup are ready before showScreen, which draws immediately. Capturing a key
// or choosing the defaults later leaves the backup alone, so Cancel undoes everything since entry.
void enterControls(ScreenId from) {
    returnScreen = from;
    refreshKeyLabels();
    controlsBackup[0] = keySets[0];
    controlsBackup[1] = keySets[1];
    showScreen(ControlsScreen);
}

void enterOptions(ScreenId from) {
    returnScreen = from;
    loadOptionSpinners();
    optionsBackup = gameOptions;
    refreshOptionLabels();
    showScreen(OptionsScreen);
}

// The editor must exist and be set up before the drawing, so this does not go through showScreen,
// which would draw straight away.
void startEditor() {
    currentScreen = EditorScreen;
    screenDrawn = false;
    editor = new LevelEditor();
    editor->style = uiStyle;
    editor->setUp(currentThemeName(), smallFont, mediumFont, screen, &strings);
    drawCurrentScreen();
    updateDisplay();
}

// The event goes to the widgets first; activated then tells which button, if any, it set off.
void handleMainMenu(const SDL_Event& event) {
    mainMenuScreen->handleEvent(event, screen);
    switch (mainMenuScreen->activated) {
        case mainMenuGame:
            loadPlayerSetup();
            // The lists are read again: a level saved in the editor is there at once.
            applySetupChoices();
            setupRowsLoaded = true;
            showScreen(GameSetup);
            break;
        case mainMenuControls:
            enterControls(MainMenu);
            std::fprintf(stderr, "Control Screen OK\n");
            break;
        case mainMenuOptions:
            enterOptions(MainMenu);
            break;
        case mainMenuEditor:
            startEditor();
            break;
        case mainMenuQuit:
            running = false;
            break;
        case mainMenuOnline:
            enterOnlineScreen();
            break;
        case mainMenuReplays:
            enterReplaysScreen();
            break;
        default:
            break;
    }
}

void handleControls(const SDL_Event& event) {
    controlsScreen->handleEvent(event, screen);
    const int activated = controlsScreen->activated;
    if (activated == controlsCancel) {
        keySets[0] = controlsBackup[0];
        keySets[1] = controlsBackup[1];
        showScreen(returnScreen);
    } else if (activated == controlsDefault) {
        setDefaultControls();
        refreshKeyLabels();
        redrawCurrentScreen();
    } else if (activated == controlsSave) {
        // The file is written before the next screen shows: whoever sees that screen finds it.
        int error = 0;
        const bool saved = saveControls(&error);
        showScreen(returnScreen);
        // Reported once returnScreen is already the current screen, so a failed save does not keep
        // the player on the controls screen.
        if (!saved) showSaveFailure(controlsFileName, error);
    } else if (keyFieldOfButton(activated)) {
        captureKey(activated);
    }
}

void handleSetupWidgets(const SDL_Event& event);

// Draws one preview instead of the whole screen. Any spinner other than the level's is taken for
// the theme's, so callers pass only those two.
void redrawPreview(int spinner) {
    CUIArea* area;
    if (spinner == setupLevelSpinner) {
        area = static_cast<CUIArea*>(setupScreen->widgetAt(setupLevelPreview));
        drawLevelPreview(area, currentLevelName(), screen);
    } else {
        area = static_cast<CUIArea*>(setupScreen->widgetAt(setupThemePreview));
        drawThemePreview(area, currentThemeName(), screen);
    }
    updateDisplay();
}

// Signed, so that the wrap of SDL's clock after 49 days does not shut the keys out for good.
bool setupTakesKeys() { return static_cast<Sint32>(SDL_GetTicks() - setupKeysFrom) >= 0; }

void handleSetup(const SDL_Event& event) {
    // Only key presses are held back until setupKeysFrom; mouse events and key releases still get
    // through.
    if (event.type == SDL_KEYDOWN && !setupTakesKeys()) return;
    handleSetupWidgets(event);
    // The widgets may have moved to another screen, and the help must not be drawn over that one.
    if (currentScreen == GameSetup) drawSetupHelp(false);
}

void handleSetupWidgets(const SDL_Event& event) {
    setupScreen->handleEvent(event, screen);
    const int activated = setupScreen->activated;
    if (activated < 0) {
        // The spinners step with Left and Right as well: their previews follow at once.
        const int target = setupScreen->keyTarget;
        if (target == setupLevelSpinner || target == setupThemeSpinner) redrawPreview(target);
        return;
    }
    switch (activated) {
        case setupCancel: {
            int error = 0;
            // The rows are saved before leaving, but a failure is reported only after the next
            // screen is up, whichever of the two it is.
            const char* failed = saveSetupRows(&error);
            if (hostingFromOnlineScreen()) {
                // Hosting began on the Online screen: it ends with the setup, back there.
                stopHostingFromOnlineScreen();
                enterOnlineScreen();
            } else {
                showScreen(MainMenu);
            }
            if (failed) showSaveFailure(failed, error);
            break;
        }
        case setupSkill:
            cycleComputerSkill();
            redrawCurrentScreen();
            break;
        case setupHowTo:
            showHowToPlay();
            redrawCurrentScreen();
            break;
        case setupPlay:
            playMatchFromSetup();
            break;
        case setupControls:
            enterControls(GameSetup);
            break;
        case setupOptions:
            returnScreen = GameSetup;
            // The same steps as enterOptions. The backup may come before the sliders are loaded,
            // because loading them does not change gameOptions.
            optionsBackup = gameOptions;
            loadOptionSpinners();
            refreshOptionLabels();
            showScreen(OptionsScreen);
            break;
        case setupLevelSpinner:
        case setupThemeSpinner:
            redrawPreview(activated);
            break;
        default:
            break;
    }
}

// The order matters: the labels are written from gameOptions, so the sliders have to be read into
// it first.
void followSliders() {
    readOptionSpinners();
    refreshOptionLabels();
    updateDisplay();
}

void handleOptions(const SDL_Event& event) {
    optionsScreen->handleEvent(event, screen);
    // Done before the buttons are looked at, so gameOptions already has a slider moved by key when
    // activated is handled.
    if (optionsScreen->keyTarget >= 0) followSliders();
    const int activated = optionsScreen->activated;
    if (activated < 0) return;
    if (activated == optionsSave) {
        int error = 0;
        const bool saved = saveOptions(&error);
        showScreen(returnScreen);
        if (!saved) showSaveFailure(optionsFileName, error);
    } else if (activated == optionsCancel) {
        // The sliders keep the cancelled positions for now; entering the screen again loads them
        // from gameOptions.
        gameOptions = optionsBackup;
        showScreen(returnScreen);
    } else if (activated == optionsDefault) {
        setDefaultOptions();
        // Without this the next slider move would copy all the old slider positions over the
        // defaults, as followSliders reads every slider.
        loadOptionSpinners();
        refreshOptionLabels();
        redrawCurrentScreen();
    } else if (activated == optionsSound) {
        runSoundSettings();
    } else {
        // A slider clicked with the mouse has changed its value.
        followSliders();
    }
}

void handleEditor(const SDL_Event& event) {
    // A false result means the editor stays open; true ends it and leads to the main menu.
    if (!editor->handleEvent(event, screen)) return;
    currentScreen = MainMenu;
    screenDrawn = false;
    delete editor;
    editor = nullptr;
    drawCurrentScreen();
    updateDisplay();
}

}  // namespace

void handleScreenEvent(SDL_Event event) {
    // The Online screen's search for games may still post as the screen is left.
    if (takeLanListEvent(event)) {
        // The event is taken on every screen, but only the Online screen has a list to refresh.
        if (currentScreen == OnlineMenu) refreshOnlineGames();
        return;
    }
    // An event the gate refuses reaches no screen at all.
    if (!heldKeys.passes(event)) return;
    switch (currentScreen) {
        case MainMenu:
            handleMainMenu(event);
            break;
        case ControlsScreen:
            handleControls(event);
            break;
        case GameSetup:
            handleSetup(event);
            break;
        case OptionsScreen:
            handleOptions(event);
            break;
        case EditorScreen:
            if (editor) handleEditor(event);
            break;
        case OnlineMenu:
            handleOnlineScreen(event);
            break;
        case ReplaysMenu:
            handleReplaysScreen(event);
            break;
    }
}

// Paints into screen without updating the display, which is left to the caller. Repeated calls
// cost nothing until screenDrawn is cleared.
void drawCurrentScreen() {
    if (screenDrawn) return;
    switch (currentScreen) {
        case MainMenu:
            drawMainMenu();
            break;
        case ControlsScreen:
            drawControlsScreen();
            break;
        case GameSetup:
            drawSetupScreen();
            break;
        case OptionsScreen:
            drawOptionsScreen();
            break;
        case EditorScreen:
            // Returning rather than breaking leaves screenDrawn false, so a later call can still
            // draw the editor.
            if (!editor) return;
            editor->draw(screen);
            break;
        case OnlineMenu:
            drawOnlineScreen();
            break;
        case ReplaysMenu:
            drawReplaysScreen();
            break;
        default:
            return;
    }
    screenDrawn = true;
}

// Does no entry work: labels, sliders, backups and returnScreen have to be set before the call, as
// enterControls and enterOptions do.
void showScreen(ScreenId screenId) {
    currentScreen = screenId;
    redrawCurrentScreen();
}
