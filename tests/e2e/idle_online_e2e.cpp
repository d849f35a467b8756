// End-to-end test of the Online screen at rest: its search for games wakes the game about once a
// second, for the query and the list's refresh, and once the screen is left nothing of it runs.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/OnlineMachine.h"
#include "tests/e2e/Screens.h"
#include "tests/support/ThreadState.h"

namespace {

std::vector<pid_t> threadsOf(pid_t pid) {
    std::vector<pid_t> threads;
    const std::string path = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(path.c_str());
    if (!dir) return threads;
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') threads.push_back(std::atoi(entry->d_name));
    closedir(dir);
    return threads;
}

// Every thread's wake-ups so far, of the threads there are now.
long allWakeUps(pid_t pid) {
    long total = 0;
    for (pid_t tid : threadsOf(pid)) {
        const long woken = voluntarySwitches(pid, tid);
        if (woken > 0) total += woken;
    }
    return total;
}

struct Counts {
    long mainThread;
    long process;
};

Counts wakeUpsOver(pid_t pid, int ms) {
    const long main = voluntarySwitches(pid, pid), all = allWakeUps(pid);
    sleepMs(ms);
    return {voluntarySwitches(pid, pid) - main, allWakeUps(pid) - all};
}

TEST(IdleOnline, TheOnlineScreenWakesOnceASecondAndNothingOfItRunsOnceLeft) {
    OnlineMachine m;
    ASSERT_NO_FATAL_FAILURE(m.start({{"Joe", 0}}, {}));
    ASSERT_TRUE(waitForMainMenu(m.game)) << m.game.errors();
    const pid_t pid = m.game.processId();
    sleepMs(500);
    const size_t menuThreads = threadsOf(pid).size();

    m.game.click(mainMenu::online.x, mainMenu::online.y);
    ASSERT_TRUE(waitForOnlineScreen(m.game)) << m.game.errors();
    sleepMs(500);
    EXPECT_EQ(threadsOf(pid).size(), menuThreads + 1) << "the search runs on a thread of its own";
    const Counts shown = wakeUpsOver(pid, 10000);
    // The list is drawn again every second: ten times, and a few more for SDL's own pumps. A
    // search or a screen that polled every 10 ms would wake a thousand times.
    EXPECT_GE(shown.mainThread, 8);
    EXPECT_LT(shown.mainThread, 40) << m.game.errors();
    EXPECT_LT(shown.process, 80) << m.game.errors();

    m.game.click(onlineScreen::back.x, onlineScreen::back.y);
    ASSERT_TRUE(waitForMainMenu(m.game)) << m.game.errors();
    sleepMs(500);
    EXPECT_EQ(threadsOf(pid).size(), menuThreads) << "the search stops with the screen";
    const Counts left = wakeUpsOver(pid, 10000);
    EXPECT_LT(left.mainThread, 15);
    EXPECT_LT(left.process, 30);
    std::printf(
        "wake-ups in 10 s: Online screen main %ld, all %ld; main menu after it main %ld, "
        "all %ld\n",
        shown.mainThread, shown.process, left.mainThread, left.process);
    m.game.closeWindow();
    EXPECT_EQ(m.game.waitForExit(), 0) << m.game.errors();
}

}  // namespace
