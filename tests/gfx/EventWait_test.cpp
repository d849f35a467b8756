// Tests of the event wait without a display descriptor (the dummy driver): queued events in
// order, deadlines, a stopped queue, the wake from another thread, and the watched devices. The wait on a real X
// connection is tested end to end (tests/e2e/eventwait_e2e.cpp).
#include "gfx/EventWait.h"

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ScopedTempDir.h"
#include "tests/support/ThreadState.h"
#include "tests/support/WakeStress.h"

namespace {

// Far enough that a wait which missed its wake would end here and fail every bound below.
constexpr Uint32 farAwayMs = 10000;
// A woken wait returns in well under a millisecond; this leaves room for a busy machine.
constexpr Uint32 promptMs = 500;

SDL_Event userEvent(int code) {
    SDL_Event event = {};
    event.type = SDL_USEREVENT;
    event.user.code = code;
    return event;
}

SDL_Event keyEvent(SDLKey symbol) {
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = symbol;
    return event;
}

class EventWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_Event left;
        while (SDL_PollEvent(&left)) {
        }
    }
    void TearDown() override { SDL_Quit(); }

    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 0); }
};

struct WaitKind {
    const char* name;
    // Waits once; true with an event.
    std::function<bool(SDL_Event*)> wait;
};

const std::vector<WaitKind>& waitKinds() {
    static const std::vector<WaitKind> kinds = {
        {"waitForEvent", [](SDL_Event* e) { return waitForEvent(e); }},
        {"until, posted only",
         [](SDL_Event* e) {
             return waitForEventUntil(e, SDL_GetTicks() + farAwayMs, eventWaitPosted) ==
                    eventWaitGotEvent;
         }},
        {"until, with input",
         [](SDL_Event* e) {
             return waitForEventUntil(e, SDL_GetTicks() + farAwayMs, eventWaitInput) ==
                    eventWaitGotEvent;
         }},
    };
    return kinds;
}

TEST_F(EventWaitTest, QueuedEventsComeAtOnceInTheirOrder) {
    for (const WaitKind& kind : waitKinds()) {
        const std::vector<SDL_Event> sent = {keyEvent(SDLK_a), userEvent(7), keyEvent(SDLK_b)};
        for (const SDL_Event& event : sent) push(event);
        const Uint32 start = SDL_GetTicks();
        for (const SDL_Event& expected : sent) {
            SDL_Event got = {};
            ASSERT_TRUE(kind.wait(&got)) << kind.name;
            EXPECT_EQ(got.type, expected.type) << kind.name;
            if (got.type == SDL_KEYDOWN) {
                EXPECT_EQ(got.key.keysym.sym, expected.key.keysym.sym) << kind.name;
            } else {
                EXPECT_EQ(got.user.code, expected.user.code) << kind.name;
            }
        }
        EXPECT_LT(SDL_GetTicks() - start, promptMs) << kind.name;
    }
}

TEST_F(EventWaitTest, EventsQueuedWhenTheDeadlineHasPassedStillComeFirst) {
    push(keyEvent(SDLK_q));
    push(userEvent(1));
    const Uint32 past = SDL_GetTicks() - 1;
    SDL_Event got = {};
    ASSERT_EQ(waitForEventUntil(&got, past, eventWaitPosted), eventWaitGotEvent);
    EXPECT_EQ(got.type, SDL_KEYDOWN);
    ASSERT_EQ(waitForEventUntil(&got, past, eventWaitInput), eventWaitGotEvent);
    EXPECT_EQ(got.type, SDL_USEREVENT);
    for (EventWaitSources sources : {eventWaitPosted, eventWaitInput})
        EXPECT_EQ(waitForEventUntil(&got, past, sources), eventWaitTimedOut) << sources;
}

TEST_F(EventWaitTest, WithoutEventsTheDeadlineIsKeptEvenAfterAStrayWake) {
    for (EventWaitSources sources : {eventWaitPosted, eventWaitInput}) {
        wakeEventWait();  // nobody was waiting: the next wait must not end on it
        const Uint32 start = SDL_GetTicks();
        SDL_Event got = {};
        EXPECT_EQ(waitForEventUntil(&got, start + 80, sources), eventWaitTimedOut) << sources;
        EXPECT_GE(SDL_GetTicks() - start, 80u) << sources;
    }
}

TEST_F(EventWaitTest, AStoppedQueueFailsAndATimedWaitStillKeepsItsPace) {
    SDL_Quit();
    SDL_Event event = userEvent(1);
    EXPECT_FALSE(postEvent(&event));
    EXPECT_FALSE(waitForEvent(&event));
    for (EventWaitSources sources : {eventWaitPosted, eventWaitInput}) {
        const Uint32 start = SDL_GetTicks();
        EXPECT_EQ(waitForEventUntil(&event, start + 50, sources), eventWaitFailed) << sources;
        // A match loop on a failing queue must still sleep between its ticks, not spin.
        EXPECT_GE(SDL_GetTicks() - start, 50u) << sources;
    }
}

TEST_F(EventWaitTest, AnEventPostedFromAnotherThreadWakesTheSleepingWait) {
    const pid_t mainThread = currentThreadId();
    for (const WaitKind& kind : waitKinds()) {
        bool sawSleep = false;
        Uint32 postedAt = 0;
        std::thread poster([&] {
            sawSleep = waitUntilThreadSleeps(getpid(), mainThread, 5000);
            postedAt = SDL_GetTicks();
            SDL_Event event = userEvent(42);
            postEvent(&event);
        });
        SDL_Event got = {};
        const bool woke = kind.wait(&got);
        const Uint32 returnedAt = SDL_GetTicks();
        poster.join();
        ASSERT_TRUE(sawSleep) << kind.name << ": the wait never slept";
        ASSERT_TRUE(woke) << kind.name;
        EXPECT_EQ(got.type, SDL_USEREVENT) << kind.name;
        EXPECT_EQ(got.user.code, 42) << kind.name;
        EXPECT_LT(returnedAt - postedAt, promptMs) << kind.name;
    }
}

// The descriptors open on files under a path are found once each; a later call adds those under
// another path, and forgetting drops them all.
TEST_F(EventWaitTest, TheDescriptorsOpenUnderAPathAreWatchedOnce) {
    ScopedTempDir dir;
    ASSERT_TRUE(dir.ok());
    char here[512];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    const std::string base = here;
    ASSERT_EQ(mkdir("input", 0700), 0);
    ASSERT_EQ(mkdir("other", 0700), 0);
    std::vector<int> descriptors;
    for (const char* name : {"input/event0", "input/event1", "other/js0", "inputs"}) {
        std::FILE* file = std::fopen(name, "w");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
        descriptors.push_back(open(name, O_RDONLY));
        ASSERT_GE(descriptors.back(), 0);
    }
    EXPECT_EQ(watchOpenDevices((base + "/input/").c_str()), 2);
    EXPECT_EQ(watchOpenDevices((base + "/input/").c_str()), 2);
    EXPECT_EQ(watchOpenDevices((base + "/other/js").c_str()), 3);
    stopWatchingDevices();
    EXPECT_EQ(watchOpenDevices((base + "/nothing/").c_str()), 0);
    for (int descriptor : descriptors) close(descriptor);
}

// Input on a watched descriptor that nothing reads would wake every wait at once, for ever: after
// a burst of wakes without an event the descriptors are given up and the wait sleeps again.
TEST_F(EventWaitTest, AWatchedDeviceWhoseInputIsNeverReadIsGivenUp) {
    ScopedTempDir dir;
    ASSERT_TRUE(dir.ok());
    ASSERT_EQ(mkfifo("js0", 0600), 0);
    const int reader = open("js0", O_RDONLY | O_NONBLOCK);
    const int writer = open("js0", O_WRONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_GE(writer, 0);
    char here[512];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(watchOpenDevices((std::string(here) + "/js").c_str()), 2);
    const char byte = 1;
    ASSERT_EQ(write(writer, &byte, 1), 1);
    SDL_Event event;
    EXPECT_EQ(waitForEventUntil(&event, SDL_GetTicks() + 1500, eventWaitInput), eventWaitTimedOut);
    EXPECT_EQ(watchOpenDevices("/nothing/"), 0);
    stopWatchingDevices();
    close(reader);
    close(writer);
}

// Posts from another thread at every moment around the wait: before it looks at the queue,
// between that look and its sleep, during the sleep. None may be lost: its wait would sleep to
// the deadline (two seconds here) before it looked again.
TEST_F(EventWaitTest, APostAtAnyMomentAroundTheWaitIsNeverLost) {
    for (const EventWaitSources sources : {eventWaitPosted, eventWaitInput}) {
        const WakeStressResult result = postAroundWaits(20000, [sources](SDL_Event* event) {
            return waitForEventUntil(event, SDL_GetTicks() + 2000, sources) == eventWaitGotEvent;
        });
        EXPECT_FALSE(result.lost) << sources << ": a post was lost after " << result.rounds
                                  << " rounds";
        EXPECT_EQ(result.rounds, 20000) << sources;
        EXPECT_LT(result.slowestMs, promptMs) << sources;
    }
}

}  // namespace
