// KeyGate: tells keys pressed after a screen appeared from keys that were already held then.
#pragma once

#include <SDL.h>

// A key held when a screen appears (the fire key as a match ends) must not act on that screen:
// key repeat would turn it into presses. Once armed, the gate refuses the key-downs of every key
// that was held at that moment, repeats included, and that key's release; a key counts again
// after it was released. Every other event passes.
//
// The X server repeats a held key as a release and a press at the same moment. SDL hides most of
// these pairs but lets one through now and then when the two arrive apart, so a press that comes
// within autoRepeatPairMs of the held key's release belongs to the pair: the key is still held.
class KeyGate {
public:
    static constexpr Uint32 autoRepeatPairMs = 50;

    KeyGate();

    // The keys held now, as SDL's keyboard state tells them, become the held keys.
    void armFromKeyboard();
    // The same from a keyboard state laid out like SDL_GetKeyState's (count entries).
    void arm(const Uint8* keys, int count);
    // Whether the event may act on the screen, at SDL_GetTicks() or at `now` milliseconds.
    bool passes(const SDL_Event& event);
    bool passes(const SDL_Event& event, Uint32 now);
    // Whether some key held at arming has not been released since.
    bool armed() const { return heldCount > 0; }

private:
    enum HeldState : Uint8 {
        notHeld,   // counts as usual
        held,      // down since the gate was armed
        released,  // its release came at releasedAt; a press right after it is a repeat
    };
    HeldState state[SDLK_LAST];
    Uint32 releasedAt[SDLK_LAST];
    int heldCount;  // keys in state `held`
};
