// FreshPress: the wait of a screen that goes on at a key or button pressed after it appeared.
#include "ui/FreshPress.h"

#include "gfx/EventWait.h"
#include "ui/JoystickKeys.h"
#include "sound/sound.h"

void (*FreshPress::afterShown)() = nullptr;

namespace {

// A screen with one way on goes on at either joystick button a menu knows: the one that
// activates and the one that goes back. The stick is still read, so that it is known held.
bool goesOnByJoystick(const SDL_Event& event) {
    const SDLKey key = JoystickKeys::shared().keyOf(event);
    return event.type == SDL_JOYBUTTONDOWN && (key == SDLK_RETURN || key == SDLK_ESCAPE);
}

}  // namespace

FreshPress::FreshPress() : closeRequested(false) {
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (handleSoundEvent(event)) continue;
        if (event.type == SDL_QUIT) closeRequested = true;
    }
    gate.armFromKeyboard();
    // A stick's moves were dropped with the rest: where it is now, its next move tells.
    JoystickKeys::shared().forgetSticks();
    if (afterShown != nullptr) afterShown();
}

bool FreshPress::wait(SDLKey key, bool keepClose) {
    SDL_Event event;
    if (closeRequested && keepClose) {
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
        return false;
    }
    int pressedButton = -1;  // the button of a click begun after the screen appeared
    while (waitForEvent(&event)) {
        if (handleSoundEvent(event)) continue;
        if (event.type == SDL_QUIT && keepClose) {
            SDL_PushEvent(&event);
            return false;
        }
        if (!gate.passes(event)) continue;
        if (event.type == SDL_MOUSEBUTTONDOWN && pressedButton < 0)
            pressedButton = event.button.button;
        if (event.type == SDL_MOUSEBUTTONUP && event.button.button == pressedButton) return true;
        if (event.type == SDL_KEYDOWN && (key == SDLK_UNKNOWN || event.key.keysym.sym == key))
            return true;
        if (goesOnByJoystick(event)) return true;
    }
    return false;
}
