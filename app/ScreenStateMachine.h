// ScreenStateMachine: which screen is shown, the events it gets, and the moves between screens.
#pragma once

#include <SDL.h>

#include "app/GameOptions.h"
#include "app/PlayerControls.h"
#include "ui/KeyGate.h"

class LevelEditor;
class MatchState;

// The values 2, 4, 5 and 6 are never used; a screen id outside the list draws and does nothing.
enum ScreenId {
    MainMenu = 0,
    ControlsScreen = 1,
    GameSetup = 3,
    OptionsScreen = 7,
    EditorScreen = 8,
    OnlineMenu = 9,
    ReplaysMenu = 10,
};

extern ScreenId currentScreen;
extern ScreenId returnScreen;             // where the controls and options screens go back to
extern bool screenDrawn;                  // the current screen's full drawing has been made
extern PlayerControls controlsBackup[2];  // the key sets as they were on entering the controls
extern GameOptions optionsBackup;         // the options as they were on entering the options
extern MatchState* match;                 // owned; the match being played, null outside one
extern LevelEditor* editor;               // owned; exists while the editor is shown
// Keys held when a match, its winner screen or a notice ended: the screens ignore them (and
// their repeats) until they are released, so a held fire key cannot start the next match.
extern KeyGate heldKeys;
// The game-setup screen reached after a match takes no key until this SDL_GetTicks() value: a
// fire pressed just after the results must not start the next match from the focused "[PLAY]".
constexpr Uint32 setupDeafAfterMatchMs = 1000;
extern Uint32 setupKeysFrom;

// One event from the main loop (never SDL_QUIT): the current screen handles it and the machine
// acts on what it activated. A whole match or a modal wait may run inside.
void handleScreenEvent(SDL_Event event);
// Draws the current screen in full unless screenDrawn says it is already; no display update.
void drawCurrentScreen();
// Makes screen the current one, draws it and updates the whole display.
void showScreen(ScreenId screenId);
