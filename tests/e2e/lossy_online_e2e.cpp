// End-to-end tests of online play over bad links: a host and two joiners, each game in a network
// namespace of its own and a window of its own X server, joined through links that delay every
// packet by 100 +- 30 ms each way and lose a share of them each way, play a whole match to the
// same winner screen. Needs root and iproute2, vde-switch, vde-wirefilter and nftables; skipped
// with the reason without them.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/transport.h"
#include "tests/e2e/NetLinks.h"
#include "tests/e2e/OnlineMachine.h"
#include "tests/e2e/Screens.h"

namespace {

constexpr int linkDelayMs = 100;
constexpr int linkJitterMs = 30;
// Every wait is long: a lost packet costs ENet a resend after a round trip of about 200 ms.
// The game's own bounds, and some: joining, then the match start, which waits for every joiner's
// first commands.
constexpr int joinTimeoutMs = static_cast<int>(netJoinLimitMs) + 10000;
constexpr int matchStartTimeoutMs = static_cast<int>(netFirstCommandsLimitMs) + 15000;
constexpr int matchTimeoutMs = 180000;

struct LinkCase {
    const char* name;
    int lossPercent;
    // The most stalls a minute any machine may show: what the loss two copies of every stream
    // message leave (a tenth of 30 %, a hundredth of 10 %) and the jitter cost, with room (at
    // 15 ticks a second a minute has 900 ticks). With an input delay that does not cover the
    // round trip every machine stalls at 100 to 200 a minute.
    double maxStallsPerMinute;
    // How late, in ticks on average, a machine may play its own keys: the next tick, unless
    // the round trip's estimate passes what playing ahead covers. 30 % loss makes it do so at
    // times (the estimate counts the lost confirmations, more so on a loaded machine): the delay
    // is raised by a tick or two then, still far below lockstep's six or more on this link.
    double maxFeltTicks;
    // A host started with --lockstep: every machine waits for each tick's commands, and its keys
    // wait at least this long for the round trip.
    bool lockstep = false;
    double minFeltTicks = 0;
};

// The stalls a match of this length may show: the rate of the case, and two more, since
// matches are short and a single stall in ten seconds is six a minute.
int stallBound(const LinkCase& link, double matchMs) {
    return static_cast<int>(link.maxStallsPerMinute * matchMs / 60000.0) + 2;
}

// Whether this build, and so the game it drives, runs under AddressSanitizer: several times
// slower, its frames miss the tick pace the stall count measures against, so a stall count says
// nothing about the input delay there. GCC says so with __SANITIZE_ADDRESS__, clang through
// __has_feature.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitizedBuild = true;
#else
constexpr bool sanitizedBuild = false;
#endif
#else
constexpr bool sanitizedBuild = false;
#endif

// The case's name in test listings, in place of its bytes.
void PrintTo(const LinkCase& link, std::ostream* out) { *out << link.name; }

class LossyOnlineTest : public ::testing::TestWithParam<LinkCase> {};

// Stalls a minute between two CLOCK_MONOTONIC times.
double stallsPerMinute(const OnlineMachine& m, double from, double to) {
    return countStalls(m.presentTimes(), from, to, quickTickMs) * 60000.0 / (to - from);
}

// What a machine said at the match's end of how late its own keys were played (ticks, mean),
// and of how many; -1 when it said nothing.
double ownKeyDelayTicks(const std::string& errors, int* keys) {
    const size_t at = errors.rfind("NET : own keys played ");
    double ticks = -1;
    *keys = 0;
    if (at != std::string::npos &&
        std::sscanf(errors.c_str() + at, "NET : own keys played %lf ticks after their tick (%d keys)",
                    &ticks, keys) != 2)
        ticks = -1;
    return ticks;
}

TEST_P(LossyOnlineTest, ThreeMachinesPlayAWholeMatchToTheSameEnd) {
    const std::string missing = missingNetLinksPrerequisite();
    if (!missing.empty()) GTEST_SKIP() << missing;
    const LinkCase link = GetParam();
    NetLinks links("e" + std::to_string(getpid()));
    ASSERT_TRUE(links.up(3, linkDelayMs, linkJitterMs, link.lossPercent));
    OnlineMachine host, joe, kim;
    host.netns = links.netns(0);
    joe.netns = links.netns(1);
    kim.netns = links.netns(2);
    // Every machine's log under its name, for the failure messages.
    const auto logs = [&] {
        return "host:\n" + host.game.errors() + "Joe:\n" + joe.game.errors() + "Kim:\n" +
               kim.game.errors();
    };

    ASSERT_NO_FATAL_FAILURE(host.startHost(
        {{"Hana", 0}, {"remote", remoteDevice}, {"remote", remoteDevice}, {"Cpu", 2}}, "26420",
        "2 3", link.lockstep ? std::vector<std::string>{"--lockstep"} : std::vector<std::string>{}));
    ASSERT_NO_FATAL_FAILURE(joe.start({{"Joe", 0}}, {"--join=192.0.2.1:26420"}));
    ASSERT_TRUE(waitForText(host.game, "NET : Joe (192.0.2.2:", joinTimeoutMs) &&
                waitForText(host.game, "joined in row 2", 100))
        << logs();
    ASSERT_NO_FATAL_FAILURE(kim.start({{"Kim", 0}}, {"--join=192.0.2.1:26420"}));
    ASSERT_TRUE(waitForText(host.game, "NET : Kim (192.0.2.3:", joinTimeoutMs) &&
                waitForText(host.game, "joined in row 3", 100))
        << logs();
    host.game.click(setupScreen::play.x, setupScreen::play.y);
    for (OnlineMachine* m : {&host, &joe, &kim})
        ASSERT_TRUE(waitForMatchScreen(m->game, true, matchStartTimeoutMs)) << logs();
    // The get-ready count shows its numbers a step apart before the first tick: the stalls are
    // counted once every machine's count is over.
    for (OnlineMachine* m : {&host, &joe, &kim})
        ASSERT_TRUE(waitForNoCountdown(m->game)) << logs();
    const double matchSeen = monotonicMs();

    // Everybody steers on their own keyboard now and then, so that commands cross the links
    // all through the match, while the computer players eat their way to six points.
    const char* const keys[] = {"Up", "Left", "Down", "Right"};
    std::vector<OnlineMachine*> playing{&host, &joe, &kim};
    for (int round = 0; !playing.empty() && round * 250 < matchTimeoutMs; ++round) {
        for (size_t k = 0; k < playing.size(); ++k) {
            if (!panelCorner(playing[k]->game.screenshot())) {
                playing.erase(playing.begin() + static_cast<long>(k--));
                continue;
            }
            if (round % 4 == static_cast<int>(k)) playing[k]->game.pressKey(keys[round / 4 % 4]);
        }
        sleepMs(250);
    }
    ASSERT_TRUE(playing.empty()) << "the match did not end within " << matchTimeoutMs / 1000
                                 << " s\n" << logs();
    const double endSeen = monotonicMs();
    sleepMs(300);

    // Under stalls a machine may show two ticks in one frame, so the last frames shown can be
    // of different ticks: the arena the last tick left is compared.
    const std::vector<uint8_t> hostEnd = host.lastArena();
    ASSERT_FALSE(hostEnd.empty()) << host.game.errors();
    const std::string log = host.game.errors();
    EXPECT_TRUE(joe.lastArena() == hostEnd)
        << "Joe's last arena differs from the host's\n" << logs();
    EXPECT_TRUE(kim.lastArena() == hostEnd)
        << "Kim's last arena differs from the host's\n" << logs();
    for (OnlineMachine* m : {&host, &joe, &kim})
        EXPECT_EQ(m->game.errors().find("differ"), std::string::npos) << m->game.errors();
    EXPECT_NE(log.find("hash reports agreed"), std::string::npos) << log;
    EXPECT_EQ(log.find("NET : Joe steered with 0 commands"), std::string::npos) << log;
    EXPECT_EQ(log.find("NET : Kim steered with 0 commands"), std::string::npos) << log;

    // How often each machine's picture held still, bounded where the game runs at its own speed:
    // the bound catches an input delay that never comes down from its start value. A sanitized
    // build still plays the match to the same end above and prints its stall rates below.
    const OnlineMachine* machines[] = {&host, &joe, &kim};
    const char* const names[] = {"host", "Joe", "Kim"};
    for (int k = 0; k < 3 && !sanitizedBuild; ++k) {
        const int stalls = countStalls(machines[k]->presentTimes(), matchSeen, endSeen, quickTickMs);
        EXPECT_LE(stalls, stallBound(link, endSeen - matchSeen))
            << names[k] << " stalled " << stalls << " times in " << (endSeen - matchSeen) / 1000 << " s";
    }
    // Playing ahead, every machine plays its own keys in the tick they were pressed before:
    // nothing waits for the round trip. In lockstep they wait for it (five ticks or more on
    // this link).
    for (int k = 0; k < 3; ++k) {
        int keys = 0;
        const double felt = ownKeyDelayTicks(machines[k]->game.errors(), &keys);
        EXPECT_GT(keys, 0) << names[k] << "\n" << machines[k]->game.errors();
        const std::string errors = machines[k]->game.errors();
        const size_t said = errors.rfind("NET : own keys played ");
        if (said != std::string::npos)
            std::printf("%s: %s\n", names[k], errors.substr(said, errors.find('\n', said) - said).c_str());
        EXPECT_GE(felt, link.minFeltTicks) << names[k] << "\n" << machines[k]->game.errors();
        // A sanitized build runs several times slower: its round trips, and the delay they
        // raise, say nothing of the network.
        if (!sanitizedBuild) {
            EXPECT_LE(felt, link.maxFeltTicks) << names[k] << "'s keys were played " << felt << " ticks late";
        }
    }
    char line[200];
    std::snprintf(line, sizeof line,
                  "%s: match of %.1f s, stalls per minute: host %.1f, Joe %.1f, Kim %.1f",
                  link.name, (endSeen - matchSeen) / 1000, stallsPerMinute(host, matchSeen, endSeen),
                  stallsPerMinute(joe, matchSeen, endSeen), stallsPerMinute(kim, matchSeen, endSeen));
    std::printf("%s\n", line);
    RecordProperty("stalls", line);
}

// 100 +- 30 ms each way on every link; the loss is each way too.
INSTANTIATE_TEST_SUITE_P(Links, LossyOnlineTest,
                         ::testing::Values(LinkCase{"NoLoss", 0, 40, 0},
                                           LinkCase{"TenPercentLoss", 10, 90, 0},
                                           LinkCase{"ThirtyPercentLoss", 30, 150, 3},
                                           LinkCase{"NoLossLockstep", 0, 40, 100, true, 3}),
                         [](const ::testing::TestParamInfo<LinkCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
