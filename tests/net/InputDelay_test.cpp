// Tests of the input delay: the round-trip estimate it comes from, a host and a joiner on loopback
// playing at a real pace while the joiner answers slowly and then promptly, the delay the joiner
// follows from the bundles, and the most one slow joiner may raise it to.
#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "net/NetClientSession.h"
#include "net/NetHostSession.h"
#include "net/RoundTripEstimate.h"
#include "net/transport.h"

namespace {

constexpr int tickMs = 83;  // the default speed

struct EstimateCase {
    const char* name;
    std::vector<uint32_t> samples;
    int needed;  // ticks of 83 ms
};

TEST(RoundTripEstimateTest, TheDelayCoversTheRoundTripAndItsJitterNotTwiceTheFirstSample) {
    const EstimateCase cases[] = {
        {"nothing measured", {}, 0},
        // 50 ms each way: 100 + 2 x 10 + 10 ms fit in two ticks (half the first sample as the
        // deviation asked for three).
        {"one sample of 100 ms", {100}, 2},
        // 100 ms each way: 200 + 2 x 10 + 10 fit in three (seven with half the sample).
        {"one sample of 200 ms", {200}, 3},
        {"a steady 200 ms", std::vector<uint32_t>(40, 200), 3},
        // 100 +- 30 ms each way: the deviation grows to about 30 ms and takes a tick more.
        {"200 ms +- 30", {170, 230, 170, 230, 170, 230, 170, 230, 170, 230, 170, 230, 170, 230}, 4},
    };
    for (const EstimateCase& c : cases) {
        RoundTripEstimate estimate;
        for (uint32_t sample : c.samples) estimate.addSample(sample);
        EXPECT_EQ(estimate.neededTicks(tickMs), c.needed) << c.name;
        if (!c.samples.empty()) {
            EXPECT_GE(estimate.deviationMs(), RoundTripEstimate::deviationFloorMs) << c.name;
        }
    }
}

// A host and one joiner at a game speed of 25 ticks a second, each playing a tick when its time
// has come and its bundle is here.
class InputDelayTest : public ::testing::Test {
protected:
    static constexpr int speed = 25;
    static constexpr uint32_t pacedTickMs = 1000 / speed;

    void SetUp() override {
        ASSERT_TRUE(host.open(0));
        host.setRemoteSlots(0x02);
        NetMessage::Hello hello;
        hello.name = "Ann";
        hello.snakeFile = "emerald.snk";
        ASSERT_TRUE(joiner.connect("127.0.0.1", host.port(), hello));
        for (int round = 0; round < 5000 && !host.peerInSlot(1); ++round) {
            host.service(1);
            joiner.service(1);
        }
        ASSERT_NE(host.peerInSlot(1), nullptr);
        NetMessage::MatchStart start;
        start.gameSpeed = speed;
        for (int p = 0; p < 2; ++p) {
            NetMessage::MatchPlayer player;
            player.slot = static_cast<uint8_t>(p);
            player.name = p == 0 ? "Host" : "Ann";
            start.players.push_back(player);
        }
        start.theme.fileName = "meadow.thm";
        start.banks.resize(1);
        start.banks[0].fileName = "emerald.snk";
        ASSERT_TRUE(host.startMatch(start));
        NetMessage::MatchStart received;
        for (int round = 0; round < 5000 && !joiner.takeMatchStart(received); ++round) {
            host.service(1);
            joiner.service(1);
        }
        ASSERT_EQ(joiner.state(), NetClientState::playing);
        hostDue = netNowMs();
    }

    // Plays for up to `ms` (until done() holds, when given); the joiner hears the network and
    // plays only every `joinerEveryMs`, as a machine on a slow link would answer. Counts the
    // host's stalls: ticks due for more than half a tick whose bundle was not ready.
    void play(uint32_t ms, uint32_t joinerEveryMs, const std::function<bool()>& done = nullptr) {
        const uint32_t begin = netNowMs();
        uint32_t joinerLast = 0;
        while (netNowMs() - begin < ms && !(done && done())) {
            const uint32_t now = netNowMs();
            host.service(0);
            if (now >= hostDue) {
                NetMessage::TickBundle bundle;
                if (host.nextTick(bundle)) {
                    host.tickPlayed(bundle.tick, 0);
                    hostDue += pacedTickMs;
                    if (hostDue + pacedTickMs < now) hostDue = now;
                    stalled = false;
                } else if (!stalled && now > hostDue + pacedTickMs / 2) {
                    stalled = true;
                    ++stalls;
                }
            }
            if (now - joinerLast >= joinerEveryMs) {
                joinerLast = now;
                joiner.service(0);
                NetMessage::TickBundle bundle;
                while (joiner.nextTick(joinerTick, bundle)) {
                    joiner.tickPlayed(joinerTick, 0);
                    joinerDelay = bundle.inputDelay;
                    ++joinerTick;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The first tick whose commands from the joiner the host lacks, once the host heard all
    // the joiner sent: one past the last tick the joiner sent, delay ticks past its next one.
    uint32_t joinerCommandsHeld() {
        NetRemotePeer remote;
        for (int round = 0; round < 50; ++round) host.service(1);
        EXPECT_TRUE(host.joinerInSlot(1, &remote));
        return remote.commandsHeld;
    }

    NetHostSession host;
    NetClientSession joiner;
    uint32_t hostDue = 0;
    uint32_t joinerTick = 0;
    int joinerDelay = netMinInputDelay;  // of the last bundle the joiner played
    int stalls = 0;
    bool stalled = false;
};

TEST_F(InputDelayTest, TheJoinerFollowsTheDelayUpFromTheBundlesAndItComesDownWhenTheLinkImproves) {
    // A joiner that answers every 150 ms needs about five ticks of 40 ms.
    play(3000, 150);
    const int raised = host.inputDelay();
    ASSERT_GE(raised, 4);
    ASSERT_GT(joinerTick, 20u);
    // The joiner sends with the delay of the bundle it played last, as the host does.
    EXPECT_EQ(joiner.inputDelay(), joinerDelay);
    ASSERT_GE(joinerDelay, 4);
    EXPECT_EQ(joinerCommandsHeld(), joinerTick + static_cast<uint32_t>(joinerDelay) + 1)
        << "the joiner's commands reach delay ticks past the next tick it plays";

    // Now it answers at once: the delay comes down a tick at a time, to the least.
    const uint32_t lowering = netNowMs();
    play(static_cast<uint32_t>(raised) * NetHostSession::delayLowerAfterMs + 4000, 1,
         [&] { return host.inputDelay() == netMinInputDelay && joinerDelay == netMinInputDelay; });
    EXPECT_EQ(host.inputDelay(), netMinInputDelay);
    EXPECT_EQ(joinerDelay, netMinInputDelay);
    EXPECT_GE(netNowMs() - lowering, NetHostSession::delayLowerAfterMs)
        << "a tick at a time, after the link asked for less for a while";
    // And playing on at the lower delay, nobody waits on a prompt link.
    stalls = 0;
    play(2000, 1);
    EXPECT_EQ(stalls, 0);
    EXPECT_EQ(joinerCommandsHeld(), joinerTick + static_cast<uint32_t>(netMinInputDelay) + 1);
}

TEST_F(InputDelayTest, OneSlowJoinerRaisesTheDelayNoFurtherThanTheCap) {
    // Answering every 1.2 s would need 32 ticks of 40 ms; the cap allows 600 ms.
    const int cap = static_cast<int>((NetHostSession::joinerDelayCapMs + pacedTickMs - 1) / pacedTickMs);
    int highest = 0;
    play(7000, 1200, [&] {
        highest = std::max(highest, host.inputDelay());
        return false;
    });
    EXPECT_GE(highest, cap - 1) << "the slow joiner did raise it";
    EXPECT_LE(highest, cap);
}

}  // namespace
