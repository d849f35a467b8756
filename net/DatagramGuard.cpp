// DatagramGuard: flood counting for addresses that are not joined players.
#include "net/DatagramGuard.h"

#include <cstdio>

DatagramGuard::DatagramGuard(int allowance)
    : allowance_(allowance < 0 ? 0 : static_cast<uint32_t>(allowance)), entries_(), shared_(),
      dropped_(0), flooding_(0), lineWritten_(false), lastLineMs_(0), unreported_(0) {}

std::string describeHost(uint32_t address) {
    char text[24];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", address >> 24 & 255, address >> 16 & 255,
                  address >> 8 & 255, address & 255);
    return text;
}

std::string describeAddress(uint32_t address, uint16_t port) {
    return describeHost(address) + ":" + std::to_string(port);
}

DatagramGuard::Entry* DatagramGuard::entryFor(uint32_t address, uint32_t nowMs) {
    Entry* quietest = nullptr;
    for (Entry& entry : entries_) {
        // Places fill in order and are never emptied: the first free one ends the search.
        if (!entry.used) {
            entry = Entry{address, true, false, 0, nowMs};
            return &entry;
        }
        if (entry.address == address) return &entry;
        if (!quietest || nowMs - entry.lastMs > nowMs - quietest->lastMs) quietest = &entry;
    }
    // Only a place whose address would be forgotten anyway is taken over.
    if (nowMs - quietest->lastMs <= quietMs) return nullptr;
    *quietest = Entry{address, true, false, 0, nowMs};
    return quietest;
}

bool DatagramGuard::admit(uint32_t address, uint32_t nowMs) {
    Entry* entry = entryFor(address, nowMs);
    if (entry) return admitCounted(*entry, address, nowMs);
    return admitCounted(shared_, address, nowMs);
}

bool DatagramGuard::admitCounted(Entry& entry, uint32_t address, uint32_t nowMs) {
    if (nowMs - entry.lastMs > quietMs) {
        entry.count = 0;
        entry.reported = false;
    }
    entry.lastMs = nowMs;
    if (entry.count < allowance_) {
        ++entry.count;
        return true;
    }
    ++dropped_;
    if (!entry.reported) {
        entry.reported = true;
        noteFlooding(address, &entry == &shared_, nowMs);
    }
    return false;
}

void DatagramGuard::noteFlooding(uint32_t address, bool shared, uint32_t nowMs) {
    ++flooding_;
    if (lineWritten_ && nowMs - lastLineMs_ < reportGapMs) {
        ++unreported_;
        return;
    }
    std::string line = "NET : " + describeHost(address) +
                       (shared ? " and other addresses beyond the table's places send"
                               : " sends") +
                       " datagrams without joining; dropping them";
    if (unreported_ > 0)
        line += " (and from " + std::to_string(unreported_) + " more addresses since the last line)";
    std::fprintf(stderr, "%s\n", line.c_str());
    lineWritten_ = true;
    lastLineMs_ = nowMs;
    unreported_ = 0;
}
