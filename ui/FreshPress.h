// FreshPress: the wait of a screen that goes on at a key or button pressed after it appeared.
#pragma once

#include <SDL.h>

#include "ui/KeyGate.h"

// Made at the moment the screen is shown: the input already queued was meant for what came
// before and is dropped (the music's events are still handled, a close request is kept), and the
// keys held now must be released before they count.
class FreshPress {
public:
    FreshPress();
    FreshPress(const FreshPress&) = delete;
    FreshPress& operator=(const FreshPress&) = delete;

    // Waits for a fresh press of `key` (SDLK_UNKNOWN: of any key), a press of a joystick's first
    // or second button (whatever `key`), or a fresh click: a mouse button
    // pressed after the screen appeared goes on at its release, so that no release is left for
    // the screen below (a release over its focused button would activate it). A close request is
    // put back on the queue and ends the wait when keepClose is true, and is ignored otherwise.
    // False when it ended by a close request or because waiting failed.
    bool wait(SDLKey key, bool keepClose);

    // Called at the end of every construction when set: lets a test press keys "after" the
    // screen appeared, since everything queued before is dropped.
    static void (*afterShown)();

private:
    KeyGate gate;
    bool closeRequested;  // a close request was among the dropped events
};
