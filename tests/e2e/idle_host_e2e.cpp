// End-to-end test of a hosting game at rest: the setup screen left alone sleeps until a joiner
// comes, and the joiner then shows in its row without any input on the host.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/OnlineMachine.h"
#include "tests/support/ThreadState.h"

namespace {

// The name box of the second setup row.
constexpr int nameLeft = 390, nameTop = 163, nameWidth = 200, nameHeight = 22;

int changedNamePixels(const Screenshot& before, const Screenshot& after) {
    int changed = 0;
    for (int y = nameTop; y < nameTop + nameHeight; ++y)
        for (int x = nameLeft; x < nameLeft + nameWidth; ++x)
            changed += before.at(x, y).r != after.at(x, y).r || before.at(x, y).g != after.at(x, y).g;
    return changed;
}

// The wake-ups of every thread of process pid over the next ten seconds.
long wakeUpsInTenSeconds(pid_t pid) {
    const long before = processVoluntarySwitches(pid);
    sleepMs(10000);
    const long after = processVoluntarySwitches(pid);
    return before < 0 || after < 0 ? -1 : after - before;
}

TEST(IdleHost, TheSetupScreenSleepsUntilAJoinerComesAndThenShowsThem) {
    const std::string port = std::to_string(freePort());
    OnlineMachine host;
    ASSERT_NO_FATAL_FAILURE(host.startHost({{"Hana", 0}, {"remote", remoteDevice}}, port, "2"));
    sleepMs(500);
    const pid_t pid = host.game.processId();
    const long before = voluntarySwitches(pid, pid);
    const long processBefore = processVoluntarySwitches(pid);
    ASSERT_GE(before, 0);
    ASSERT_GE(processBefore, 0);
    sleepMs(10000);
    const long woken = voluntarySwitches(pid, pid) - before;
    const long processWoken = processVoluntarySwitches(pid) - processBefore;
    // A screen that looks at the session four times a second wakes at least 40 times in these
    // ten seconds; one that sleeps until a change wakes for SDL's five-second pump alone.
    EXPECT_LT(woken, 15);
    // With nobody joined the network thread wakes about once a second; on a 50 ms beat it
    // would wake 200 times.
    EXPECT_LT(processWoken, 30) << "the main thread woke " << woken << " times";

    const Screenshot alone = host.game.screenshot();
    OnlineMachine joe;
    ASSERT_NO_FATAL_FAILURE(joe.start({{"Joe", 0}}, {"--join=127.0.0.1:" + port}));
    ASSERT_TRUE(waitForText(host.game, "joined in row 2", 10000)) << host.game.errors();
    int changed = 0;
    for (int waited = 0; waited < 5000 && changed == 0; waited += 100) {
        sleepMs(100);
        changed = changedNamePixels(alone, host.game.screenshot());
    }
    EXPECT_GT(changed, 0) << "the host's row does not show the joiner";

    // A joiner waiting for the match and its host: each side sends a keep-alive every half
    // second and hears the other's, about four wake-ups a second. The joiner's waiting screen
    // once looked at the session ten times a second and both threads woke twenty.
    const long joinerWoken = wakeUpsInTenSeconds(joe.game.processId());
    EXPECT_GE(joinerWoken, 0);
    EXPECT_LT(joinerWoken, 80);
    const long hostWoken = wakeUpsInTenSeconds(pid);
    EXPECT_GE(hostWoken, 0);
    EXPECT_LT(hostWoken, 80);
    std::printf("wake-ups in 10 s: host alone %ld (main thread %ld), joiner waiting %ld, its host %ld\n",
                processWoken, woken, joinerWoken, hostWoken);
    // Still joined: the keep-alives kept the link.
    EXPECT_EQ(joe.game.errors().find("does not answer"), std::string::npos) << joe.game.errors();
    host.game.closeWindow();
    EXPECT_EQ(host.game.waitForExit(), 0) << host.game.errors();
}

}  // namespace
