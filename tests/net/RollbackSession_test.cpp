// Rollback over real sessions: a host and two joiners on loopback play ahead of the bundles and
// agree on every confirmed tick, with each machine's own keys played in the tick they were for.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "game/MatchState.h"
#include "game/TickInput.h"
#include "game/TickRecorder.h"
#include "net/NetClientSession.h"
#include "net/NetHostSession.h"
#include "net/RollbackPlay.h"
#include "net/transport.h"
#include "replay/ReplayMatch.h"
#include "replay/StateHash.h"
#include "tests/game/SnapshotMatch.h"
#include "tests/net/IdleMatchLink.h"
#include "tests/support/ScopedTempDir.h"

namespace {

constexpr int matchSeed = 41;
constexpr int playerCount = 5;
constexpr unsigned computerMask = 0x18;  // players 3 and 4; 0 is the host's, 1 and 2 the joiners'
constexpr int ticksPlayed = 200;
// Longer than the waiting a joiner may cost the host, and some.
constexpr uint32_t budgetPassedMs = NetHostSession::waitBudgetMs + 500;

struct RecordedTick {
    TickCommands commands;
    uint32_t computers;
    bool operator==(const RecordedTick& o) const { return commands == o.commands && computers == o.computers; }
};

// What the replay of a machine would hold.
class ConfirmedTicks : public TickRecorder {
public:
    void recordTick(int tick, const TickCommands& commands) override { recordConfirmedTick(tick, commands, 0); }
    void recordConfirmedTick(int tick, const TickCommands& commands, uint32_t computers) override {
        if (tick != static_cast<int>(ticks.size())) outOfOrder = true;
        ticks.push_back(RecordedTick{commands, computers});
    }
    void recordEnd(int, int) override {}
    std::vector<RecordedTick> ticks;
    bool outOfOrder = false;
};

struct Machine {
    SnapshotMatch game;
    MatchRandomSlot random;
    ConfirmedTicks record;
    std::unique_ptr<RollbackPlay> play;
    NetMatchLink* link = nullptr;  // borrowed
    int player = 0;
};

NetMessage::MatchStart startOfMatch() {
    NetMessage::MatchStart start;
    start.seed = matchSeed;
    start.gameSpeed = 12;
    start.inputDelay = 0;
    start.rollbackWindow = rollbackWindow;
    for (int p = 0; p < playerCount; ++p) {
        NetMessage::MatchPlayer player;
        player.slot = static_cast<uint8_t>(p);
        player.name = "P" + std::to_string(p);
        player.computer = computerMask & 1u << p;
        start.players.push_back(player);
    }
    start.theme.fileName = "snap.thm";
    start.banks.resize(1);
    start.banks[0].fileName = "snap.snk";
    return start;
}

class RollbackSessions : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        ASSERT_TRUE(netStart());
        ASSERT_TRUE(host.open(0));
        host.setRemoteSlots(0x06);
        NetMessage::Hello hello;
        hello.snakeFile = "snap.snk";
        for (NetClientSession* joiner : {&ann, &bob}) {
            hello.name = joiner == &ann ? "Ann" : "Bob";
            ASSERT_TRUE(joiner->connect("127.0.0.1", host.port(), hello));
            ASSERT_TRUE(pumpUntil([&] { return joiner->state() == NetClientState::joined; }));
        }
        ASSERT_TRUE(host.startMatch(startOfMatch()));
        NetMessage::MatchStart start;
        ASSERT_TRUE(pumpUntil([&] { return ann.takeMatchStart(start); }));
        ASSERT_EQ(start.rollbackWindow, rollbackWindow);
        ASSERT_TRUE(pumpUntil([&] { return bob.takeMatchStart(start); }));
        NetMatchLink* links[] = {&host, &ann, &bob};
        for (int m = 0; m < 3; ++m) {
            Machine& machine = machines[m];
            ASSERT_TRUE(machine.game.setUp(matchSeed, playerCount, computerMask));
            machine.random.leave();
            machine.link = links[m];
            machine.player = m;
            machine.play.reset(new RollbackPlay(*links[m], machine.game.match(), machine.game.screen(),
                                                matchStateHash, &machine.record));
        }
    }

    template <typename Done>
    bool pumpUntil(Done done) {
        const uint32_t start = netNowMs();
        while (netNowMs() - start < 10000) {
            host.service(0);
            ann.service(0);
            bob.service(1);
            if (done()) return true;
        }
        return false;
    }

    // One frame of a machine: confirm what came, then play the ticks its pace asks for, each
    // with the scripted keys of its player pressed just before.
    void frame(Machine& machine, int lastTick = ticksPlayed) {
        machine.random.enter();
        RollbackPlay& play = *machine.play;
        play.takeBundles();
        const int steps = play.ticksThisFrame();
        for (int s = 0; s < steps && play.currentTick() < lastTick; ++s) {
            for (const TickCommand& c : scriptedCommands(matchSeed, machine.player, play.currentTick()))
                machine.link->queueLocal(c.player, c.command);
            if (play.prepare(0) != RollbackPlay::Step::ready) break;
            play.stepPrepared();
        }
        machine.random.leave();
    }

    bool allConfirmed(int lastTick = ticksPlayed) const {
        for (const Machine& machine : machines)
            if (machine.play->confirmedTick() < lastTick) return false;
        return true;
    }

    ScopedTempDir dir;
    NetHostSession host;
    NetClientSession ann, bob;
    Machine machines[3];
};

TEST_F(RollbackSessions, EveryMachineConfirmsTheSameTicksAndPlaysItsOwnKeysAtOnce) {
    ASSERT_TRUE(pumpUntil([&] {
        for (Machine& machine : machines) frame(machine);
        return allConfirmed();
    }));
    const std::vector<RecordedTick>& truth = machines[0].record.ticks;
    ASSERT_EQ(truth.size(), static_cast<size_t>(ticksPlayed));
    // Played fresh from the confirmed commands, a match ends where every machine stands now.
    Machine fresh;
    ASSERT_TRUE(fresh.game.setUp(matchSeed, playerCount, computerMask));
    for (const RecordedTick& tick : truth) {
        handPlayersToComputer(fresh.game.match(), tick.computers);
        playTick(fresh.game.match(), tick.commands, fresh.game.screen());
    }
    const uint64_t confirmedHash = matchStateHash(fresh.game.match());
    for (int m = 0; m < 3; ++m) {
        SCOPED_TRACE(m);
        Machine& machine = machines[m];
        EXPECT_FALSE(machine.record.outOfOrder);
        ASSERT_EQ(machine.record.ticks.size(), truth.size());
        for (int t = 0; t < ticksPlayed; ++t) {
            ASSERT_TRUE(machine.record.ticks[t] == truth[t]) << "tick " << t;
            // Its own player's commands are confirmed for the very tick they were pressed before.
            TickCommands own;
            for (const TickCommand& c : truth[t].commands)
                if (c.player == m) own.push_back(c);
            ASSERT_TRUE(own == scriptedCommands(matchSeed, m, t)) << "tick " << t;
        }
        EXPECT_EQ(machine.play->currentTick(), ticksPlayed);
        EXPECT_EQ(matchStateHash(machine.game.match()), confirmedHash);
    }
    // The hashes of the checks went to the host and agreed; the guesses needed corrections.
    EXPECT_EQ(host.mismatchTick(), -1);
    EXPECT_GT(machines[1].play->engine()->corrections(), 0);
}

}  // namespace

namespace {

// A host playing ahead asks for the next bundle every frame: asking is not waiting, so a joiner
// whose commands are a little behind is never charged for it (past two seconds of waiting it
// would be passed over and told its commands come late).
TEST_F(RollbackSessions, AskingForABundleAheadChargesNobodysWaitingBudget) {
    constexpr int played = 20;
    ASSERT_TRUE(pumpUntil([&] {
        for (Machine& machine : machines) frame(machine, played);
        return allConfirmed(played);
    }));
    // The joiners stop sending; the host plays on ahead.
    host.sendCommandsFor(played);
    NetMessage::TickBundle bundle;
    const uint32_t start = netNowMs();
    while (netNowMs() - start < budgetPassedMs) {
        EXPECT_FALSE(host.readyTick(played, bundle));
        host.service(0);
        ann.service(0);
        bob.service(5);
    }
    for (const NetRemotePeer& peer : host.peers()) EXPECT_FALSE(peer.late) << peer.hello.name;
    // Waiting is charged: the same time spent waiting passes both joiners over.
    const uint32_t waitStart = netNowMs();
    while (netNowMs() - waitStart < budgetPassedMs && !host.nextTick(played, bundle)) bob.service(5);
    for (const NetRemotePeer& peer : host.peers()) EXPECT_TRUE(peer.late) << peer.hello.name;
}

}  // namespace

namespace {

// A joiner's link whose host reports the leads a test gives.
class LeadLink : public IdleMatchLink {
public:
    void report(int lead) { leads_.push_back(lead); }
    bool takeLeastLead(int* lead) override {
        if (leads_.empty()) return false;
        *lead = *std::min_element(leads_.begin(), leads_.end());
        leads_.clear();
        return true;
    }
    int rollbackWindow() const override { return 8; }

private:
    std::vector<int> leads_;
};

struct PaceCase {
    int lead;                 // the least lead the host reported
    std::vector<int> frames;  // the ticks of the frames that follow, until the pace is 1 again
};

// Late commands make the joiner play one tick more a frame for every tick they were late, early
// ones one tick less for every tick beyond the one it aims at; a decision takes at most eight,
// and what the host reported while the pace changed is not acted on.
TEST(RollbackPace, TheJoinerCatchesUpWhatItsCommandsLackedAndGivesBackWhatTheyHadTooMuch) {
    const PaceCase cases[] = {
        {0, {}},
        {1, {}},
        {-1, {2}},
        {-3, {2, 2, 2}},
        {-20, {2, 2, 2, 2, 2, 2, 2, 2}},
        {2, {0}},
        {4, {0, 0, 0}},
    };
    ScopedTempDir dir;
    ASSERT_TRUE(dir.ok());
    SnapshotMatch game;
    ASSERT_TRUE(game.setUp(matchSeed, playerCount, computerMask));
    for (const PaceCase& c : cases) {
        SCOPED_TRACE(c.lead);
        LeadLink link;
        RollbackPlay play(link, game.match(), nullptr, nullptr, nullptr);
        link.report(c.lead);
        // No decision before its time: the pace is looked at twice a second.
        EXPECT_EQ(play.ticksThisFrame(), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(520));
        std::vector<int> frames;
        for (int f = 0; f < 12; ++f) {
            if (f == 1) link.report(-5);  // during the change: stale
            const int ticks = play.ticksThisFrame();
            if (ticks == 1) break;
            frames.push_back(ticks);
        }
        EXPECT_EQ(frames, c.frames);
        std::this_thread::sleep_for(std::chrono::milliseconds(520));
        if (!c.frames.empty()) {
            EXPECT_EQ(play.ticksThisFrame(), 1) << "a stale report was acted on";
        }
    }
}

}  // namespace
