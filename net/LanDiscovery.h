// LanDiscovery: the two datagrams that find hosting games on the local network, the query a
// joining game broadcasts and the reply each host sends back, with their bounded decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The layout is documented in docs/NETWORK.md. The discovery format has a version of its own:
// a game of a later online protocol still answers in this format, so a joiner can list it (greyed
// out, with its version) instead of not seeing it at all.
constexpr uint8_t lanDiscoveryVersion = 1;
// Hosts listen for queries on this UDP port; the reply names the game's own port.
constexpr uint16_t lanDiscoveryPort = 26421;
// Every query is exactly this long, and no reply is longer: a forged sender address can never
// make a host send more than it was sent.
constexpr size_t lanQueryBytes = 48;
constexpr size_t lanMaxHostName = 20;
constexpr size_t lanMaxVersionText = 8;

enum class LanMessageType : uint8_t { query = 1, reply = 2 };

// What a host tells about itself.
struct LanReply {
    uint32_t nonce = 0;           // the query's, echoed: the joiner times its round trip by it
    uint8_t protocolVersion = 0;  // the online protocol the host speaks
    uint16_t gamePort = 0;        // where the host's game listens (1 to 65535)
    uint8_t remoteRows = 0;       // setup rows open to joiners (0 to 8)
    uint8_t joined = 0;           // joiners in them (0 to remoteRows)
    bool matchRunning = false;
    std::string versionText;  // the game's version, printable ASCII
    std::string hostName;     // printable ASCII
};

std::vector<uint8_t> encodeLanQuery(uint32_t nonce);
// The reply; the version text and host name are cleaned to printable ASCII and cut to fit, so
// the datagram is never longer than lanQueryBytes.
std::vector<uint8_t> encodeLanReply(const LanReply& reply);
// True for a query of this discovery version, exactly lanQueryBytes long.
bool decodeLanQuery(const uint8_t* data, size_t size, uint32_t* nonce);
// True for a well-formed reply: every field in range, the texts printable, no byte left over.
bool decodeLanReply(const uint8_t* data, size_t size, LanReply* reply);
