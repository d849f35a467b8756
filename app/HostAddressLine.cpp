// HostAddressLine: this machine's addresses and the hosted port, on the setup screen.
#include "app/HostAddressLine.h"

#include "app/AppGlobals.h"
#include "app/OnlinePlay.h"
#include "gfx/StringTable.h"
#include "gfx/text.h"
#include "net/DatagramGuard.h"
#include "net/JoinCode.h"

namespace {

constexpr size_t shownAddresses = 3;

}  // namespace

std::string hostAddressText(const std::vector<LocalAddress>& addresses, int port) {
    std::vector<uint32_t> shown;
    for (const LocalAddress& local : addresses)
        if (!local.loopback && shown.size() < shownAddresses) shown.push_back(local.address);
    for (const LocalAddress& local : addresses)
        if (local.loopback && shown.empty()) shown.push_back(local.address);
    std::string line = strings.getText("[NETHOSTAT]");
    for (size_t k = 0; k < shown.size(); ++k) line += (k == 0 ? " " : ", ") + dottedAddress(shown[k]);
    return line + " - " + strings.getText("[NETPORT]") + " " + std::to_string(port);
}

std::string portMappingText(const PortMapResult& mapping, int port) {
    const std::string portText = std::to_string(port);
    switch (mapping.state) {
        case PortMapState::off:
            return "";
        case PortMapState::asking:
            return strings.getText("[NETMAPASK]");
        case PortMapState::noAnswer:
            return std::string(strings.getText("[NETMAPNONE]")) + " " + portText;
        case PortMapState::refused:
            return std::string(strings.getText("[NETMAPREFUSED]")) + " " + portText;
        case PortMapState::mapped:
            break;
    }
    if (isPrivateOrSharedAddress(mapping.externalAddress) || mapping.externalAddress == 0)
        return std::string(strings.getText("[NETMAPCGN]")) + " " + dottedAddress(mapping.externalAddress);
    return std::string(strings.getText("[NETMAPOK]")) + " " +
           describeAddress(mapping.externalAddress, mapping.externalPort) + " - " +
           strings.getText("[NETJOINCODE]") + " " +
           encodeJoinCode(mapping.externalAddress, mapping.externalPort);
}

void drawHostAddressLine() {
    if (!hostingOnline()) return;
    const std::string internet = portMappingText(hostPortMapping(), hostedPort());
    if (!internet.empty()) drawTextCentred(screen, smallFont, 0, 132, 640, internet.c_str());
    const std::string line = hostAddressText(localAddresses(), hostedPort());
    drawTextCentred(screen, smallFont, 0, 146, 640, line.c_str());
}
