// WakeStress: events posted from another thread at every moment around a wait, for the tests of
// the event wait with and without a display.
#pragma once

#include <SDL.h>

#include <functional>

struct WakeStressResult {
    int rounds = 0;       // waits that got their event
    Uint32 slowestMs = 0;  // the longest of them, from the post to the return
    bool lost = false;     // a wait ended without its event
};

// `rounds` times: the main thread calls `wait` (which must return true with the event) while
// another thread posts one event through postEvent after spinning a varying while, from none to
// a few microseconds, so the posts fall before the wait looks at
// the queue, between its look and its sleep, and into the sleep. Stops at the first lost event.
WakeStressResult postAroundWaits(int rounds, const std::function<bool(SDL_Event*)>& wait);
