// Tests of the key gate and the fresh-press wait: held keys, their repeats and releases, input
// queued before a screen appeared, and close requests.
#include "ui/KeyGate.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/JoystickEvents.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/FreshPress.h"

namespace {

SDL_Event keyUpEvent(SDLKey symbol) {
    SDL_Event event = keyDownEvent(symbol);
    event.type = event.key.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    return event;
}

TEST(KeyGate, HeldKeysCountOnlyAfterTheirRelease) {
    Uint8 keys[SDLK_LAST] = {};
    keys[SDLK_RETURN] = 1;
    keys[SDLK_a] = 1;
    KeyGate gate;
    EXPECT_TRUE(gate.passes(keyDownEvent(SDLK_RETURN)));  // never armed: everything passes
    gate.arm(keys, SDLK_LAST);
    EXPECT_TRUE(gate.armed());
    struct Step {
        SDL_Event event;
        bool passes;
        const char* what;
    };
    const Step steps[] = {
        {keyDownEvent(SDLK_RETURN), false, "a repeat of the held key"},
        {keyDownEvent(SDLK_b), true, "a key pressed after arming"},
        {buttonEvent(true, 5, 5), true, "a mouse button"},
        {keyUpEvent(SDLK_RETURN), false, "the held key's release"},
        {keyDownEvent(SDLK_RETURN), true, "the key pressed again"},
        {keyUpEvent(SDLK_RETURN), true, "that press's release"},
        {keyDownEvent(SDLK_a), false, "the other held key"},
    };
    Uint32 now = 1000;
    for (const Step& s : steps) {
        EXPECT_EQ(gate.passes(s.event, now), s.passes) << s.what;
        now += KeyGate::autoRepeatPairMs;
    }
    EXPECT_TRUE(gate.armed());
    EXPECT_FALSE(gate.passes(keyUpEvent(SDLK_a), now));
    EXPECT_FALSE(gate.armed());
    EXPECT_TRUE(gate.passes(keyDownEvent(SDLK_a), now + KeyGate::autoRepeatPairMs));
    // Arming again forgets what was held before.
    gate.arm(nullptr, 0);
    EXPECT_FALSE(gate.armed());
}

// A release and a press of the held key at nearly the same moment are the X server's repeat
// that slipped through SDL: the key is still held. Released for longer, it counts again.
TEST(KeyGate, AReleaseAndPressPairOfTheServersRepeatKeepsTheKeyHeld) {
    Uint8 keys[SDLK_LAST] = {};
    keys[SDLK_RETURN] = 1;
    KeyGate gate;
    gate.arm(keys, SDLK_LAST);
    struct Step {
        SDL_Event event;
        Uint32 at;
        bool passes;
        bool armed;
    };
    const Uint32 pair = KeyGate::autoRepeatPairMs;
    const Step steps[] = {
        {keyUpEvent(SDLK_RETURN), 1000, false, false},
        {keyDownEvent(SDLK_RETURN), 1000, false, true},  // the same moment
        {keyDownEvent(SDLK_RETURN), 1040, false, true},  // a repeat
        {keyUpEvent(SDLK_RETURN), 1080, false, false},
        {keyDownEvent(SDLK_RETURN), 1080 + pair - 1, false, true},
        {keyUpEvent(SDLK_RETURN), 2000, false, false},
        {keyDownEvent(SDLK_RETURN), 2000 + pair, true, false},  // the player's own press
        {keyDownEvent(SDLK_RETURN), 2000 + pair + 1, true, false},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(gate.passes(s.event, s.at), s.passes) << s.at;
        EXPECT_EQ(gate.armed(), s.armed) << s.at;
    }
}

class FreshPressTest : public UiTest {
protected:
    void TearDown() override {
        FreshPress::afterShown = nullptr;
        SDL_GetKeyState(nullptr)[SDLK_RETURN] = 0;
        UiTest::TearDown();
    }
    static void push(const SDL_Event& event) {
        SDL_Event copy = event;
        SDL_PushEvent(&copy);
    }
    static std::vector<SDL_Event> left() {
        std::vector<SDL_Event> events;
        SDL_Event event;
        while (SDL_PollEvent(&event)) events.push_back(event);
        return events;
    }
    // Whether a wait for `key` ended at the press it should have, leaving only `next` queued.
    static ::testing::AssertionResult waitsLeaving(SDLKey key, SDLKey next) {
        FreshPress press;
        if (!press.wait(key, false)) return ::testing::AssertionFailure() << "the wait failed";
        std::vector<SDL_Event> rest = left();
        if (rest.size() == 1 && rest[0].type == SDL_KEYDOWN && rest[0].key.keysym.sym == next)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << rest.size() << " events left";
    }
};

// Return held as the screen appears (SDL's own key state says so) repeats and is released: none
// of that goes on, and neither does what was queued before; the first fresh press does, and what
// follows it stays queued. (When a released key counts again is the gate's own test above.)
TEST_F(FreshPressTest, AKeyHeldWhenTheScreenAppearedDoesNotGoOn) {
    SDL_GetKeyState(nullptr)[SDLK_RETURN] = 1;
    push(keyDownEvent(SDLK_x));  // queued before the screen appeared
    FreshPress::afterShown = [] {
        push(keyDownEvent(SDLK_RETURN));
        push(keyDownEvent(SDLK_RETURN));
        push(buttonEvent(false, 5, 5));  // a button released is no press
        push(keyUpEvent(SDLK_RETURN));
        push(keyDownEvent(SDLK_x));
        push(keyDownEvent(SDLK_y));
    };
    EXPECT_TRUE(waitsLeaving(SDLK_UNKNOWN, SDLK_y));
}

TEST_F(FreshPressTest, AnyKeyOrAButtonCanGoOn) {
    SDL_GetKeyState(nullptr)[SDLK_RETURN] = 1;
    FreshPress::afterShown = [] {
        push(keyDownEvent(SDLK_RETURN));
        push(keyDownEvent(SDLK_SPACE));
        push(keyDownEvent(SDLK_z));
    };
    EXPECT_TRUE(waitsLeaving(SDLK_UNKNOWN, SDLK_z));
}

// A click goes on at its release, so no release is left for the screen below; a release whose
// press came before the screen appeared is no click.
TEST_F(FreshPressTest, AClickGoesOnAtItsReleaseAndLeavesNothing) {
    push(buttonEvent(true, 5, 5));  // pressed before the screen appeared
    FreshPress::afterShown = [] {
        push(buttonEvent(false, 5, 5));
        push(buttonEvent(true, 600, 400));
        push(keyDownEvent(SDLK_a));  // not the key this screen waits for
        push(buttonEvent(false, 600, 400));
        push(keyDownEvent(SDLK_b));
    };
    EXPECT_TRUE(waitsLeaving(SDLK_RETURN, SDLK_b));
}

// A close request is kept for the main loop, whether it came before the screen or during it,
// or passed over where the screen ignores it.
TEST_F(FreshPressTest, ACloseRequestIsKeptOrIgnored) {
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    for (bool before : {true, false}) {
        if (before) push(quit);
        void (*pushQuit)() = [] {
            SDL_Event request = {};
            request.type = SDL_QUIT;
            SDL_PushEvent(&request);
        };
        FreshPress::afterShown = before ? nullptr : pushQuit;
        FreshPress press;
        EXPECT_FALSE(press.wait(SDLK_RETURN, true)) << before;
        std::vector<SDL_Event> rest = left();
        ASSERT_EQ(rest.size(), 1u) << before;
        EXPECT_EQ(rest[0].type, SDL_QUIT) << before;
    }
    FreshPress::afterShown = [] {
        SDL_Event request = {};
        request.type = SDL_QUIT;
        SDL_PushEvent(&request);
        push(keyDownEvent(SDLK_RETURN));
    };
    FreshPress winner;
    EXPECT_TRUE(winner.wait(SDLK_RETURN, false));
    EXPECT_TRUE(left().empty());
}

// A joystick's first and second buttons go on whatever key the screen waits for; its stick, its
// hat, its further buttons and its releases do not.
TEST_F(FreshPressTest, TheFirstTwoJoystickButtonsGoOn) {
    for (int button : {0, 1}) {
        static int pressed;
        pressed = button;
        FreshPress::afterShown = [] {
            push(joyAxisEvent(1, 32767));
            push(joyHatEvent(SDL_HAT_DOWN));
            push(joyButtonEvent(2));
            push(joyButtonEvent(pressed, false));
            push(joyButtonEvent(pressed));
            push(keyDownEvent(SDLK_z));
        };
        // The winner screen waits for Return, a notice box for any key.
        for (SDLKey key : {SDLK_RETURN, SDLK_UNKNOWN})
            EXPECT_TRUE(waitsLeaving(key, SDLK_z)) << button << " " << key;
    }
}

}  // namespace
