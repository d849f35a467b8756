// End-to-end test of the Online screen at rest: its search for games wakes the game about once a
// second, for the query and the list's refresh, and once the screen is left nothing of it runs.
#include <dirent.h>
#include <unistd.h>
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

// A network namespace with only loopback in it, for the test's game alone: the games other tests
// host on this machine's loopback at the same time would be found, and a game found is shown
// anew every second (its round trip changes), which is no screen at rest. Without root there is
// no such namespace and the game shares the machine's network.
class PrivateNetwork {
public:
    PrivateNetwork() {
        if (geteuid() != 0) return;
        const std::string name = "tvidle" + std::to_string(getpid());
        if (std::system(("ip netns add " + name + " && ip netns exec " + name +
                         " ip link set lo up").c_str()) == 0)
            name_ = name;
    }
    ~PrivateNetwork() {
        if (!name_.empty()) std::system(("ip netns del " + name_).c_str());
    }
    const std::string& name() const { return name_; }

private:
    std::string name_;  // empty: none made
};

TEST(IdleOnline, TheOnlineScreenWakesOnceASecondAndNothingOfItRunsOnceLeft) {
    PrivateNetwork network;
    OnlineMachine m;
    m.netns = network.name();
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
