// Tests of late commands: the relay's window ahead, a player passed over and its late commands
// played once at the next open tick, the host's waiting budget over a window of ticks, a joiner
// that trickles its commands and is handed to the computer while the others play on, and a
// joiner that did not run for a while and says so.
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "net/LockstepRelay.h"
#include "net/NetClientSession.h"
#include "net/NetHostSession.h"
#include "net/WaitBudget.h"
#include "net/transport.h"

namespace {

NetTickCommands commandsOf(std::vector<int> list) {
    NetTickCommands tick;
    for (int command : list) tick.commands[tick.count++] = static_cast<uint8_t>(command);
    return tick;
}

std::vector<int> listOf(const NetTickCommands& tick) {
    return std::vector<int>(tick.commands, tick.commands + tick.count);
}

TEST(LockstepRelayWindowTest, ACommandExactlyOneWindowAheadIsRefused) {
    LockstepRelay relay;
    relay.start(1, 0, 2);
    NetMessage::TickBundle bundle;
    for (int t = 0; t < 5; ++t) {
        if (t >= 2) {
            ASSERT_TRUE(relay.addCommands(0, static_cast<uint32_t>(t), commandsOf({})));
        }
        ASSERT_TRUE(relay.nextBundle(bundle));
    }
    const uint32_t next = relay.nextTick();
    EXPECT_FALSE(relay.addCommands(0, next + LockstepRelay::window, commandsOf({1})));
    EXPECT_TRUE(relay.addCommands(0, next + LockstepRelay::window - 1, commandsOf({1})));
    // The slot a tick one window ahead would share is the next tick's: it is still open.
    EXPECT_FALSE(relay.hasCommands(0, next));
}

TEST(LockstepRelayWindowTest, APassedOverPlayersLateCommandsArePlayedOnceAtTheNextOpenTick) {
    LockstepRelay relay;
    relay.start(2, 0, 2);
    NetMessage::TickBundle bundle;
    ASSERT_TRUE(relay.nextBundle(bundle));
    ASSERT_TRUE(relay.nextBundle(bundle));
    ASSERT_TRUE(relay.addCommands(0, 2, commandsOf({1})));
    EXPECT_FALSE(relay.nextBundle(bundle)) << "player 1 is waited for";
    ASSERT_TRUE(relay.nextBundle(bundle, 0x02)) << "unless it is passed over";
    EXPECT_EQ(bundle.tick, 2u);
    EXPECT_EQ(listOf(bundle.commands[0]), std::vector<int>({1}));
    EXPECT_EQ(bundle.commands[1].count, 0);
    EXPECT_FALSE(relay.hasCommands(1, 2)) << "still owed: the joiner must send it again";
    EXPECT_EQ(relay.ticksOwed(1), 1u);

    // Ticks 3 and 4 go out without player 1 too; its commands then come in tick order.
    for (uint32_t t = 3; t <= 4; ++t) {
        ASSERT_TRUE(relay.addCommands(0, t, commandsOf({})));
        ASSERT_TRUE(relay.nextBundle(bundle, 0x02));
    }
    EXPECT_EQ(relay.ticksOwed(1), 3u);
    EXPECT_FALSE(relay.addCommands(1, 3, commandsOf({4}))) << "tick 2 is owed first";
    EXPECT_TRUE(relay.addCommands(1, 2, commandsOf({2, 3})));
    EXPECT_FALSE(relay.addCommands(1, 2, commandsOf({2, 3}))) << "a second copy";
    EXPECT_TRUE(relay.hasCommands(1, 2));
    EXPECT_TRUE(relay.addCommands(1, 3, commandsOf({4})));
    EXPECT_TRUE(relay.addCommands(1, 4, commandsOf({})));
    EXPECT_TRUE(relay.addCommands(1, 5, commandsOf({5})));
    EXPECT_EQ(relay.ticksOwed(1), 0u);
    ASSERT_TRUE(relay.addCommands(0, 5, commandsOf({6})));
    // The late ones first, then the tick's own; played once, at tick 5.
    ASSERT_TRUE(relay.nextBundle(bundle));
    EXPECT_EQ(bundle.tick, 5u);
    EXPECT_EQ(listOf(bundle.commands[1]), std::vector<int>({2, 3, 4, 5}));
    EXPECT_EQ(listOf(bundle.commands[0]), std::vector<int>({6}));
    ASSERT_TRUE(relay.addCommands(0, 6, commandsOf({})));
    ASSERT_TRUE(relay.addCommands(1, 6, commandsOf({})));
    ASSERT_TRUE(relay.nextBundle(bundle));
    EXPECT_EQ(bundle.commands[1].count, 0) << "nothing played twice";
}

TEST(WaitBudgetTest, WaitsAddUpOverTheWindowAndLeaveItWithTheirTick) {
    WaitBudget budget;
    budget.reset(10, 2000);
    // Short waits at many ticks spend it as surely as one long one.
    for (int t = 0; t < 9; ++t) {
        budget.charge(1, 250);
        EXPECT_FALSE(budget.spent(0));
        budget.tickMade();
    }
    EXPECT_TRUE(budget.spent(1));
    EXPECT_EQ(budget.waitedMs(1), 2250u);
    EXPECT_FALSE(budget.spent(0)) << "each player has its own";
    // Once the waiting ticks leave the window, the budget is back.
    budget.tickMade();
    budget.tickMade();
    EXPECT_EQ(budget.waitedMs(1), 1750u);
    EXPECT_FALSE(budget.spent(1));
}

// A host, Ann and Bob on loopback at 25 ticks a second, each playing when its time has come.
class LateJoinerTest : public ::testing::Test {
protected:
    static constexpr uint32_t tickMs = 40;

    void SetUp() override {
        ASSERT_TRUE(host.open(0));
        host.setRemoteSlots(0x06);
        join(ann, "Ann", 1);
        join(bob, "Bob", 2);
        NetMessage::MatchStart start;
        start.gameSpeed = 1000 / tickMs;
        for (int p = 0; p < 3; ++p) {
            NetMessage::MatchPlayer player;
            player.slot = static_cast<uint8_t>(p);
            player.name = p == 0 ? "Host" : p == 1 ? "Ann" : "Bob";
            start.players.push_back(player);
        }
        start.theme.fileName = "meadow.thm";
        start.banks.resize(1);
        start.banks[0].fileName = "emerald.snk";
        ASSERT_TRUE(host.startMatch(start));
        NetMessage::MatchStart received;
        bool annStarted = false, bobStarted = false;
        for (int round = 0; round < 5000 && !(annStarted && bobStarted); ++round) {
            host.service(1);
            ann.service(0);
            bob.service(0);
            annStarted = annStarted || ann.takeMatchStart(received);
            bobStarted = bobStarted || bob.takeMatchStart(received);
        }
        ASSERT_TRUE(annStarted && bobStarted);
        hostDue = netNowMs();
    }

    void join(NetClientSession& joiner, const char* name, int slot) {
        NetMessage::Hello hello;
        hello.name = name;
        hello.snakeFile = "emerald.snk";
        ASSERT_TRUE(joiner.connect("127.0.0.1", host.port(), hello));
        for (int round = 0; round < 5000 && !host.peerInSlot(slot); ++round) {
            host.service(1);
            joiner.service(1);
        }
        ASSERT_NE(host.peerInSlot(slot), nullptr);
    }

    // Plays every tick of a joiner whose bundle is here (at most one when one is given).
    static void playJoiner(NetClientSession& joiner, uint32_t& tick, bool justOne) {
        NetMessage::TickBundle bundle;
        while (joiner.nextTick(tick, bundle)) {
            joiner.tickPlayed(tick++, 0);
            if (justOne) return;
        }
    }

    // Plays for `ms` or until done(). Ann is serviced all the time (her keep-alives go out) but
    // plays only one tick every annEveryMs, when given; annService false stops her altogether.
    void play(uint32_t ms, uint32_t annEveryMs, bool annService, const std::function<bool()>& done) {
        const uint32_t begin = netNowMs();
        uint32_t annLast = begin;
        while (netNowMs() - begin < ms && !done()) {
            const uint32_t now = netNowMs();
            host.service(0);
            NetMessage::TickBundle bundle;
            if (now >= hostDue && host.nextTick(bundle)) {
                host.tickPlayed(bundle.tick, 0);
                hostDue += tickMs;
                if (hostDue + tickMs < now) hostDue = now;
            }
            bob.service(0);
            playJoiner(bob, bobTick, false);
            if (annService) {
                ann.service(0);
                if (annEveryMs == 0 || now - annLast >= annEveryMs) {
                    annLast = now;
                    playJoiner(ann, annTick, annEveryMs != 0);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    NetHostSession host;
    NetClientSession ann, bob;
    uint32_t hostDue = 0;
    uint32_t annTick = 0, bobTick = 0;
};

TEST_F(LateJoinerTest, AJoinerThatTricklesItsCommandsCostsOnlyItself) {
    play(1000, 0, true, [] { return false; });
    const uint32_t before = bobTick;
    ASSERT_GT(before, 15u);
    // Ann now plays one tick every 3 s, keep-alives between: the host waits for her at most
    // its budget, then plays on without waiting, tells her, and once her commands are the
    // silence limit behind, the computer steers her snake.
    const uint32_t trickleFrom = netNowMs();
    play(20000, 3000, true, [&] { return ann.state() == NetClientState::failed; });
    const uint32_t took = netNowMs() - trickleFrom;
    EXPECT_EQ(ann.state(), NetClientState::failed);
    EXPECT_EQ(ann.failure(), NetFailure::tooLate);
    EXPECT_GE(ann.lateNotices(), 1u);
    EXPECT_LT(took, NetHostSession::waitBudgetMs + netSilenceLimitMs + 3000);
    // Bob played at nearly the full pace all along, but for the budget.
    const uint32_t bobPlayed = bobTick - before;
    EXPECT_GT(bobPlayed, (took - NetHostSession::waitBudgetMs) / tickMs * 8 / 10)
        << "in " << took << " ms";
    EXPECT_EQ(bob.state(), NetClientState::playing);
    NetRemotePeer annAtHost;
    EXPECT_FALSE(host.joinerInSlot(1, &annAtHost) && annAtHost.peer->state == ENET_PEER_STATE_CONNECTED);
}

TEST_F(LateJoinerTest, AJoinerThatDidNotRunSaysItWasItsOwnStopNotTheHosts) {
    play(1000, 0, true, [] { return false; });
    // Ann's process does not run (stopped, and resumed later): the host hears nothing from her
    // for its silence limit and lets her go.
    play(netSilenceLimitMs + 1500, 0, false, [] { return false; });
    ::testing::internal::CaptureStderr();
    play(netSilenceLimitMs + 2000, 0, true, [&] { return ann.state() == NetClientState::failed; });
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ann.failure(), NetFailure::stoppedHere) << log;
    EXPECT_EQ(ann.outcome(), NetMatchOutcome::stoppedHere);
    EXPECT_NE(log.find("NET : this machine did not run for"), std::string::npos) << log;
    EXPECT_EQ(log.find("the host does not answer"), std::string::npos) << log;
    EXPECT_EQ(bob.state(), NetClientState::playing);
}

}  // namespace
