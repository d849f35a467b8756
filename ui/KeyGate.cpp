// KeyGate: tells keys pressed after a screen appeared from keys that were already held then.
#include "ui/KeyGate.h"

KeyGate::KeyGate() : heldCount(0) {
    for (bool& key : held) key = false;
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
        held[k] = keys != nullptr && k < count && keys[k] != 0;
        if (held[k]) ++heldCount;
    }
}

bool KeyGate::passes(const SDL_Event& event) {
    if (heldCount == 0) return true;
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return true;
    const int key = event.key.keysym.sym;
    if (key < 0 || key >= SDLK_LAST || !held[key]) return true;
    if (event.type == SDL_KEYUP) {
        held[key] = false;
        --heldCount;
    }
    return false;
}
