// MatchRandom: the match's own random numbers, the sequence of the C library's srand and rand.
#include "game/MatchRandom.h"

#include <cstdint>

namespace {

// The additive feedback generator of degree 31 and separation 3 that glibc's rand() uses.
constexpr int degree = 31;
constexpr int separation = 3;

int32_t state[degree];
int front = separation;  // index of the element that takes the next sum
int rear = 0;

int32_t step() {
    uint32_t value = static_cast<uint32_t>(state[front]) + static_cast<uint32_t>(state[rear]);
    state[front] = static_cast<int32_t>(value);
    front = (front + 1) % degree;
    rear = (rear + 1) % degree;
    // The lowest bit is the least random one and is dropped.
    return static_cast<int32_t>(value >> 1);
}

}  // namespace

void seedMatchRandom(unsigned seed) {
    if (seed == 0) seed = 1;
    state[0] = static_cast<int32_t>(seed);
    int32_t word = static_cast<int32_t>(seed);
    for (int i = 1; i < degree; i++) {
        // 16807 * word mod (2^31 - 1), without overflowing 31 bits.
        long hi = word / 127773;
        long lo = word % 127773;
        word = static_cast<int32_t>(16807 * lo - 2836 * hi);
        if (word < 0) word += 2147483647;
        state[i] = word;
    }
    front = separation;
    rear = 0;
    for (int i = 0; i < degree * 10; i++) step();
}

int matchRand() { return step(); }

MatchRandomState matchRandomState() {
    MatchRandomState copy;
    for (int i = 0; i < degree; i++) copy.words[i] = state[i];
    copy.front = front;
    copy.rear = rear;
    return copy;
}

void restoreMatchRandom(const MatchRandomState& saved) {
    for (int i = 0; i < degree; i++) state[i] = saved.words[i];
    // Indexes out of range would read outside the table; a saved state never has them.
    front = saved.front >= 0 && saved.front < degree ? saved.front : separation;
    rear = saved.rear >= 0 && saved.rear < degree ? saved.rear : 0;
}
