// EventWait: the one blocking wait for the next event, shared by every modal loop and the match.
#include "gfx/EventWait.h"

#include <cstdint>

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "gfx/DisplayPresenter.h"

namespace {

// SDL_WaitEvent's own pace. It is kept where nothing better can be had: without a display
// descriptor to sleep on, and while a key is held down, because SDL makes its key repeats only
// when it is pumped.
constexpr int pumpPaceMs = 10;
// SDL keeps the screen saver away only when it is pumped, every five seconds at most; a menu left
// alone is pumped at least that often, so the screen stays on as it always did.
constexpr int longestSleepMs = 5000;

// The counter wakeEventWait adds to and a sleeping wait watches. It lives as long as the
// process; a function-local static is made once even when two threads come here first together.
int wakeDescriptor() {
    static const int descriptor = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return descriptor;
}

// Forgets the wakes given so far; the queue is looked at right after, so none of them is lost.
void forgetWakes() {
    uint64_t count = 0;
    const ssize_t got = read(wakeDescriptor(), &count, sizeof count);
    static_cast<void>(got);  // nothing to forget is the usual case (EAGAIN)
}

Sint32 millisecondsUntil(Uint32 deadline) {
    // The difference stays right when SDL's tick counter wraps around.
    return static_cast<Sint32>(deadline - SDL_GetTicks());
}

// True when a key that SDL repeats is held down and key repeat is on. SDL repeats every key but
// the locks and the modifiers.
bool keyRepeatDue() {
    int delay = 0;
    int interval = 0;
    SDL_GetKeyRepeat(&delay, &interval);
    if (delay == 0) return false;
    int count = 0;
    const Uint8* keys = SDL_GetKeyState(&count);
    for (int key = 0; key < count; ++key) {
        const bool modifier = key >= SDLK_NUMLOCK && key <= SDLK_COMPOSE;
        if (keys[key] && !modifier) return true;
    }
    return false;
}

// The descriptor of the connection SDL reads the display's input from, or -1 when its video
// driver has none. Asked at every wait: the video mode, and with it the connection, may change
// between two.
int displayDescriptor() {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11) return -1;
    if (info.info.x11.display == nullptr) return -1;
    // A macro reading the connection's structure: no call into Xlib.
    return ConnectionNumber(info.info.x11.display);
#else
    return -1;
#endif
}

// Sleeps until a wake, input on the display descriptor (when there is one) or the timeout
// (negative: none). False when the descriptor reports a broken connection, which poll() would
// otherwise report again at once, for ever.
bool sleepOn(int displayDescriptor, int timeoutMs) {
    pollfd watched[2] = {{wakeDescriptor(), POLLIN, 0}, {displayDescriptor, POLLIN, 0}};
    // A signal ends the sleep early (EINTR); SDL's quit on SIGTERM is then in the queue.
    if (poll(watched, 2, timeoutMs) <= 0) return true;
    return (watched[1].revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}

int shorterOf(int timeoutMs, int limitMs) {
    return timeoutMs < 0 || timeoutMs > limitMs ? limitMs : timeoutMs;
}

// The wait itself; deadline null: none.
EventWaitResult waitUntil(SDL_Event* event, const Uint32* deadline, EventWaitSources sources) {
    const bool gatherInput = sources == eventWaitInput;
    bool displayUsable = true;
    for (;;) {
        // A wake given after this point is seen by the sleep below.
        forgetWakes();
        // SDL's pump takes everything Xlib has already read off the connection before it looks
        // at the descriptor, so whatever comes after it makes the descriptor readable. Nothing
        // may read the connection between here and the sleep: Xlib on XCB can take an event
        // off the descriptor and keep it back, and the sleep would then miss it.
        if (gatherInput) SDL_PumpEvents();
        const int taken = SDL_PeepEvents(event, 1, SDL_GETEVENT, SDL_ALLEVENTS);
        if (taken > 0) {
            // A scaled picture's mouse positions leave in game pixels.
            mapEventToGame(*event);
            return eventWaitGotEvent;
        }
        int timeoutMs = -1;
        if (deadline) {
            const Sint32 left = millisecondsUntil(*deadline);
            if (left <= 0) return taken < 0 ? eventWaitFailed : eventWaitTimedOut;
            timeoutMs = static_cast<int>(left);
        }
        if (taken < 0) {
            // No queue to wait on; a timed caller still gets its pace.
            if (deadline) SDL_Delay(static_cast<Uint32>(timeoutMs));
            return eventWaitFailed;
        }
        int display = -1;
        if (gatherInput) {
            display = displayUsable ? displayDescriptor() : -1;
            const bool paced = display < 0 || keyRepeatDue() || wakeDescriptor() < 0;
            timeoutMs = shorterOf(timeoutMs, paced ? pumpPaceMs : longestSleepMs);
        } else if (wakeDescriptor() < 0) {
            timeoutMs = shorterOf(timeoutMs, pumpPaceMs);
        }
        if (!sleepOn(display, timeoutMs)) displayUsable = false;
    }
}

}  // namespace

bool waitForEvent(SDL_Event* event) {
    return waitUntil(event, nullptr, eventWaitInput) == eventWaitGotEvent;
}

EventWaitResult waitForEventUntil(SDL_Event* event, Uint32 deadline, EventWaitSources sources) {
    return waitUntil(event, &deadline, sources);
}

void wakeEventWait() {
    const uint64_t one = 1;
    const ssize_t written = write(wakeDescriptor(), &one, sizeof one);
    // Only a counter at its limit refuses, and then a wake is pending anyway.
    static_cast<void>(written);
}

bool postEvent(SDL_Event* event) {
    if (SDL_PushEvent(event) != 0) return false;
    wakeEventWait();
    return true;
}
