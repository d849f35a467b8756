// LocalAddresses: this machine's IPv4 interfaces, for the host's address line and for the
// discovery query's broadcasts.
#pragma once

#include <cstdint>
#include <vector>

struct LocalAddress {
    uint32_t address = 0;    // host order
    uint32_t broadcast = 0;  // host order; 0 where the interface has none (loopback)
    bool loopback = false;
};

// Every IPv4 interface that is up, in the system's order; empty when they cannot be listed.
std::vector<LocalAddress> localAddresses();
