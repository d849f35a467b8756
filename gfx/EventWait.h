// EventWait: the one blocking wait for the next event, shared by every modal loop and the match.
#pragma once

#include <SDL.h>

// Where a wait looks for events.
enum EventWaitSources {
    // Input from the display is gathered as it arrives (SDL's pump runs), and events posted by
    // the program come in as well: what a menu, a dialog or any other modal loop wants.
    eventWaitInput,
    // Only events already in SDL's queue and those the program posts (the end of a music track,
    // network traffic) end the wait early; input from the display stays where it is until the
    // caller pumps. The match gathers its input once per tick, so a held key repeats as often
    // as it always did.
    eventWaitPosted,
};

// How a wait with a deadline ended.
enum EventWaitResult {
    eventWaitGotEvent,  // *event holds the next event
    eventWaitTimedOut,  // the deadline came first
    eventWaitFailed,    // SDL's queue is not running; the deadline has been waited for anyway
};

// The waits run on the main thread, the one that set the video mode. Every event a waiting loop
// is given leaves through them, so a translation every loop needs belongs inside.

// Takes the next event into *event, sleeping until one comes without a polling interval. False
// when waiting failed (SDL's event queue is not running), as SDL_WaitEvent returns 0.
bool waitForEvent(SDL_Event* event);

// Takes the next event into *event, or sleeps until `deadline` (an SDL_GetTicks value) when none
// comes from the given sources before it. An event already queued is returned at once, also when
// the deadline has passed.
EventWaitResult waitForEventUntil(SDL_Event* event, Uint32 deadline, EventWaitSources sources);

// Wakes a wait in progress so that it looks at SDL's queue again; a wake given while nobody waits
// makes the next wait look once more and sleep again. Safe from any thread. Code that posts an
// event from another thread calls postEvent instead.
void wakeEventWait();

// SDL reads its joysticks only when it is pumped and tells nobody the descriptors it reads them
// from, so a wait asleep on the display would not see a stick move. This finds the descriptors
// the process holds open on files whose path begins with pathPrefix ("/dev/input/") and lets
// every wait for input wake when one of them has input; SDL's pump then reads it. Called once the
// joysticks are open; the count watched in all is returned. A descriptor that breaks (the device
// unplugged) is dropped, and so is every one if their input keeps waking a wait without bringing
// an event: they are then looked at every few seconds, as before.
int watchOpenDevices(const char* pathPrefix);
// Forgets every watched descriptor: before the joysticks are closed.
void stopWatchingDevices();

// SDL_PushEvent followed by wakeEventWait: how another thread hands the main thread an event.
// False when SDL's queue is full or not running.
bool postEvent(SDL_Event* event);
