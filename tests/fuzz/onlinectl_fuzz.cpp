// Fuzz target: "online.ctl" bytes of any kind read into the Online screen's memory, which must
// then hold at most eight addresses, each one the join field takes, a port from 1 on, and read
// back the same from its own bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/RecentHosts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RecentHosts hosts;
    hosts.decode(data, size);
    if (hosts.addresses().size() > RecentHosts::capacity) std::abort();
    if (hosts.hostPort < 1 || hosts.hostPort > 65535) std::abort();
    for (const std::string& address : hosts.addresses()) {
        std::string read;
        if (!readAddressField(address.c_str(), &read) || read != address) std::abort();
    }
    const std::vector<uint8_t> bytes = hosts.encode();
    if (bytes.size() > onlineFileMaxBytes) std::abort();
    RecentHosts again;
    if (!again.decode(bytes.data(), bytes.size())) std::abort();
    if (again.addresses() != hosts.addresses() || again.hostPort != hosts.hostPort ||
        again.portMapping != hosts.portMapping)
        std::abort();
    return 0;
}
