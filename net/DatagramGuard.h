// DatagramGuard: counts the datagrams of addresses that are not joined players and stops floods.
#pragma once

#include <cstdint>
#include <string>

// A machine that joins sends a handful of datagrams before it is a player (ENet's handshake and
// the hello). An address that sends more than that without joining is flooding: from then on
// its datagrams are dropped before ENet looks at them, and counted. After a quiet spell the
// address may try again. Counting is per IP address, whatever the source port: a flood from many
// ports of one machine is one flood. The table is fixed in size, and a place is taken over only
// once its address has been quiet long enough to be forgotten anyway, so a flood from many
// addresses never resets a busy address's count: the addresses that find no place share one
// allowance between them. The lines on standard error are spaced out: each names the newest
// flooding address and how many more began since the line before.
class DatagramGuard {
public:
    // Datagrams one IP address may send while not joined: ENet's handshake, its resends on a
    // lossy link and the hello take a few each, and seven friends behind one router, each
    // beginning its handshake again now and then, share the address.
    static constexpr int joinAllowance = 160;
    static constexpr uint32_t quietMs = 10000;  // after this long without a datagram, forgotten
    static constexpr int tableSize = 256;
    static constexpr uint32_t reportGapMs = 10000;  // at most one stderr line this often

    // allowance: datagrams a stranger may send before it is dropped (0 where no stranger may
    // ever join, as at a joining machine).
    explicit DatagramGuard(int allowance = joinAllowance);

    // A datagram from a stranger (host-order IPv4 address) arrived at nowMs. True to let ENet
    // see it, false to drop it.
    bool admit(uint32_t address, uint32_t nowMs);

    uint64_t dropped() const { return dropped_; }
    // Addresses found flooding so far (the ones without a place count once together).
    int floodingAddresses() const { return flooding_; }

private:
    struct Entry {
        uint32_t address;
        bool used;
        bool reported;
        uint32_t count;
        uint32_t lastMs;
    };
    // The address's place, a new one, or null when every place is busy.
    Entry* entryFor(uint32_t address, uint32_t nowMs);
    bool admitCounted(Entry& entry, uint32_t address, uint32_t nowMs);
    void noteFlooding(uint32_t address, bool shared, uint32_t nowMs);

    uint32_t allowance_;
    Entry entries_[tableSize];
    Entry shared_;  // every address that found no place
    uint64_t dropped_;
    int flooding_;
    bool lineWritten_;
    uint32_t lastLineMs_;
    int unreported_;  // addresses found flooding since the last line
};

// "a.b.c.d" for a host-order IPv4 address.
std::string describeHost(uint32_t address);
// "a.b.c.d:port" for a host-order IPv4 address.
std::string describeAddress(uint32_t address, uint16_t port);
