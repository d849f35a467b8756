// HostAddressLine: the setup screen's line, while hosting, that tells where friends can join.
#pragma once

#include <string>
#include <vector>

#include "net/LocalAddresses.h"

// "<[NETHOSTAT]> 192.0.2.1, 10.0.0.7 - <[NETPORT]> 26420": the machine's addresses (loopback
// only when it has no other, at most three) and the port.
std::string hostAddressText(const std::vector<LocalAddress>& addresses, int port);
// Draws the line for this machine under the setup screen's titles; nothing when not hosting.
void drawHostAddressLine();
