// DatagramGuard: flood counting for addresses that are not joined players.
#include "net/DatagramGuard.h"

#include <cstdio>

// Strangers are counted in a fixed table keyed by address and port. admit() gets the sender's
// entry from entryFor(), restarts its count after a quiet spell and passes datagrams while the
// count is below the allowance. A negative allowance is taken as zero, which drops every datagram.
DatagramGuard::DatagramGuard(int allowance)
    : allowance_(allowance < 0 ? 0 : static_cast<uint32_t>(allowance)), entries_(), dropped_(0),
      reported_(0) {}

std::string describeAddress(uint32_t address, uint16_t port) {
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", address >> 24 & 255, address >> 16 & 255,
                  address >> 8 & 255, address & 255, port);
    return text;
}

std::string dottedAddress(uint32_t address) {
    const std::string withPort = describeAddress(address, 0);
    return withPort.substr(0, withPort.rfind(':'));
}

DatagramGuard::Entry& DatagramGuard::entryFor(uint32_t address, uint16_t port, uint32_t nowMs) {
    Entry* quietest = &entries_[0];
    for (Entry& entry : entries_) {
        if (entry.used && entry.address == address && entry.port == port) return entry;
        // Places fill from the front and are never freed, so no match can follow the first unused
        // one.
        if (!entry.used) {
            quietest = &entry;
            break;
        }
        // Unsigned differences give the right age even when nowMs has wrapped past zero.
        if (nowMs - entry.lastMs > nowMs - quietest->lastMs) quietest = &entry;
    }
    *quietest = Entry{address, port, true, false, 0, nowMs};
    return *quietest;
}

bool DatagramGuard::admit(uint32_t address, uint16_t port, uint32_t nowMs) {
    Entry& entry = entryFor(address, port, nowMs);
    if (nowMs - entry.lastMs > quietMs) entry.count = 0;
    // Dropped datagrams count as activity too, so a sender that never pauses stays blocked.
    entry.lastMs = nowMs;
    if (entry.count < allowance_) {
        ++entry.count;
        return true;
    }
    ++dropped_;
    if (!entry.reported) {
        entry.reported = true;
        ++reported_;
        std::fprintf(stderr, "NET : %s sends datagrams without joining; dropping them\n",
                     describeAddress(address, port).c_str());
    }
    return false;
}
