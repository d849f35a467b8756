// DatagramGuard: counts the datagrams of addresses that are not joined players and stops floods.
#pragma once

#include <cstdint>
#include <string>

// A machine that joins sends a handful of datagrams before it is a player (ENet's handshake and
// the hello). An address that sends more than that without joining is flooding: from then on
// its datagrams are dropped before ENet looks at them, counted, and reported once, on one line.
// After a quiet spell the address may try again. The table is fixed in size: a flood from many
// addresses reuses the places of the quietest ones and cannot grow memory.
class DatagramGuard {
public:
    static constexpr int joinAllowance = 48;    // datagrams a stranger may send while joining
    static constexpr uint32_t quietMs = 10000;  // after this long without a datagram, forgotten
    static constexpr int tableSize = 256;

    // allowance: datagrams a stranger may send before it is dropped (0 where no stranger may
    // ever join, as at a joining machine).
    explicit DatagramGuard(int allowance = joinAllowance);

    // A datagram from a stranger (host-order IPv4 address and port) arrived at nowMs. True to let
    // ENet see it, false to drop it. The first drop of an address writes one line to stderr.
    bool admit(uint32_t address, uint16_t port, uint32_t nowMs);

    uint64_t dropped() const { return dropped_; }
    // Addresses reported as flooding so far.
    int floodingAddresses() const { return reported_; }

private:
    struct Entry {
        uint32_t address;
        uint16_t port;
        bool used;
        bool reported;
        uint32_t count;
        uint32_t lastMs;
    };
    Entry& entryFor(uint32_t address, uint16_t port, uint32_t nowMs);

    uint32_t allowance_;
    Entry entries_[tableSize];
    uint64_t dropped_;
    int reported_;
};

// "a.b.c.d:port" for a host-order IPv4 address.
std::string describeAddress(uint32_t address, uint16_t port);
// "a.b.c.d" alone.
std::string dottedAddress(uint32_t address);
