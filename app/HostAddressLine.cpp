// HostAddressLine: the texts that tell where friends can join a game hosted here.
#include "app/HostAddressLine.h"

#include "app/AppGlobals.h"
#include "gfx/StringTable.h"
#include "net/DatagramGuard.h"
#include "net/JoinCode.h"

namespace {

// Turns the host's local addresses and the router's answer into translated lines of text for
// players. One function lists where the local network can reach the game, the other picks its
// lines by the state of the port mapping. Both only build strings from their arguments and the
// string table, so they can be called again whenever either changes.
constexpr size_t shownAddresses = 3;

}  // namespace

std::string hostAddressText(const std::vector<LocalAddress>& addresses, int port) {
    std::vector<uint32_t> shown;
    for (const LocalAddress& local : addresses)
        if (!local.loopback && shown.size() < shownAddresses) shown.push_back(local.address);
    // Runs after the first loop so that loopback is used only when nothing else was found. The
    // empty test also stops it after one address.
    for (const LocalAddress& local : addresses)
        if (local.loopback && shown.empty()) shown.push_back(local.address);
    std::string line = strings.getText("[NETHOSTAT]");
    for (size_t k = 0; k < shown.size(); ++k) line += (k == 0 ? " " : ", ") + describeHost(shown[k]);
    return line + " - " + strings.getText("[NETPORT]") + " " + std::to_string(port);
}

std::vector<std::string> portMappingLines(const PortMapResult& mapping, int port) {
    const auto text = [](const char* key) { return std::string(strings.getText(key)); };
    const std::string byHand = text("[NETMAPBYHAND]") + " " + std::to_string(port);
    switch (mapping.state) {
        case PortMapState::off:
            return {};
        case PortMapState::asking:
            return {text("[NETMAPASK]")};
        case PortMapState::noAnswer:
            return {text("[NETMAPNONE]"), byHand};
        case PortMapState::refused:
            return {text("[NETMAPREFUSED]"), byHand};
        case PortMapState::mapped:
            break;
    }
    // A mapping can succeed and still be useless: a private or shared external address means the
    // router itself sits behind another one, so the internet cannot reach it. Zero means no
    // address is known. A join code is therefore given only past this check.
    if (isPrivateOrSharedAddress(mapping.externalAddress) || mapping.externalAddress == 0)
        return {text("[NETMAPCGN]") + " " + describeHost(mapping.externalAddress), text("[NETMAPNOHELP]")};
    return {text("[NETMAPOK]") + " " + describeAddress(mapping.externalAddress, mapping.externalPort),
            text("[NETJOINCODE]") + " " + encodeJoinCode(mapping.externalAddress, mapping.externalPort)};
}
