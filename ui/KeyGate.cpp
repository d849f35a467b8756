// KeyGate: tells keys pressed after a screen appeared from keys that were already held then.
#include "ui/KeyGate.h"

KeyGate::KeyGate() : heldCount(0) {
    for (int k = 0; k < SDLK_LAST; ++k) {
        state[k] = notHeld;
        releasedAt[k] = 0;
    }
}

void KeyGate::armFromKeyboard() {
    // The state follows the events SDL has queued, so it is up to date after a pump.
    SDL_PumpEvents();
    int count = 0;
    const Uint8* keys = SDL_GetKeyState(&count);
    arm(keys, count);
}

void KeyGate::arm(const Uint8* keys, int count) {
    heldCount = 0;
    for (int k = 0; k < SDLK_LAST; ++k) {
        state[k] = keys != nullptr && k < count && keys[k] != 0 ? held : notHeld;
        if (state[k] == held) ++heldCount;
    }
}

bool KeyGate::passes(const SDL_Event& event) { return passes(event, SDL_GetTicks()); }

bool KeyGate::passes(const SDL_Event& event, Uint32 now) {
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return true;
    const int key = event.key.keysym.sym;
    if (key < 0 || key >= SDLK_LAST || state[key] == notHeld) return true;
    if (event.type == SDL_KEYUP) {
        if (state[key] == held) --heldCount;
        state[key] = released;
        releasedAt[key] = now;
        return false;
    }
    if (state[key] == released && now - releasedAt[key] >= autoRepeatPairMs) {
        state[key] = notHeld;  // pressed again by the player
        return true;
    }
    if (state[key] == released) ++heldCount;  // the press of a repeat pair: still held
    state[key] = held;
    return false;
}
