// HostAddressLine: the setup screen's lines, while hosting, that tells where friends can join.
#pragma once

#include <string>
#include <vector>

#include "net/LocalAddresses.h"
#include "net/PortMapper.h"

// "<[NETHOSTAT]> 192.0.2.1, 10.0.0.7 - <[NETPORT]> 26420": the machine's addresses (loopback
// only when it has no other, at most three) and the port.
std::string hostAddressText(const std::vector<LocalAddress>& addresses, int port);
// The line above it about friends on the internet, by what the router said: "<[NETMAPOK]>
// 198.51.100.7:26420 - <[NETJOINCODE]> XXXX-XXXX-XXX", the forward to make by hand with the port,
// or that a carrier-grade NAT is in the way; empty when nothing was asked.
std::string portMappingText(const PortMapResult& mapping, int port);
// Draws the lines for this machine under the setup screen's titles; nothing when not hosting.
void drawHostAddressLine();
