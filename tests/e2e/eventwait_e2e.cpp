// End-to-end tests of the event wait on a real X connection: SDL's X11 driver in this process,
// a private Xvfb, input made through XTest. Each kind of input and an event posted from another
// thread wake the sleeping wait promptly, input keeps its order, and waiting costs no wake-ups.
#include "gfx/EventWait.h"

// GoogleTest before Xlib, whose macros (None, Bool, ...) would break its headers.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/XvfbServer.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/support/ThreadState.h"
#include "tests/support/WakeStress.h"

namespace {

// A wait that slept through its input would end at its longest sleep (seconds) or never.
constexpr Uint32 promptMs = 500;
constexpr Uint32 giveUpMs = 8000;

class EventWaitX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.start(24));
        setenv("DISPLAY", x.display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        // SDL 2 under sdl12-compat drops a click into a window without the focus otherwise.
        setenv("SDL_MOUSE_FOCUS_CLICKTHROUGH", "1", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_NE(SDL_SetVideoMode(640, 480, 16, SDL_ANYFORMAT), nullptr) << SDL_GetError();
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_GT(SDL_GetWMInfo(&info), 0);
        ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
        inputWindow = info.info.x11.window;
        injector = XOpenDisplay(x.display().c_str());
        ASSERT_NE(injector, nullptr);
        managedWindow = topLevelOf(inputWindow);
        // Keys go to the window under the pointer while no window manager gives the focus.
        movePointer(320, 240);
    }
    void TearDown() override {
        if (injector) XCloseDisplay(injector);
        SDL_Quit();
    }

    // The window that speaks the window-manager protocols: the input window's ancestor just
    // below the root.
    Window topLevelOf(Window window) {
        for (;;) {
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(injector, window, &root, &parent, &children, &count)) return window;
            if (children) XFree(children);
            if (parent == root || parent == 0) return window;
            window = parent;
        }
    }
    void movePointer(int wx, int wy) {
        int rootX = 0, rootY = 0;
        Window child;
        XTranslateCoordinates(injector, inputWindow, DefaultRootWindow(injector), wx, wy, &rootX,
                              &rootY, &child);
        XTestFakeMotionEvent(injector, DefaultScreen(injector), rootX, rootY, CurrentTime);
        XSync(injector, False);
    }
    void key(KeySym symbol, bool down) {
        XTestFakeKeyEvent(injector, XKeysymToKeycode(injector, symbol), down, CurrentTime);
        XSync(injector, False);
    }
    void button(bool down) {
        XTestFakeButtonEvent(injector, 1, down, CurrentTime);
        XSync(injector, False);
    }
    void closeWindow() {
        sendWindowClose(injector, managedWindow);
        XSync(injector, False);
    }

    // The next event of one of the given types; the focus, expose and pointer events SDL also
    // reports are passed over. False after giveUpMs.
    static bool nextOf(const std::set<int>& types, SDL_Event* event) {
        const Uint32 end = SDL_GetTicks() + giveUpMs;
        while (waitForEventUntil(event, end, eventWaitInput) == eventWaitGotEvent)
            if (types.count(event->type)) return true;
        return false;
    }

    XvfbServer x;
    Display* injector = nullptr;  // owned: the test's own connection, as a second client
    Window inputWindow = 0;
    Window managedWindow = 0;
};

struct Injection {
    const char* name;
    std::function<void()> inject;
    int type;                                    // the event it must bring
    std::function<bool(const SDL_Event&)> good;  // what the event must carry
};

TEST_F(EventWaitX11Test, EachKindOfInputAndAPostedEventWakeTheSleepingWaitPromptly) {
    const std::vector<Injection> injections = {
        {"key press", [this] { key(XK_a, true); }, SDL_KEYDOWN,
         [](const SDL_Event& e) { return e.key.keysym.sym == SDLK_a; }},
        {"key release", [this] { key(XK_a, false); }, SDL_KEYUP,
         [](const SDL_Event& e) { return e.key.keysym.sym == SDLK_a; }},
        {"pointer motion", [this] { movePointer(200, 100); }, SDL_MOUSEMOTION,
         [](const SDL_Event& e) { return e.motion.x == 200 && e.motion.y == 100; }},
        {"button press", [this] { button(true); }, SDL_MOUSEBUTTONDOWN,
         [](const SDL_Event& e) { return e.button.button == 1 && e.button.x == 200; }},
        {"button release", [this] { button(false); }, SDL_MOUSEBUTTONUP,
         [](const SDL_Event& e) { return e.button.button == 1; }},
        {"posted event",
         [] {
             SDL_Event event = {};
             event.type = SDL_USEREVENT;
             event.user.code = 99;
             postEvent(&event);
         },
         SDL_USEREVENT, [](const SDL_Event& e) { return e.user.code == 99; }},
        {"window close", [this] { closeWindow(); }, SDL_QUIT,
         [](const SDL_Event&) { return true; }},
    };
    const pid_t mainThread = currentThreadId();
    for (const Injection& injection : injections) {
        bool sawSleep = false;
        Uint32 injectedAt = 0;
        // The injection comes from another thread once this one sleeps in the wait.
        std::thread injector([&] {
            sawSleep = waitUntilThreadSleeps(getpid(), mainThread, 5000);
            injectedAt = SDL_GetTicks();
            injection.inject();
        });
        SDL_Event event = {};
        const bool got = nextOf({injection.type}, &event);
        const Uint32 returnedAt = SDL_GetTicks();
        injector.join();
        ASSERT_TRUE(sawSleep) << injection.name << ": the wait never slept";
        ASSERT_TRUE(got) << injection.name;
        EXPECT_TRUE(injection.good(event)) << injection.name;
        EXPECT_LT(returnedAt - injectedAt, promptMs) << injection.name;
    }
}

TEST_F(EventWaitX11Test, InputKeepsItsOrder) {
    key(XK_a, true);
    key(XK_a, false);
    movePointer(100, 50);
    button(true);
    button(false);
    key(XK_b, true);
    key(XK_b, false);
    closeWindow();
    const std::set<int> watched = {SDL_KEYDOWN, SDL_KEYUP, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP,
                                   SDL_QUIT};
    const std::vector<int> expected = {SDL_KEYDOWN, SDL_KEYUP,   SDL_MOUSEBUTTONDOWN,
                                       SDL_MOUSEBUTTONUP, SDL_KEYDOWN, SDL_KEYUP, SDL_QUIT};
    std::vector<int> types;
    std::vector<int> keys;
    SDL_Event event = {};
    while (types.size() < expected.size() && nextOf(watched, &event)) {
        types.push_back(event.type);
        if (event.type == SDL_KEYDOWN) keys.push_back(event.key.keysym.sym);
    }
    EXPECT_EQ(types, expected);
    EXPECT_EQ(keys, std::vector<int>({SDLK_a, SDLK_b}));
}

// SDL makes its key repeats itself when it is pumped; a wait that slept on regardless would hold
// them back until the next input.
TEST_F(EventWaitX11Test, AHeldKeyRepeatsWhileTheWaitSleeps) {
    // The server's own repeat would wake the wait too; only SDL's is under test.
    XAutoRepeatOff(injector);
    XSync(injector, False);
    SDL_EnableKeyRepeat(100, 30);
    key(XK_a, true);
    int presses = 0;
    SDL_Event event = {};
    const Uint32 end = SDL_GetTicks() + 3000;
    while (presses < 4 && waitForEventUntil(&event, end, eventWaitInput) == eventWaitGotEvent)
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_a) ++presses;
    key(XK_a, false);
    EXPECT_EQ(presses, 4) << "the press and three repeats";
}

TEST_F(EventWaitX11Test, WaitingWithNothingToDoHardlyWakesTheThread) {
    const pid_t mainThread = currentThreadId();
    // What the window's mapping and the pointer brought is taken first.
    SDL_Event event;
    while (waitForEventUntil(&event, SDL_GetTicks() + 300, eventWaitInput) == eventWaitGotEvent) {
    }
    const long before = voluntarySwitches(getpid(), mainThread);
    const Uint32 end = SDL_GetTicks() + 2000;
    while (waitForEventUntil(&event, end, eventWaitInput) == eventWaitGotEvent) {
    }
    const long woken = voluntarySwitches(getpid(), mainThread) - before;
    ASSERT_GE(before, 0);
    // A 10 ms polling wait wakes about 200 times in these two seconds.
    EXPECT_LT(woken, 20);
}

// A joystick's device stands in as a FIFO: SDL reads a real one only when it is pumped and puts
// what it read on its queue, which the FIFO's writer here does by hand, without a wake. Only the
// watched descriptor can end the sleep before its five seconds; a quiet one costs no wake-ups.
class JoystickWaitTest : public EventWaitX11Test {
protected:
    void SetUp() override {
        EventWaitX11Test::SetUp();
        ASSERT_TRUE(dir.ok());
        ASSERT_EQ(mkfifo("js0", 0600), 0);
        reader = open("js0", O_RDONLY | O_NONBLOCK);
        writer = open("js0", O_WRONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        ASSERT_GE(writer, 0);
        char here[512];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        ASSERT_EQ(watchOpenDevices((std::string(here) + "/js").c_str()), 2);
        SDL_Event event;
        while (waitForEventUntil(&event, SDL_GetTicks() + 300, eventWaitInput) == eventWaitGotEvent) {
        }
    }
    void TearDown() override {
        stopWatchingDevices();
        if (reader >= 0) close(reader);
        if (writer >= 0) close(writer);
        EventWaitX11Test::TearDown();
    }

    ScopedTempDir dir;
    int reader = -1;
    int writer = -1;
};

TEST_F(JoystickWaitTest, InputOnAWatchedDeviceWakesTheSleepingWait) {
    const pid_t mainThread = currentThreadId();
    bool sawSleep = false;
    Uint32 movedAt = 0;
    std::thread stick([&] {
        sawSleep = waitUntilThreadSleeps(getpid(), mainThread, 5000);
        movedAt = SDL_GetTicks();
        SDL_Event moved = {};
        moved.type = moved.jaxis.type = SDL_JOYAXISMOTION;
        moved.jaxis.value = 32767;
        SDL_PushEvent(&moved);
        const char byte = 1;
        EXPECT_EQ(write(writer, &byte, 1), 1);
    });
    SDL_Event event = {};
    const bool got = nextOf({SDL_JOYAXISMOTION}, &event);
    const Uint32 returnedAt = SDL_GetTicks();
    stick.join();
    char byte;
    EXPECT_EQ(read(reader, &byte, 1), 1);  // what SDL's pump would have read
    ASSERT_TRUE(sawSleep);
    ASSERT_TRUE(got);
    EXPECT_EQ(event.jaxis.value, 32767);
    EXPECT_LT(returnedAt - movedAt, promptMs);
}

TEST_F(JoystickWaitTest, AQuietWatchedDeviceHardlyWakesTheThread) {
    const pid_t mainThread = currentThreadId();
    const long before = voluntarySwitches(getpid(), mainThread);
    SDL_Event event;
    const Uint32 end = SDL_GetTicks() + 2000;
    while (waitForEventUntil(&event, end, eventWaitInput) == eventWaitGotEvent) {
    }
    const long woken = voluntarySwitches(getpid(), mainThread) - before;
    ASSERT_GE(before, 0);
    EXPECT_LT(woken, 20);
    EXPECT_EQ(watchOpenDevices("/nothing/"), 2) << "a quiet device is kept";
}

// With a display the wait sleeps on the X connection for up to seconds at a time; a deadline
// still ends it on time, and a post at any moment around it still wakes it at once.
TEST_F(EventWaitX11Test, ATimedWaitEndsAtItsDeadlineAndNoPostAroundItIsLost) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    for (const Uint32 wanted : {30u, 250u, 1200u}) {
        const Uint32 start = SDL_GetTicks();
        const Uint32 deadline = start + wanted;
        EventWaitResult result = eventWaitGotEvent;
        // Events of the window's own (focus, expose) may come; the wait goes on to its deadline.
        while ((result = waitForEventUntil(&event, deadline, eventWaitInput)) == eventWaitGotEvent) {
        }
        const Uint32 end = SDL_GetTicks();
        EXPECT_EQ(result, eventWaitTimedOut) << wanted;
        EXPECT_GE(end - start, wanted);
        EXPECT_LE(end - deadline, 100u) << "a wait of " << wanted << " ms ended late";
    }
    const WakeStressResult stress = postAroundWaits(3000, [](SDL_Event* got) {
        return waitForEventUntil(got, SDL_GetTicks() + giveUpMs, eventWaitInput) ==
               eventWaitGotEvent;
    });
    EXPECT_FALSE(stress.lost) << "after " << stress.rounds << " rounds";
    EXPECT_EQ(stress.rounds, 3000);
    EXPECT_LT(stress.slowestMs, promptMs);
}

}  // namespace
