// HostAddressLine: the texts of the setup screen's lines, while hosting, that tell where friends
// can join.
#pragma once

#include <string>
#include <vector>

#include "net/LocalAddresses.h"
#include "net/PortMapper.h"

// "<[NETHOSTAT]> 192.0.2.1, 10.0.0.7 - <[NETPORT]> 26420": the machine's addresses (loopback
// only when it has no other, at most three) and the port.
std::string hostAddressText(const std::vector<LocalAddress>& addresses, int port);
// The two lines above it about friends on the internet, by what the router said: "<[NETMAPOK]>
// 198.51.100.7:26420" and "<[NETJOINCODE]> XXXX-XXXX-XXX"; that no router answered or it refused
// and "<[NETMAPBYHAND]> 26420"; or "<[NETMAPCGN]> 100.64.0.7" and "<[NETMAPNOHELP]>". One line
// while asking, none when nothing is asked.
std::vector<std::string> portMappingLines(const PortMapResult& mapping, int port);
