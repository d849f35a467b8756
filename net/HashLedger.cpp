// HashLedger: match state hashes compared across machines.
#include "net/HashLedger.h"

HashLedger::HashLedger() { reset(); }

void HashLedger::reset() {
    for (Entry& entry : entries_) entry = Entry{0, false, 0};
    mismatchTick_ = -1;
}

bool HashLedger::record(uint32_t tick, uint64_t hash) {
    if (!isCheckTick(tick)) return false;
    Entry& entry = entries_[(tick / interval) % kept];
    if (!entry.used || entry.tick != tick) {
        // A newer check reuses the place of one eight checks older; an older tick comes too late.
        if (entry.used && entry.tick > tick) return false;
        entry = Entry{tick, true, hash};
    }
    if (entry.hash == hash) return true;
    if (mismatchTick_ < 0 || tick < mismatchTick_) mismatchTick_ = tick;
    return false;
}
