// Screens: the menu screens built at the end of start-up, their widget indexes and their looks.
#pragma once

class CUIScreen;

// Main menu buttons.
enum MainMenuWidget {
    mainMenuGame = 0,
    mainMenuControls = 1,
    mainMenuOptions = 2,
    mainMenuEditor = 3,
    mainMenuQuit = 4,
    mainMenuOnline = 5,   // half width, in the left half of the band under Quit
    mainMenuReplays = 6,  // half width, in the right half of the band under Quit
    mainMenuWidgetCount = 7,
};

// Controls screen: three buttons, then the key buttons of key set 1 (3 to 9) and 2 (10 to 16).
enum ControlsWidget {
    controlsCancel = 0,
    controlsDefault = 1,
    controlsSave = 2,
    controlsFirstKey = 3,
    controlsKeyRows = 7,
    controlsWidgetCount = 17,
};

// Game-setup screen: eight slots of five widgets (see SetupScreen.h), then these.
enum SetupWidget {
    setupCancel = 40,
    setupPlay = 41,
    setupControls = 42,
    setupOptions = 43,
    setupLevelSpinner = 44,
    setupThemeSpinner = 45,
    setupLevelPreview = 46,
    setupThemePreview = 47,
    setupSkill = 48,  // cycles the computer players' skill
    setupHowTo = 49,  // shows how to play
    setupWidgetCount = 50,
};

// Options screen: sliders 2 + k and value labels 15 + k belong to option k.
enum OptionsWidget {
    optionsSave = 0,
    optionsCancel = 1,
    optionsFirstSlider = 2,
    optionsFirstLabel = 15,
    optionsDefault = 28,
    optionsSound = 29,  // opens the sound settings
    optionsWidgetCount = 30,
};

extern CUIScreen* mainMenuScreen;  // owned
extern CUIScreen* controlsScreen;  // owned
extern CUIScreen* setupScreen;     // owned
extern CUIScreen* optionsScreen;   // owned

// Builds the four menu screens and the pause menu's two buttons. Needs the language table, the
// options, the fonts and banks and the style to be loaded first.
void buildScreens();
// Deletes the four menu screens with their widgets; the pause menu lives until the program ends.
void destroyScreens();

// The whole display, and one rectangle of it, painted with the background picture.
void drawBackground();
// A frame of the menu looks: white, dark blue and blue.
void drawMenuFrame(int x, int y, int w, int h);
void restoreBackground(int x, int y, int w, int h);

// The full looks of the four menu screens: background, fixed texts, frames, widgets.
void drawMainMenu();
void drawControlsScreen();
void drawSetupScreen();
void drawOptionsScreen();
