// HashLedger: the match state hashes every machine reported, compared with the host's tick by tick.
#pragma once

#include <cstdint>

#include "net/NetMessage.h"

// Every 30 ticks each machine reports the hash of its match state after that tick. The host's
// hash is the reference: the host made the bundles every machine plays, and a joiner whose hash
// differs from it has parted from the match. Only the newest checks are kept, and a report is
// taken only for a check the host still compares: one already bundled, among the newest `kept`
// below the next tick. A report for a tick to come or long gone cannot push real checks out.
// Each player reports each check once; a second report for it is ignored.
class HashLedger {
public:
    static constexpr uint32_t interval = 30;  // ticks between two checks
    static constexpr int kept = 8;

    HashLedger();

    void reset();
    // True when the hash is due after this tick (ticks 29, 59, ... : every 30th played).
    static bool isCheckTick(uint32_t tick) { return tick % interval == interval - 1; }
    // True when a report for `tick` is still compared while the host's next bundle is for
    // `nextTick`: a check tick below it, and among the newest `kept` checks.
    static bool inWindow(uint32_t tick, uint32_t nextTick) {
        return isCheckTick(tick) && tick < nextTick && nextTick - tick <= kept * interval;
    }
    // The host's own hash after `tick` (a check in the window). Returns the players whose
    // reports for that tick came already and differ from it.
    uint8_t recordHost(uint32_t tick, uint64_t hash);
    // A player's report (a check in the window). Returns the player's bit when its hash differs
    // from the host's, 0 when it agrees, the host's has not come yet, or it reported the tick
    // already.
    uint8_t recordPlayer(int player, uint32_t tick, uint64_t hash);
    // The players found to differ from the host at a check still kept.
    uint8_t partedAt(uint32_t tick) const;

    // The first tick at which a player differed from the host, or -1.
    int64_t mismatchTick() const { return mismatchTick_; }
    // Reports that matched the host's, the host's own included.
    int agreedReports() const { return agreed_; }

private:
    struct Entry {
        uint32_t tick;
        bool used;
        bool hostReported;
        uint64_t hostHash;
        uint8_t reportedMask;  // players whose report came
        uint8_t partedMask;    // players whose report differs from the host's
        uint64_t hashes[netMaxPlayers];
    };
    Entry& entryFor(uint32_t tick);
    uint8_t noteParted(Entry& entry, uint8_t players);

    Entry entries_[kept];
    int64_t mismatchTick_;
    int agreed_;
};
