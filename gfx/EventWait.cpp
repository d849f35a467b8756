// EventWait: the one blocking wait for the next event, shared by every modal loop and the match.
#include "gfx/EventWait.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL.h>
#include <SDL_syswm.h>
#include <dirent.h>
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

// The device descriptors watched beside the display (joysticks: two are used, a few more fit).
constexpr int watchedCapacity = 8;
int watched[watchedCapacity];
int watchedCount = 0;
// Wakes by a watched descriptor in a row that brought no event. SDL reads a joystick it has open
// whenever it is pumped; input that stays unread would wake every wait at once, for ever.
int idleDeviceWakes = 0;
constexpr int idleDeviceWakesLimit = 100;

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

void dropWatched(int index) {
    watched[index] = watched[--watchedCount];
}

// How a sleep ended.
struct SleepEnd {
    bool displayBroken;  // the display descriptor reports a broken connection
    bool deviceInput;    // a watched device has input
};

// Sleeps until a wake, input on the display descriptor (when there is one) or one of the first
// `devices` watched descriptors, or the timeout (negative: none). A broken display connection is reported, since poll() would
// report it again at once, for ever; a broken device is dropped for the same reason.
SleepEnd sleepOn(int displayDescriptor, int devices, int timeoutMs) {
    pollfd polled[2 + watchedCapacity] = {{wakeDescriptor(), POLLIN, 0},
                                          {displayDescriptor, POLLIN, 0}};
    for (int i = 0; i < devices; ++i) polled[2 + i] = {watched[i], POLLIN, 0};
    SleepEnd end = {false, false};
    // A signal ends the sleep early (EINTR); SDL's quit on SIGTERM is then in the queue.
    if (poll(polled, static_cast<nfds_t>(2 + devices), timeoutMs) <= 0) return end;
    const short broken = POLLERR | POLLHUP | POLLNVAL;
    end.displayBroken = (polled[1].revents & broken) != 0;
    for (int i = devices - 1; i >= 0; --i) {
        const short events = polled[2 + i].revents;
        if (events & broken) {
            dropWatched(i);
        } else if (events & POLLIN) {
            end.deviceInput = true;
        }
    }
    return end;
}

// Counts a wake by device input; false once there were too many without an event.
void noteDeviceWake() {
    if (++idleDeviceWakes < idleDeviceWakesLimit) return;
    std::fprintf(stderr, "EVT : device input is not read; it is looked at every %d s only\n",
                 longestSleepMs / 1000);
    stopWatchingDevices();
}

int shorterOf(int timeoutMs, int limitMs) {
    return timeoutMs < 0 || timeoutMs > limitMs ? limitMs : timeoutMs;
}

// The wait itself; deadline null: none.
EventWaitResult waitUntil(SDL_Event* event, const Uint32* deadline, EventWaitSources sources) {
    const bool gatherInput = sources == eventWaitInput;
    bool displayUsable = true;
    bool deviceWoke = false;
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
            idleDeviceWakes = 0;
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
        if (deviceWoke) noteDeviceWake();
        int display = -1;
        if (gatherInput) {
            display = displayUsable ? displayDescriptor() : -1;
            const bool paced = display < 0 || keyRepeatDue() || wakeDescriptor() < 0;
            timeoutMs = shorterOf(timeoutMs, paced ? pumpPaceMs : longestSleepMs);
        } else if (wakeDescriptor() < 0) {
            timeoutMs = shorterOf(timeoutMs, pumpPaceMs);
        }
        // Devices are read by the pump, which only a wait for input runs.
        const SleepEnd end = sleepOn(display, gatherInput ? watchedCount : 0, timeoutMs);
        if (end.displayBroken) displayUsable = false;
        deviceWoke = end.deviceInput;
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

int watchOpenDevices(const char* pathPrefix) {
    DIR* descriptors = opendir("/proc/self/fd");
    if (descriptors == nullptr) return watchedCount;
    const size_t prefixLength = std::strlen(pathPrefix);
    while (const dirent* entry = readdir(descriptors)) {
        const int descriptor = std::atoi(entry->d_name);
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9' || descriptor == dirfd(descriptors))
            continue;
        char link[64];
        char path[256];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
        const ssize_t length = readlink(link, path, sizeof path - 1);
        if (length <= 0) continue;
        path[length] = '\0';
        if (std::strncmp(path, pathPrefix, prefixLength) != 0) continue;
        bool known = false;
        for (int i = 0; i < watchedCount; ++i) known = known || watched[i] == descriptor;
        if (!known && watchedCount < watchedCapacity) watched[watchedCount++] = descriptor;
    }
    closedir(descriptors);
    idleDeviceWakes = 0;
    return watchedCount;
}

void stopWatchingDevices() { watchedCount = 0; }

bool postEvent(SDL_Event* event) {
    if (SDL_PushEvent(event) != 0) return false;
    wakeEventWait();
    return true;
}
