// End-to-end test of the game at rest: the main menu left alone, with the music playing, barely
// wakes the main thread, and the whole process wakes little more than its audio device.
#include <chrono>
#include <cstdio>
#include <thread>

#include <gtest/gtest.h>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/Screens.h"
#include "tests/e2e/XvfbServer.h"
#include "tests/support/ThreadState.h"

namespace {

TEST(IdleGame, TheMainMenuLeftAloneBarelyWakesTheMainThread) {
    XvfbServer x;
    ASSERT_TRUE(x.start(24));
    GameDirectory dir;
    GameProcess game;
    // The disk audio device paced like a real one, so tracks last as long as they do on a sound
    // card. What libX11 keeps at exit is not the game's leak.
    ASSERT_TRUE(game.start(dir.path(), x.display(), {},
                           {"SDL_DISKAUDIODELAY=93", "ASAN_OPTIONS=detect_leaks=0"}));
    ASSERT_TRUE(game.waitForWindow()) << game.errors();
    ASSERT_TRUE(waitForMainMenu(game)) << game.errors();
    const pid_t pid = game.processId();
    const long before = voluntarySwitches(pid, pid);
    const long processBefore = processVoluntarySwitches(pid);
    ASSERT_GE(before, 0);
    ASSERT_GE(processBefore, 0);
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const long woken = voluntarySwitches(pid, pid) - before;
    const long processWoken = processVoluntarySwitches(pid) - processBefore;
    // A wait that polls every 10 ms wakes about 1000 times in these ten seconds.
    EXPECT_LT(woken, 200);
    // Every thread: the audio device's, which wakes for each of its buffers (about 11 a second
    // at this pace), and any other a library starts, besides the main thread.
    EXPECT_LT(processWoken, 200);
    std::printf("wake-ups in 10 s: %ld, the main thread %ld\n", processWoken, woken);
    EXPECT_NE(game.output().find("ZIK : Playing ["), std::string::npos) << game.output();
    game.closeWindow();
    EXPECT_EQ(game.waitForExit(), 0) << game.errors();
}

}  // namespace
