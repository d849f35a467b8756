// HashLedger: the match state hashes every machine reported, compared tick by tick.
#pragma once

#include <cstdint>

#include "net/NetMessage.h"

// Every 30 ticks each machine reports the hash of its match state after that tick; two machines
// that report different hashes for one tick have parted, and the match must end rather than go
// on showing different matches. Only the last few checks are kept: a machine can fall behind by
// at most the relay's window, far less than the checks kept cover.
class HashLedger {
public:
    static constexpr uint32_t interval = 30;  // ticks between two checks
    static constexpr int kept = 8;

    HashLedger();

    void reset();
    // True when the hash is due after this tick (ticks 29, 59, ... : every 30th played).
    static bool isCheckTick(uint32_t tick) { return tick % interval == interval - 1; }
    // Records a machine's hash after `tick`. False when it differs from a hash another
    // machine gave for that tick (a mismatch), or for a tick that is no check or too old.
    bool record(uint32_t tick, uint64_t hash);

    // The first tick whose hashes differed, or -1.
    int64_t mismatchTick() const { return mismatchTick_; }

private:
    struct Entry {
        uint32_t tick;
        bool used;
        uint64_t hash;  // the first one reported
    };

    Entry entries_[kept];
    int64_t mismatchTick_;
};
