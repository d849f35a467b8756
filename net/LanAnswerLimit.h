// LanAnswerLimit: how often a host answers discovery queries, per address and in all.
#pragma once

#include <cstdint>

// A joiner's Join screen asks once a second. An address that asks more often gets no more
// answers, and all addresses together get at most globalPerSecond: a flood of queries with
// forged senders costs the host a few datagrams a second, not one per query. The table is fixed
// in size; a new address takes the place of the one heard from longest ago.
class LanAnswerLimit {
public:
    static constexpr uint32_t perAddressMs = 250;  // at most one answer per address this often
    static constexpr int globalPerSecond = 64;
    static constexpr int tableSize = 64;

    LanAnswerLimit();
    // A query came from `address` (host order) at nowMs: true when it may be answered.
    bool allow(uint32_t address, uint32_t nowMs);

private:
    struct Entry {
        uint32_t address;
        uint32_t lastMs;
        bool used;
    };
    Entry entries_[tableSize];
    uint32_t windowStartMs_;
    int answersInWindow_;
};
