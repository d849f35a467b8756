// HostAddressLine: this machine's addresses and the hosted port, on the setup screen.
#include "app/HostAddressLine.h"

#include "app/AppGlobals.h"
#include "app/OnlinePlay.h"
#include "gfx/StringTable.h"
#include "gfx/text.h"
#include "net/DatagramGuard.h"

namespace {

constexpr size_t shownAddresses = 3;

// "a.b.c.d" of a host-order address.
std::string dotted(uint32_t address) {
    const std::string withPort = describeAddress(address, 0);
    return withPort.substr(0, withPort.rfind(':'));
}

}  // namespace

std::string hostAddressText(const std::vector<LocalAddress>& addresses, int port) {
    std::vector<uint32_t> shown;
    for (const LocalAddress& local : addresses)
        if (!local.loopback && shown.size() < shownAddresses) shown.push_back(local.address);
    for (const LocalAddress& local : addresses)
        if (local.loopback && shown.empty()) shown.push_back(local.address);
    std::string line = strings.getText("[NETHOSTAT]");
    for (size_t k = 0; k < shown.size(); ++k) line += (k == 0 ? " " : ", ") + dotted(shown[k]);
    return line + " - " + strings.getText("[NETPORT]") + " " + std::to_string(port);
}

void drawHostAddressLine() {
    if (!hostingOnline()) return;
    const std::string line = hostAddressText(localAddresses(), hostedPort());
    drawTextCentred(screen, smallFont, 0, 146, 640, line.c_str());
}
