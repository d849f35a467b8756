// MatchRandom: the match's own random numbers, the sequence of the C library's srand and rand.
#pragma once

#include <cstdint>

// The C library's generator is shared with everything in the process, the music players'
// threads included, so a match draws from a copy of its own: seeded once per match, it gives
// exactly the numbers srand and rand give on a glibc system, and only the match takes them.
void seedMatchRandom(unsigned seed);
// The next number, 0 to 2^31 - 1, as rand() would return it.
int matchRand();

// The whole state of the generator, for the hash of a match's state and its saved copies.
struct MatchRandomState {
    int32_t words[31];
    int front;
    int rear;
};
MatchRandomState matchRandomState();
// Puts the generator back to a state matchRandomState gave (a saved match being restored).
void restoreMatchRandom(const MatchRandomState& saved);
