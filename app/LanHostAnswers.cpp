// LanHostAnswers: the host's discovery responder and the description it gives.
#include "app/LanHostAnswers.h"

#include <unistd.h>

#include "app/MatchSession.h"
#include "net/LanResponder.h"
#include "net/NetMessage.h"

namespace {

// Owns the responder that answers discovery requests while a game is hosted, and keeps the last
// description given to it. Updates change only the row counts and the match flag, so the name,
// port and versions set at the start persist. A null responder means not listed, and updates are
// then ignored.
LanResponder* responder = nullptr;  // owned, while hosting
LanReply described;                 // what the answers say

std::string machineName() {
    // The zero fill and the spare last byte keep the name terminated even if gethostname cuts it
    // short.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || !name[0]) return "Tavrin";
    return name;
}

}  // namespace

void startLanAnswers(uint16_t gamePort) {
    // Releases an earlier responder first, so starting twice neither leaks it nor leaves it
    // holding the discovery port.
    stopLanAnswers();
    described = LanReply();
    described.protocolVersion = netProtocolVersion;
    described.gamePort = gamePort;
    described.versionText = gameVersionText;
    described.hostName = machineName();
    responder = new LanResponder();
    responder->describeGame(described);
    if (!responder->open(lanDiscoveryPort)) {
        delete responder;
        responder = nullptr;
    }
}

void stopLanAnswers() {
    delete responder;
    responder = nullptr;
}

void describeLanGame(int remoteRows, int joined, bool matchRunning) {
    if (!responder) return;
    described.remoteRows = static_cast<uint8_t>(remoteRows);
    // Capped at the open rows: 3 joined with 2 rows is announced as 2.
    described.joined = static_cast<uint8_t>(joined < remoteRows ? joined : remoteRows);
    described.matchRunning = matchRunning;
    responder->describeGame(described);
}
