// KeyGate: tells keys pressed after a screen appeared from keys that were already held then.
#pragma once

#include <SDL.h>

// A key held when a screen appears (the fire key as a match ends) must not act on that screen:
// key repeat would turn it into presses. Once armed, the gate refuses the key-downs of every key
// that was held at that moment, repeats included, and that key's release; a key counts again
// after it was released. Every other event passes.
class KeyGate {
public:
    KeyGate();

    // The keys held now, as SDL's keyboard state tells them, become the held keys.
    void armFromKeyboard();
    // The same from a keyboard state laid out like SDL_GetKeyState's (count entries).
    void arm(const Uint8* keys, int count);
    // Whether the event may act on the screen; a held key's release opens the gate for it.
    bool passes(const SDL_Event& event);
    // Whether some key held at arming is still down.
    bool armed() const { return heldCount > 0; }

private:
    bool held[SDLK_LAST];  // held at arming and not released since
    int heldCount;
};
