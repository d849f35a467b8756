// ControlsScreen: the key buttons of the two key sets and the capture of a new key.
#include "app/ControlsScreen.h"

#include <SDL.h>

#include <string>

#include "app/AppGlobals.h"
#include "app/NoticeBox.h"
#include "app/ScreenStateMachine.h"
#include "app/Screens.h"
#include "app/Settings.h"
#include "gfx/DisplayPresenter.h"
#include "gfx/EventWait.h"
#include "gfx/StringTable.h"
#include "game/PlayerState.h"
#include "gfx/draw.h"
#include "gfx/text.h"
#include "sound/sound.h"
#include "ui/CUIButton.h"
#include "ui/CUIScreen.h"
#include "ui/JoystickKeys.h"
#include "ui/KeyLabel.h"
#include "ui/UiStyle.h"

namespace {

// The command each row of key buttons sets, top to bottom: left, right, up, down, turn left,
// turn right, action. The screen lists them in that order, the key sets in command order.
constexpr int rowCommand[controlsKeyRows] = {2, 0, 1, 3, 5, 4, 6};

// Waits for a key press, dropping everything else; false when waiting failed or a joystick's
// second button gave up (a player who came with the joystick is not held until a key is pressed).
bool waitForKey(SDL_Event* event) {
    for (;;) {
        if (!waitForEvent(event)) return false;
        if (handleSoundEvent(*event)) continue;
        if (event->type == SDL_KEYDOWN) return true;
        if (JoystickKeys::shared().keyOf(*event) == SDLK_ESCAPE) return false;
    }
}

void drawCaptureBox() {
    SDL_Rect box = {100, 100, 440, 100};
    uiStyle->tileRect(screen, box);
    drawGradientFrame(screen, 100, 100, 440, 100, uiStyle->colour1, uiStyle->colour2,
                      uiStyle->colour3);
    // A fixed text, the same in every language.
    drawText(screen, bigFont, 200, 120, "Press a key");
    drawTextCentred(screen, mediumFont, 100, 170, 440, strings.getText("[KEYESC]"));
    presentRect(screen, 0, 0, 0, 0);
}

// "Player 2 - Fire" for the button that has the key.
std::string takenNotice(int holder) {
    static const char* const rowKeys[controlsKeyRows] = {
        "[ABSLEFT]", "[ABSRIGHT]", "[ABSUP]", "[ABSDOWN]", "[RELLEFT]", "[RELRIGHT]", "[ACTION]"};
    const int set = (holder - controlsFirstKey) / controlsKeyRows;
    const int row = (holder - controlsFirstKey) % controlsKeyRows;
    return std::string(strings.getText(set == 0 ? "[PLAYER1]" : "[PLAYER2]")) + " - " +
           strings.getText(rowKeys[row]);
}

// Whether the two buttons' commands can both act at one press: the same command of the two key
// sets, or two commands of one set that one steering uses together. The absolute and the
// relative steering of a set share keys on purpose (right is also turn right).
bool commandsMeet(int a, int b) {
    const int setA = (a - controlsFirstKey) / controlsKeyRows;
    const int setB = (b - controlsFirstKey) / controlsKeyRows;
    if (setA != setB) return true;
    const int rowA = rowCommand[(a - controlsFirstKey) % controlsKeyRows];
    const int rowB = rowCommand[(b - controlsFirstKey) % controlsKeyRows];
    const bool relativeA = rowA == commandTurnLeft || rowA == commandTurnRight;
    const bool relativeB = rowB == commandTurnLeft || rowB == commandTurnRight;
    return relativeA == relativeB || rowA == commandFire || rowB == commandFire;
}

}  // namespace

int32_t* keyFieldOfButton(int button) {
    const int first = controlsFirstKey;
    if (button < first || button >= first + 2 * controlsKeyRows) return nullptr;
    const int set = (button - first) / controlsKeyRows;
    const int row = (button - first) % controlsKeyRows;
    return &controlField(keySets[set], rowCommand[row]);
}

void refreshKeyLabels() {
    for (int b = controlsFirstKey; b < controlsFirstKey + 2 * controlsKeyRows; ++b) {
        CUIButton* key = static_cast<CUIButton*>(controlsScreen->widgetAt(b));
        key->setText(keyLabel(&strings, *keyFieldOfButton(b)));
    }
}

int keyHolder(int button, int32_t symbol) {
    for (int b = controlsFirstKey; b < controlsFirstKey + 2 * controlsKeyRows; ++b)
        if (b != button && *keyFieldOfButton(b) == symbol && commandsMeet(button, b)) return b;
    return -1;
}

void captureKey(int button) {
    int32_t* field = keyFieldOfButton(button);
    if (!field) return;
    drawCaptureBox();
    SDL_Event event;
    const bool gotKey = waitForKey(&event);
    screenDrawn = false;
    // Escape pauses every match: it cancels the capture and is never bound.
    const int32_t symbol = event.key.keysym.sym;
    const int holder = gotKey && symbol != SDLK_ESCAPE ? keyHolder(button, symbol) : -1;
    if (gotKey && symbol != SDLK_ESCAPE && holder < 0) *field = symbol;
    refreshKeyLabels();
    drawCurrentScreen();
    presentRect(screen, 0, 0, 0, 0);
    if (holder >= 0) {
        const std::string notice = takenNotice(holder);
        showNoticeBox(strings.getText("[KEYTAKEN]"), notice.c_str());
    }
}
