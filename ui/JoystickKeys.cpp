// JoystickKeys: the menu keys a joystick's stick, hat and first two buttons stand for.
#include "ui/JoystickKeys.h"

#include <cstring>

JoystickKeys::JoystickKeys() { forgetSticks(); }

void JoystickKeys::forgetSticks() { std::memset(stickDirection, 0, sizeof stickDirection); }

JoystickKeys& JoystickKeys::shared() {
    static JoystickKeys keys;
    return keys;
}

SDLKey JoystickKeys::keyOf(const SDL_Event& event) {
    switch (event.type) {
        case SDL_JOYAXISMOTION:
            return stickKey(event.jaxis);
        case SDL_JOYHATMOTION:
            switch (event.jhat.value) {
                case SDL_HAT_UP:
                    return SDLK_UP;
                case SDL_HAT_DOWN:
                    return SDLK_DOWN;
                case SDL_HAT_LEFT:
                    return SDLK_LEFT;
                case SDL_HAT_RIGHT:
                    return SDLK_RIGHT;
                default:
                    return SDLK_UNKNOWN;
            }
        case SDL_JOYBUTTONDOWN:
            if (event.jbutton.button == 0) return SDLK_RETURN;
            if (event.jbutton.button == 1) return SDLK_ESCAPE;
            return SDLK_UNKNOWN;
        default:
            return SDLK_UNKNOWN;
    }
}

SDLKey JoystickKeys::stickKey(const SDL_JoyAxisEvent& axis) {
    if (axis.which >= trackedJoysticks || axis.axis > 1) return SDLK_UNKNOWN;
    Sint8& direction = stickDirection[axis.which][axis.axis];
    const int value = axis.value;
    if (value > -releaseThreshold && value < releaseThreshold) {
        direction = 0;
        return SDLK_UNKNOWN;
    }
    const Sint8 pushed = value >= pushThreshold ? 1 : value <= -pushThreshold ? -1 : 0;
    // Between the two thresholds the stick keeps its state; a flick straight across to the other
    // side is a new push.
    if (pushed == 0 || pushed == direction) return SDLK_UNKNOWN;
    direction = pushed;
    if (axis.axis == 0) return pushed < 0 ? SDLK_LEFT : SDLK_RIGHT;
    return pushed < 0 ? SDLK_UP : SDLK_DOWN;
}
