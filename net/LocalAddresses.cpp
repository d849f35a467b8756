// LocalAddresses: the IPv4 interfaces from getifaddrs.
#include "net/LocalAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace {

uint32_t ipv4Of(const sockaddr* address) {
    return ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
}

}  // namespace

std::vector<LocalAddress> localAddresses() {
    std::vector<LocalAddress> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return found;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
        if (!(entry->ifa_flags & IFF_UP)) continue;
        LocalAddress local;
        local.address = ipv4Of(entry->ifa_addr);
        local.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        if ((entry->ifa_flags & IFF_BROADCAST) && entry->ifa_broadaddr)
            local.broadcast = ipv4Of(entry->ifa_broadaddr);
        // An address given without its broadcast ("ip addr add A/24" alone) shows the address
        // itself or nothing there; it still has one: the network's, from the mask.
        const bool unset = local.broadcast == 0 || local.broadcast == local.address;
        if ((entry->ifa_flags & IFF_BROADCAST) && unset && entry->ifa_netmask)
            local.broadcast = local.address | ~ipv4Of(entry->ifa_netmask);
        found.push_back(local);
    }
    freeifaddrs(list);
    return found;
}
