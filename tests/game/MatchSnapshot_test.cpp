// Saved match states: restoring one and playing the same ticks again gives the same states and
// pictures, and capturing them in play allocates nothing.
#include "game/MatchSnapshot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "game/MatchState.h"
#include "game/TickInput.h"
#include "replay/StateHash.h"
#include "sound/sound.h"
#include "tests/game/SnapshotMatch.h"
#include "tests/support/ScopedTempDir.h"

// Every allocation of the test program passes here, so a test can count those of a call.
namespace {
// While this is false, operator new skips the counter, so a test can switch it on around just the
// call it measures. Both are atomic because another thread may allocate at the same moment.
std::atomic<bool> countingAllocations{false};
std::atomic<long> allocationCount{0};
}  // namespace

// Replaces the global operator new for the whole program. A request for 0 bytes becomes 1, since
// malloc(0) may return null and operator new must not. Running out of memory aborts instead of
// throwing.
void* operator new(std::size_t size) {
    if (countingAllocations) ++allocationCount;
    void* p = std::malloc(size ? size : 1);
    if (!p) std::abort();
    return p;
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// The memory came from malloc, so both the plain and the sized form must hand it back to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

struct SnapshotCase {
    int seed;
    int players;
    unsigned computerMask;  // player 0 is a scripted human unless its bit is set
    int before;             // ticks played before the snapshot
    int after;              // ticks played from it, twice
};

class SnapshotReplay : public ::testing::TestWithParam<SnapshotCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        const SnapshotCase& c = GetParam();
        ASSERT_TRUE(game.setUp(c.seed, c.players, c.computerMask));
        // The counts run from here on and are not reset at the snapshot, so they cover the ticks
        // before it as well as those after it.
        game.match().effectCounts = effects;
    }
    void playTickAt(int tick) {
        playTick(game.match(), scriptedCommands(GetParam().seed, 0, tick), game.screen());
    }
    // Plays ticks from..from+count-1, recording each tick's state hash and picture.
    void record(int from, int count, std::vector<uint64_t>* states,
                std::vector<uint64_t>* pictures) {
        // t is the tick's number in the whole match, not an index into this run, so a second call
        // with the same range asks for the same scripted commands.
        for (int t = from; t < from + count; ++t) {
            playTickAt(t);
            states->push_back(matchStateHash(game.match()));
            pictures->push_back(screenHash(game.screen()));
        }
    }

    ScopedTempDir dir;
    SnapshotMatch game;
    int effects[soundEffectCount] = {};
};

TEST_P(SnapshotReplay, TheSameTicksFromARestoredStateGiveTheSameStatesAndPictures) {
    const SnapshotCase& c = GetParam();
    for (int t = 0; t < c.before; ++t) playTickAt(t);
    // The case must exercise what a snapshot has to carry: remains fading, shots, items.
    ASSERT_GT(game.match().corpses.count, 0) << "no remains at the snapshot";
    MatchSnapshot snapshot;
    snapshot.capture(game.match(), game.screen());
    const uint64_t savedState = matchStateHash(game.match());
    const uint64_t savedPicture = screenHash(game.screen());

    std::vector<uint64_t> states, pictures;
    record(c.before, c.after, &states, &pictures);
    EXPECT_GT(effects[soundFire], 0);
    EXPECT_GT(effects[soundBonus], 0);
    EXPECT_GT(effects[soundSnakeDies], 0);
    // If the played ticks left the state unchanged, the check after restore would pass even if
    // restore did nothing.
    ASSERT_NE(matchStateHash(game.match()), savedState);

    ASSERT_TRUE(snapshot.restore(game.match(), game.screen()));
    EXPECT_EQ(matchStateHash(game.match()), savedState);
    EXPECT_EQ(screenHash(game.screen()), savedPicture);
    std::vector<uint64_t> statesAgain, picturesAgain;
    record(c.before, c.after, &statesAgain, &picturesAgain);
    // Comparing tick by tick and stopping at the first difference names the tick where the runs
    // part: with before = 300, k = 5 reports tick 305.
    for (int k = 0; k < c.after; ++k) {
        ASSERT_EQ(statesAgain[k], states[k]) << "state of tick " << c.before + k;
        ASSERT_EQ(picturesAgain[k], pictures[k]) << "picture of tick " << c.before + k;
    }
}

// Bit i of the mask stands for player i: 0x1E with 5 players leaves player 0 scripted and makes 1
// to 4 computers, while 0xFF with 8 has no scripted player.
INSTANTIATE_TEST_SUITE_P(SeedsAndPlayers, SnapshotReplay,
                         ::testing::Values(SnapshotCase{1, 2, 0x02, 300, 120},
                                           SnapshotCase{7, 3, 0x06, 400, 150},
                                           SnapshotCase{42, 5, 0x1E, 350, 150},
                                           SnapshotCase{1234, 8, 0xFE, 250, 200},
                                           SnapshotCase{99, 8, 0xFF, 500, 100}),
                         [](const ::testing::TestParamInfo<SnapshotCase>& info) {
                             // Test names must be unique and may hold only letters, digits and
                             // underscores; the first case becomes "seed1_players2".
                             return "seed" + std::to_string(info.param.seed) + "_players" +
                                    std::to_string(info.param.players);
                         });

class SnapshotUse : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        // All eight players are computers, so the match plays on through stepMatch without any
        // commands.
        ASSERT_TRUE(game.setUp(5, 8, 0xFF));
    }
    ScopedTempDir dir;
    SnapshotMatch game;
};

TEST_F(SnapshotUse, CapturingEveryTickOfARingAllocatesNothingOnceItHasGrown) {
    std::vector<MatchSnapshot> ring(9);
    // Warm-up: 600 ticks over 9 slots give each slot 66 or 67 captures, enough to grow its buffers
    // before counting starts.
    for (int t = 0; t < 600; ++t) {
        game.match().stepMatch(game.screen());
        ring[static_cast<size_t>(t) % ring.size()].capture(game.match(), game.screen());
    }
    ASSERT_GT(game.match().corpses.count, 0);
    allocationCount = 0;
    long worst = 0;
    for (int t = 0; t < 300; ++t) {
        game.match().stepMatch(game.screen());
        // Counting covers the capture alone, so whatever stepMatch allocates is left out.
        countingAllocations = true;
        ring[static_cast<size_t>(t) % ring.size()].capture(game.match(), game.screen());
        countingAllocations = false;
        // exchange reads the count and zeroes it for the next capture; the sum over all 300 must
        // stay 0.
        worst += allocationCount.exchange(0);
    }
    // The buffers are made for a busy match and grow by doubling when a snake outgrows them.
    EXPECT_EQ(worst, 0) << "allocations in 300 captures";
}

TEST_F(SnapshotUse, RestoreRefusesAMatchOfAnotherSizeAndChangesNothing) {
    // A snapshot that has captured nothing must refuse too.
    MatchSnapshot empty;
    EXPECT_FALSE(empty.restore(game.match(), game.screen()));
    MatchSnapshot snapshot;
    snapshot.capture(game.match(), game.screen());
    SnapshotMatch other;
    // Same seed but 3 players instead of 8, so the snapshot does not fit this match.
    ASSERT_TRUE(other.setUp(5, 3, 0x7));
    const uint64_t before = matchStateHash(other.match());
    EXPECT_FALSE(snapshot.restore(other.match(), other.screen()));
    EXPECT_EQ(matchStateHash(other.match()), before);
}

}  // namespace
