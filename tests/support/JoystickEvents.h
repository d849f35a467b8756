// JoystickEvents: synthetic joystick events as SDL delivers them, for tests of the menus.
#pragma once

#include <SDL.h>

// Each builder zeroes a whole SDL_Event, sets the type and the fields of one kind of joystick
// event, and returns it by value. Nothing is put in SDL's queue, so the caller has to deliver the
// event.
inline SDL_Event joyAxisEvent(int axis, int value, int joystick = 0) {
    SDL_Event event = {};
    event.type = event.jaxis.type = SDL_JOYAXISMOTION;
    event.jaxis.which = static_cast<Uint8>(joystick);
    event.jaxis.axis = static_cast<Uint8>(axis);
    event.jaxis.value = static_cast<Sint16>(value);
    return event;
}

// The joystick and hat indices stay 0 from the zeroed event.
inline SDL_Event joyHatEvent(Uint8 value) {
    SDL_Event event = {};
    event.type = event.jhat.type = SDL_JOYHATMOTION;
    event.jhat.value = value;
    return event;
}

inline SDL_Event joyButtonEvent(int button, bool down = true) {
    SDL_Event event = {};
    event.type = event.jbutton.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event.jbutton.button = static_cast<Uint8>(button);
    event.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return event;
}
