// JoystickKeys: the menu keys a joystick's stick, hat and first two buttons stand for.
#pragma once

#include <SDL.h>

// Menus move with keys, and a joystick moves them the same way by being read as those keys: the
// stick (its first two axes) and the hat as the arrow keys, the first button as Return, the
// second as Escape. A stick counts once per push: it must come back towards the middle before it
// moves again, so the stream of small axis changes while it is held moves nothing.
class JoystickKeys {
public:
    static constexpr int pushThreshold = 16000;    // of 32767: a firm push, well past the play
    static constexpr int releaseThreshold = 8000;  // back this near the middle: released
    static constexpr int trackedJoysticks = 8;     // SDL's joystick index; further ones are ignored

    JoystickKeys();

    // The key the event stands for, or SDLK_UNKNOWN: another kind of event, a stick still held or
    // let go, a diagonal or centred hat, a further button.
    SDLKey keyOf(const SDL_Event& event);
    // Forgets where the sticks were: the next axis event past the push threshold counts.
    void forgetSticks();

    // The one every screen reads through, so that a stick held while one screen gives way to the
    // next does not move the new screen as well.
    static JoystickKeys& shared();

private:
    SDLKey stickKey(const SDL_JoyAxisEvent& axis);

    Sint8 stickDirection[trackedJoysticks][2];  // per axis: -1, 0 (near the middle) or +1
};
