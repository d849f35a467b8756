// HashLedger: match state hashes compared with the host's.
#include "net/HashLedger.h"

// Reports land in a ring of entries, one per check tick, and either side may come first:
// recordHost() compares the player hashes already there, recordPlayer() compares with the host's
// once it is in. Both hand differing players to noteParted(), which returns only those not yet
// flagged for that tick. Neither checks the window, so the caller must: a tick outside it would
// clear a check still in use.
HashLedger::HashLedger() { reset(); }

void HashLedger::reset() {
    for (Entry& entry : entries_) entry = Entry();
    mismatchTick_ = -1;
    agreed_ = 0;
}

HashLedger::Entry& HashLedger::entryFor(uint32_t tick) {
    // Tick 29 goes to place 0, 59 to place 1, and 269 to place 0 again.
    Entry& entry = entries_[(tick / interval) % kept];
    // Within the window a place holds one check: an older tick there is out of it.
    if (!entry.used || entry.tick != tick) {
        entry = Entry();
        entry.tick = tick;
        entry.used = true;
    }
    return entry;
}

uint8_t HashLedger::noteParted(Entry& entry, uint8_t players) {
    players &= static_cast<uint8_t>(~entry.partedMask);
    if (players == 0) return 0;
    entry.partedMask |= players;
    // Reports may come out of tick order, so the lowest tick wins, not the first one found.
    if (mismatchTick_ < 0 || entry.tick < mismatchTick_) mismatchTick_ = entry.tick;
    return players;
}

uint8_t HashLedger::recordHost(uint32_t tick, uint64_t hash) {
    Entry& entry = entryFor(tick);
    if (entry.hostReported) return 0;
    entry.hostReported = true;
    entry.hostHash = hash;
    ++agreed_;
    uint8_t differ = 0;
    for (int p = 0; p < netMaxPlayers; ++p) {
        if (!(entry.reportedMask & 1u << p)) continue;
        if (entry.hashes[p] == hash) ++agreed_;
        else differ |= static_cast<uint8_t>(1u << p);
    }
    return noteParted(entry, differ);
}

uint8_t HashLedger::recordPlayer(int player, uint32_t tick, uint64_t hash) {
    if (player < 0 || player >= netMaxPlayers) return 0;
    const uint8_t bit = static_cast<uint8_t>(1u << player);
    Entry& entry = entryFor(tick);
    if (entry.reportedMask & bit) return 0;
    entry.reportedMask |= bit;
    entry.hashes[player] = hash;
    if (!entry.hostReported) return 0;
    if (hash == entry.hostHash) {
        ++agreed_;
        return 0;
    }
    return noteParted(entry, bit);
}

uint8_t HashLedger::partedAt(uint32_t tick) const {
    // Looks without entryFor(), which would wipe the place if it held another tick.
    const Entry& entry = entries_[(tick / interval) % kept];
    return entry.used && entry.tick == tick ? entry.partedMask : 0;
}
