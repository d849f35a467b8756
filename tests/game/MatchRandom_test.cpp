// Tests of the match's own generator: the C library's sequence, untouched by other users of rand.
#include "game/MatchRandom.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

TEST(MatchRandomTest, GivesTheSequenceOfSrandAndRand) {
    for (unsigned seed : {0u, 1u, 2u, 1766400000u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        std::srand(seed);
        seedMatchRandom(seed);
        for (int i = 0; i < 2000; i++) ASSERT_EQ(matchRand(), std::rand()) << seed << " draw " << i;
    }
}

TEST(MatchRandomTest, OtherDrawsFromRandDoNotDisturbIt) {
    seedMatchRandom(42);
    int first = matchRand();
    std::rand();  // what a music player's thread may do at any time
    int second = matchRand();
    std::srand(42);
    EXPECT_EQ(first, std::rand());
    EXPECT_EQ(second, std::rand());
}

}  // namespace
