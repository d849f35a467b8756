// Tests of the lockstep core without a network: the command schedule of each machine, the host's
// relay that waits for every player, the hash ledger, the flood guard and the loss count.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "net/CommandSchedule.h"
#include "net/DatagramLoss.h"
#include "net/DatagramGuard.h"
#include "net/HashLedger.h"
#include "net/LockstepRelay.h"

namespace {

// Appends with no length check, so a list must fit the tick's command array. An empty list gives
// count 0, which the relay still takes as that player's word for the tick.
NetTickCommands commandsOf(std::vector<int> list) {
    NetTickCommands tick;
    for (int command : list) tick.commands[tick.count++] = static_cast<uint8_t>(command);
    return tick;
}

// Reduces the messages to their tick numbers, so that one comparison catches a gap, a repeat or a
// wrong order.
std::vector<uint32_t> ticksOf(const std::vector<NetMessage::Commands>& sent) {
    std::vector<uint32_t> ticks;
    for (const NetMessage::Commands& message : sent) ticks.push_back(message.tick);
    return ticks;
}

// A call of due sends each tick not yet sent, up to the current tick plus the delay, and appends
// it to the list; the test clears the list between calls to see only what is new.
TEST(CommandScheduleTest, EachTickGoesOutOnceInOrderWhateverTheDelayDoes) {
    CommandSchedule schedule;
    // The first argument is a bit mask of the players, 0x05 being bits 0 and 2; the second is the
    // first tick that needs commands.
    schedule.reset(0x05, 2);  // players 0 and 2 are steered here
    std::vector<NetMessage::Commands> sent;
    schedule.due(0, 2, sent);
    EXPECT_EQ(ticksOf(sent), (std::vector<uint32_t>{2}));
    sent.clear();
    schedule.due(1, 4, sent);  // the delay grew: ticks 4 and 5 follow at once
    EXPECT_EQ(ticksOf(sent), (std::vector<uint32_t>{3, 4, 5}));
    sent.clear();
    // The calls reach ticks 2 + 2 = 4 and 3 + 2 = 5, both already sent. Sending them again could
    // give one tick two different sets of commands.
    schedule.due(2, 2, sent);  // it shrank: nothing until the match reaches the ticks sent
    schedule.due(3, 2, sent);
    EXPECT_TRUE(sent.empty());
    // 4 + 2 = 6 is the first tick past those sent, so the schedule picks up again without a gap.
    schedule.due(4, 2, sent);
    EXPECT_EQ(ticksOf(sent), (std::vector<uint32_t>{6}));
    ASSERT_EQ(sent[0].playerCount, 2);
    EXPECT_EQ(sent[0].players[0], 0);
    EXPECT_EQ(sent[0].players[1], 2);
}

TEST(CommandScheduleTest, PressedCommandsGoWithTheFirstTickSentOnly) {
    CommandSchedule schedule;
    schedule.reset(0x02, 2);
    schedule.queue(1, 6);
    schedule.queue(1, 0);
    schedule.queue(0, 3);   // not a player of this machine
    schedule.queue(1, 7);   // not a command
    // Commands 6 and 0 already wait, so only seven of these twelve fit before the tick holds
    // netMaxTickCommands; the rest are discarded, not carried to the next tick.
    for (int k = 0; k < 12; ++k) schedule.queue(1, 4);  // past nine in a tick
    std::vector<NetMessage::Commands> sent;
    // From first tick 2 this reaches 0 + 3 = 3, so two ticks go out in one call and the queue has
    // to empty into the first.
    schedule.due(0, 3, sent);
    ASSERT_EQ(sent.size(), 2u);
    ASSERT_EQ(sent[0].playerCount, 1);
    EXPECT_EQ(sent[0].players[0], 1);
    const NetTickCommands& first = sent[0].commands[0];
    ASSERT_EQ(first.count, netMaxTickCommands);
    EXPECT_EQ(first.commands[0], 6);
    EXPECT_EQ(first.commands[1], 0);
    EXPECT_EQ(first.commands[2], 4);
    EXPECT_EQ(sent[1].commands[0].count, 0);
    schedule.drop(1);  // handed to the computer: nothing more goes out
    sent.clear();
    // Without the drop this would reach 5 + 3 = 8 and send ticks 4 to 8. With no player left to
    // steer, not even empty messages go out.
    schedule.due(5, 3, sent);
    EXPECT_TRUE(sent.empty());
}

TEST(LockstepRelayTest, ATickGoesOutOnlyWithEveryHumanPlayersCommands) {
    LockstepRelay relay;
    // Three players, a mask of the computer players, and the input delay. Commands given at tick 0
    // are meant for tick 2, so that is the first tick the relay has to wait for.
    relay.start(3, 0x04, 2);  // player 2 is a computer player
    NetMessage::TickBundle bundle;
    // Ticks 0 and 1 carry nothing: nobody could have sent commands for them.
    ASSERT_TRUE(relay.nextBundle(bundle));
    EXPECT_EQ(bundle.tick, 0u);
    ASSERT_TRUE(relay.nextBundle(bundle));
    EXPECT_FALSE(relay.nextBundle(bundle));
    // The mask names players 0 and 1 by bits 0 and 1. Player 2 is never missing, because the
    // computer plays it.
    EXPECT_EQ(relay.missingPlayers(), 0x03);
    EXPECT_TRUE(relay.addCommands(1, 2, commandsOf({4})));
    EXPECT_TRUE(relay.addCommands(1, 3, commandsOf({5, 6})));  // ahead of the others: kept
    EXPECT_FALSE(relay.nextBundle(bundle));
    EXPECT_EQ(relay.missingPlayers(), 0x01);
    // An empty set completes tick 2: the relay waits for each human player to report, not for a
    // key press.
    EXPECT_TRUE(relay.addCommands(0, 2, commandsOf({})));
    ASSERT_TRUE(relay.nextBundle(bundle));
    EXPECT_EQ(bundle.tick, 2u);
    EXPECT_EQ(bundle.playerCount, 3);
    EXPECT_EQ(bundle.computerMask, 0x04);
    EXPECT_EQ(bundle.commands[0].count, 0);
    ASSERT_EQ(bundle.commands[1].count, 1);
    EXPECT_EQ(bundle.commands[1].commands[0], 4);
    EXPECT_TRUE(relay.addCommands(0, 3, commandsOf({1})));
    ASSERT_TRUE(relay.nextBundle(bundle));
    EXPECT_EQ(bundle.tick, 3u);
    // These are the commands 5 and 6 that came in before tick 2 was complete, so storing them
    // early neither lost them nor mixed them with tick 2.
    EXPECT_EQ(bundle.commands[1].count, 2);
    EXPECT_EQ(bundle.commands[0].commands[0], 1);
}

// A refused call must leave the relay as it was: after all five refusals, tick 2 still accepts
// player 0's commands and plays them.
TEST(LockstepRelayTest, RefusesWhatItMustNotPlay) {
    LockstepRelay relay;
    relay.start(2, 0x02, 2);
    const struct {
        int player;
        uint32_t tick;
        const char* why;
    } refused[] = {
        {1, 5, "a computer player"},
        {2, 5, "no such player"},
        {-1, 5, "no such player"},
        {0, 1, "a tick that needs no commands"},
        {0, 2 + LockstepRelay::window, "too far ahead"},
    };
    for (const auto& r : refused) EXPECT_FALSE(relay.addCommands(r.player, r.tick, commandsOf({}))) << r.why;
    EXPECT_TRUE(relay.addCommands(0, 2, commandsOf({1})));
    EXPECT_FALSE(relay.addCommands(0, 2, commandsOf({2}))) << "a second copy";
    NetMessage::TickBundle bundle;
    // Takes ticks 0, 1 and 2; each call overwrites the bundle, so tick 2 is the one left for the
    // check below.
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(relay.nextBundle(bundle));
    EXPECT_EQ(bundle.commands[0].commands[0], 1) << "the first copy is played";
    EXPECT_FALSE(relay.addCommands(0, 2, commandsOf({}))) << "a tick already played";
}

// addCommands answers false both for a repeat and for commands that make no sense. hasCommands
// separates the two, so that a caller can ignore a repeat without taking it for a bad message.
TEST(LockstepRelayTest, TellsSpareCopiesFromNewCommands) {
    LockstepRelay relay;
    relay.start(2, 0, 2);
    EXPECT_FALSE(relay.hasCommands(0, 2));
    EXPECT_TRUE(relay.addCommands(0, 2, commandsOf({3})));
    EXPECT_TRUE(relay.hasCommands(0, 2));
    EXPECT_FALSE(relay.hasCommands(1, 2));
    EXPECT_FALSE(relay.hasCommands(0, 3));
    NetMessage::TickBundle bundle;
    ASSERT_TRUE(relay.nextBundle(bundle));
    // Player 1 sent nothing for tick 0, yet the answer is true: once a tick has gone out, nothing
    // more is wanted for it from any player in the match.
    EXPECT_TRUE(relay.hasCommands(1, 0)) << "a tick already played";
    EXPECT_FALSE(relay.hasCommands(2, 0)) << "no such player";
}

TEST(LockstepRelayTest, PauseHoldsBundlesAndAHandOverStopsTheWait) {
    LockstepRelay relay;
    relay.start(2, 0, 2);
    NetMessage::TickBundle bundle;
    relay.setPaused(true);
    // Tick 0 needs no commands and would go out at once, so only the pause can hold it back.
    EXPECT_FALSE(relay.nextBundle(bundle));
    relay.setPaused(false);
    ASSERT_TRUE(relay.nextBundle(bundle));
    ASSERT_TRUE(relay.nextBundle(bundle));
    EXPECT_TRUE(relay.addCommands(0, 2, commandsOf({})));
    EXPECT_TRUE(relay.addCommands(1, 2, commandsOf({6})));
    // Player 0 alone reports for tick 3. That tick can go out only if the hand-over ends the wait
    // for player 1.
    EXPECT_TRUE(relay.addCommands(0, 3, commandsOf({})));
    relay.handToComputer(1);  // player 1 left: its commands already sent are not played
    ASSERT_TRUE(relay.nextBundle(bundle));
    // Bit 1 is now set in the mask, and the count of 0 below shows that the 6 player 1 had sent
    // for tick 2 was thrown away.
    EXPECT_EQ(bundle.computerMask, 0x02);
    EXPECT_EQ(bundle.commands[1].count, 0);
    ASSERT_TRUE(relay.nextBundle(bundle)) << "nobody waits for player 1 any more";
    EXPECT_EQ(bundle.tick, 3u);
}

// Both ways of setting the delay clamp it instead of refusing it: 0 is raised to netMinInputDelay
// and 1000 is lowered to netMaxInputDelay.
TEST(LockstepRelayTest, TheDelayStaysInItsRange) {
    LockstepRelay relay;
    relay.start(1, 0, 0);
    EXPECT_EQ(relay.inputDelay(), netMinInputDelay);
    relay.setInputDelay(1000);
    EXPECT_EQ(relay.inputDelay(), netMaxInputDelay);
    NetMessage::TickBundle bundle;
    ASSERT_TRUE(relay.nextBundle(bundle));
    // Every bundle carries the delay, so the new value reaches the machines together with the tick
    // it is sent in.
    EXPECT_EQ(bundle.inputDelay, netMaxInputDelay);
}

// Both record calls return a mask of the players this very call found to differ. A report that
// comes before the host's waits and is judged when recordHost brings the hash to compare with.
TEST(HashLedgerTest, EachPlayerIsComparedWithTheHostWhicheverReportsFirst) {
    HashLedger ledger;
    EXPECT_FALSE(HashLedger::isCheckTick(0));
    EXPECT_TRUE(HashLedger::isCheckTick(29));
    EXPECT_EQ(ledger.recordPlayer(1, 29, 7), 0) << "the host's hash is not here yet";
    EXPECT_EQ(ledger.recordPlayer(2, 29, 8), 0);
    // The two waiting reports are judged here: player 1's 7 matches, player 2's 8 does not, which
    // gives bit 2, or 0x04.
    EXPECT_EQ(ledger.recordHost(29, 7), 0x04) << "player 2 differs";
    EXPECT_EQ(ledger.recordPlayer(3, 29, 9), 0x08) << "a report after the host's";
    EXPECT_EQ(ledger.recordPlayer(0, 29, 7), 0);
    EXPECT_EQ(ledger.recordPlayer(3, 29, 7), 0) << "a second report of one player is ignored";
    // 0x0C is bits 2 and 3. The mask is kept for the tick, and player 3's later matching report
    // does not clear its bit.
    EXPECT_EQ(ledger.partedAt(29), 0x0C);
    EXPECT_EQ(ledger.mismatchTick(), 29);
    EXPECT_EQ(ledger.agreedReports(), 3) << "the host's own, players 1 and 0";
    // No player has reported for tick 59, so there is nothing to compare, and a missing report
    // does not count as a difference.
    EXPECT_EQ(ledger.recordHost(59, 1), 0);
    EXPECT_EQ(ledger.partedAt(59), 0);
}

TEST(HashLedgerTest, OnlyChecksTheHostStillComparesAreInTheWindow) {
    // The host is about to bundle tick 300: the eight checks 89 to 299 are compared.
    struct Case {
        uint32_t tick;
        bool compared;
    };
    // Checks fall on every thirtieth tick: 29, 59, 89 and so on. 59 is one check too old and 329
    // is not bundled yet; 300, 298 and the largest 32-bit number are no check ticks.
    const Case cases[] = {{299, true}, {89, true}, {59, false}, {329, false}, {300, false},
                          {298, false}, {0xFFFFFFFFu, false}};
    for (const Case& c : cases) EXPECT_EQ(HashLedger::inWindow(c.tick, 300), c.compared) << c.tick;
    EXPECT_FALSE(HashLedger::inWindow(29, 29)) << "a check not yet bundled";
    EXPECT_TRUE(HashLedger::inWindow(29, 30));
    // Reports for every check of a long match: each place holds the newest, compared afresh.
    HashLedger ledger;
    // The twenty checks, 29 to 599, are more than the eight still compared. The hash is k and
    // changes each time, so a leftover from an older check would show up as a mismatch.
    for (uint32_t k = 0; k < 20; ++k) {
        const uint32_t tick = 29 + 30 * k;
        EXPECT_EQ(ledger.recordHost(tick, k), 0);
        EXPECT_EQ(ledger.recordPlayer(1, tick, k), 0) << tick;
    }
    EXPECT_EQ(ledger.mismatchTick(), -1);
}

// Datagram numbers arriving in the given order, from `first` on: what is counted missing.
struct LossCase {
    const char* what;
    // Datagram numbers have 16 bits, so 65500 plus offset 36 wraps round to 0.
    uint16_t first;
    std::vector<int> offsets;  // added to first, in arrival order
    int missed;
};

TEST(DatagramLossTest, CountsOnlySettledNumbersThatNeverCame) {
    // All 64 numbers in order, so an entry's position equals its value; swapped relies on that
    // when it takes offsets as positions.
    const std::vector<int> sixtyFour = [] {
        std::vector<int> all;
        for (int k = 0; k < 64; ++k) all.push_back(k);
        return all;
    }();
    auto without = [&](std::vector<int> gone) {
        std::vector<int> kept;
        for (int k : sixtyFour)
            if (std::find(gone.begin(), gone.end(), k) == gone.end()) kept.push_back(k);
        return kept;
    };
    auto swapped = [&](int a, int b) {
        std::vector<int> order = sixtyFour;
        std::swap(order[a], order[b]);
        return order;
    };
    // A gap settles once 16 newer numbers exist. With 63 lost the newest is 62, so 47 to 62 are
    // still open and 3, 13, 23, 33 and 43 count, giving 5. A long silence cannot count more than
    // netLossWindow.
    const LossCase cases[] = {
        {"all came", 100, sixtyFour, 0},
        {"one in ten lost", 100, without({3, 13, 23, 33, 43, 53, 63}), 5},  // 62 newest: 53 in flight
        {"the newest 16 may still come", 100, without({50, 55, 60}), 0},
        {"reordered", 100, swapped(10, 20), 0},
        {"a late one fills its gap", 100, [&] { auto o = without({5}); o.push_back(5); return o; }(), 0},
        {"across the wrap", 65500, without({40, 41}), 2},
        {"a long silence", 100, {0, 1, 2, 200}, netLossWindow},
        {"before the first arrival nothing counts", 100, {30, 31, 32}, 0},
        {"a few so far", 100, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20}, 2},  // 1 and 3 settled
    };
    for (const LossCase& c : cases) {
        // Each case needs its own counter, since numbers from an earlier case would move the
        // newest one and change what is settled.
        DatagramLoss loss;
        for (int offset : c.offsets) loss.noteArrival(static_cast<uint16_t>(c.first + offset));
        EXPECT_EQ(loss.missed(), c.missed) << c.what;
    }
}

// noteArrival returns true only for a number newer than all before it. Late and repeated datagrams
// still arrive, but their news of the link is out of date.
TEST(DatagramLossTest, OnlyTheNewestNumberSpeaksForTheLink) {
    DatagramLoss loss;
    EXPECT_TRUE(loss.noteArrival(7));
    EXPECT_TRUE(loss.noteArrival(9));
    EXPECT_FALSE(loss.noteArrival(8)) << "late";
    EXPECT_FALSE(loss.noteArrival(9)) << "repeated";
    EXPECT_EQ(loss.newest(), 9);
    loss.reset();
    // After 9, the number 3 would count as late; it is accepted because reset forgot the newest
    // number. The numbers below it are not counted as missed.
    EXPECT_TRUE(loss.noteArrival(3)) << "a new link starts anywhere";
    EXPECT_EQ(loss.missed(), 0);
}

// admit takes the sender's address and the time in milliseconds. Each address may send
// joinAllowance datagrams; the rest are dropped, with one line written for the whole flood.
TEST(DatagramGuardTest, AStrangerFloodFromManyPortsIsOneAddressDroppedAndReportedOnce) {
    DatagramGuard guard;
    const uint32_t flooder = 0x7F000001;
    int admitted = 0;
    ::testing::internal::CaptureStderr();
    // 1000 datagrams from 257 source ports of one machine.
    for (int k = 0; k < 1000; ++k) admitted += guard.admit(flooder, 100) ? 1 : 0;
    // Another machine still gets its handshake through while the first floods.
    EXPECT_TRUE(guard.admit(0x7F000002, 100));
    const std::string lines = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(admitted, DatagramGuard::joinAllowance);
    EXPECT_EQ(guard.dropped(), 1000u - DatagramGuard::joinAllowance);
    EXPECT_EQ(lines, "NET : 127.0.0.1 sends datagrams without joining; dropping them\n");
    // Exactly quietMs after the last datagram is still too soon. The next try comes quietMs + 1
    // after this refused one, so it passes even when the quiet spell is counted from the refusal.
    EXPECT_FALSE(guard.admit(flooder, 100 + DatagramGuard::quietMs));
    EXPECT_TRUE(guard.admit(flooder, 101 + 2 * DatagramGuard::quietMs)) << "after a quiet spell";
}

TEST(DatagramGuardTest, AFloodOfAddressesNeverResetsABusyAddresssCount) {
    DatagramGuard guard;
    const uint32_t busy = 0x0A000001;
    // Uses up the whole allowance, so any later admission of this address would mean that its
    // count had been lost.
    for (int k = 0; k < DatagramGuard::joinAllowance; ++k) ASSERT_TRUE(guard.admit(busy, 10));
    ::testing::internal::CaptureStderr();
    // Newcomers take every other place, each with its own allowance.
    for (uint32_t a = 0; a < DatagramGuard::tableSize - 1; ++a)
        EXPECT_TRUE(guard.admit(0x0B000000 + a, 20 + a));
    // A thousand more find no place: they share one allowance, and nobody's place is taken.
    int sharedAdmitted = 0;
    for (uint32_t a = 0; a < 1000; ++a) sharedAdmitted += guard.admit(0x0C000000 + a, 500) ? 1 : 0;
    EXPECT_EQ(sharedAdmitted, DatagramGuard::joinAllowance);
    EXPECT_FALSE(guard.admit(busy, 600)) << "its count was kept";
    // Once the newcomers are quiet their places are taken over, from nothing; the busy address
    // is still within its quiet spell and still dropped.
    const uint32_t later = 20 + DatagramGuard::tableSize + DatagramGuard::quietMs;
    // The last newcomer spoke at 18 + tableSize, so this is quietMs + 2 after it, and longer still
    // after the others.
    EXPECT_TRUE(guard.admit(0x0D000001, later));
    EXPECT_FALSE(guard.admit(busy, later));
    ::testing::internal::GetCapturedStderr();
}

TEST(DatagramGuardTest, ManyFloodingAddressesWriteSpacedLinesWithACount) {
    DatagramGuard guard(0);  // a joining machine: no stranger is ever let through
    ::testing::internal::CaptureStderr();
    // The first address writes its line at time 0. The other 99 follow within 99 ms, inside the
    // gap between lines, so they are only counted.
    for (uint32_t a = 0; a < 100; ++a) EXPECT_FALSE(guard.admit(0x0A000000 + a, a));
    std::string lines = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(guard.floodingAddresses(), 100);
    EXPECT_EQ(lines, "NET : 10.0.0.0 sends datagrams without joining; dropping them\n");
    ::testing::internal::CaptureStderr();
    // More than reportGapMs has passed since the first line, so this address gets one of its own,
    // which also accounts for the 99 that were kept silent.
    EXPECT_FALSE(guard.admit(0x0B000001, 100 + DatagramGuard::reportGapMs));
    lines = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(lines,
              "NET : 11.0.0.1 sends datagrams without joining; dropping them (and from 99 more "
              "addresses since the last line)\n");
}

}  // namespace
