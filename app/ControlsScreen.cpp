// ControlsScreen: the key buttons of the two key sets and the capture of a new key.
#include "app/ControlsScreen.h"

#include <SDL.h>

#include "app/AppGlobals.h"
#include "app/KeyLabel.h"
#include "app/ScreenStateMachine.h"
#include "app/Screens.h"
#include "app/Settings.h"
#include "gfx/DisplayPresenter.h"
#include "gfx/EventWait.h"
#include "gfx/draw.h"
#include "gfx/text.h"
#include "sound/sound.h"
#include "ui/CUIButton.h"
#include "ui/CUIScreen.h"
#include "ui/JoystickKeys.h"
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
    presentRect(screen, 0, 0, 0, 0);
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
        key->setText(keyLabel(*keyFieldOfButton(b)));
    }
}

void captureKey(int button) {
    int32_t* field = keyFieldOfButton(button);
    if (!field) return;
    drawCaptureBox();
    SDL_Event event;
    const bool gotKey = waitForKey(&event);
    screenDrawn = false;
    if (gotKey) *field = event.key.keysym.sym;
    refreshKeyLabels();
    drawCurrentScreen();
    presentRect(screen, 0, 0, 0, 0);
}
