// other_version_peer: a machine that speaks the protocol version after this game's, for the
// end-to-end tests of a version mismatch. Both ends run on 127.0.0.1 and every wait is bounded.
//   other_version_peer join PORT   connects to the host on PORT and says hello in its version;
//                                  exits 0 once the host refused it for its version
//   other_version_peer host PORT   waits for a joiner on PORT and refuses its hello for the
//                                  joiner's version, naming its own; exits 0 once it did
//   other_version_peer lan SECONDS answers the discovery queries of the local network as a host
//                                  of its version, "9.9" on port 26430, for SECONDS; exits 0
// Anything else (no answer, another answer) exits 1 with the reason on standard error.
#include <enet/enet.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "net/LanResponder.h"
#include "net/NetMessage.h"
#include "net/transport.h"

namespace {

constexpr uint8_t otherVersion = netProtocolVersion + 1;
constexpr uint32_t waitLimitMs = 30000;

// The next event of `host` that is not a connection's start, within the wait limit; false when
// none came.
bool nextEvent(ENetHost* host, ENetEvent* event, ENetEventType skipped) {
    const uint32_t until = enet_time_get() + waitLimitMs;
    while (enet_time_get() < until) {
        const int got = enet_host_service(host, event, 50);
        if (got < 0) return false;
        if (got > 0 && event->type != skipped) return true;
    }
    return false;
}

// The next message that came in after a connection's start, decoded in the game's own version;
// false when none came or it does not decode. event->peer is its sender.
bool nextMessage(ENetHost* host, ENetEvent* event, NetMessage* message) {
    if (!nextEvent(host, event, ENET_EVENT_TYPE_CONNECT) || event->type != ENET_EVENT_TYPE_RECEIVE)
        return false;
    const NetDecodeResult decoded =
        decodeNetMessage(event->packet->data, event->packet->dataLength, *message);
    enet_packet_destroy(event->packet);
    return decoded == NetDecodeResult::decoded;
}

// Sends in this peer's version and lets ENet deliver before the goodbye.
void sendAndLeave(ENetHost* host, ENetPeer* peer, NetMessage message) {
    message.version = otherVersion;
    sendNetMessage(peer, message);
    enet_peer_disconnect_later(peer, 0);
    ENetEvent event;
    const uint32_t until = enet_time_get() + 3000;
    while (enet_time_get() < until && enet_host_service(host, &event, 50) >= 0) {
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) break;
    }
}

int fail(const char* why) {
    std::fprintf(stderr, "other_version_peer: %s\n", why);
    return 1;
}

int join(uint16_t port) {
    ENetHost* client = enet_host_create(nullptr, 1, netChannelCount, 0, 0);
    if (!client) return fail("no ENet client");
    ENetAddress address;
    enet_address_set_host(&address, "127.0.0.1");
    address.port = port;
    ENetPeer* host = enet_host_connect(client, &address, netChannelCount, 0);
    ENetEvent event;
    if (!host || !nextEvent(client, &event, ENET_EVENT_TYPE_NONE) ||
        event.type != ENET_EVENT_TYPE_CONNECT)
        return fail("the host did not answer the connection");
    NetMessage hello;
    hello.type = NetMessageType::hello;
    hello.version = otherVersion;
    hello.hello.name = "Future";
    sendNetMessage(host, hello);
    NetMessage answer;
    if (!nextMessage(client, &event, &answer)) return fail("the host sent nothing back to the hello");
    // This program reads the game's own version: the refusal decodes in full.
    if (answer.type != NetMessageType::refuse ||
        answer.refuse.reason != NetRefusal::otherVersion)
        return fail("the host's answer is not a refusal for the version");
    std::printf("refused by a host of protocol version %u\n", answer.refuse.hostVersion);
    enet_host_destroy(client);
    return 0;
}

int host(uint16_t port) {
    ENetAddress address;
    enet_address_set_host(&address, "127.0.0.1");
    address.port = port;
    ENetHost* server = enet_host_create(&address, 1, netChannelCount, 0, 0);
    if (!server) return fail("cannot open the port");
    std::printf("listening on %u\n", port);
    std::fflush(stdout);
    ENetEvent event;
    NetMessage hello;
    if (!nextMessage(server, &event, &hello)) return fail("no joiner said hello");
    if (hello.type != NetMessageType::hello) return fail("the joiner's first message is not a hello");
    NetMessage refusal;
    refusal.type = NetMessageType::refuse;
    refusal.refuse.reason = NetRefusal::otherVersion;
    refusal.refuse.hostVersion = otherVersion;
    sendAndLeave(server, event.peer, refusal);
    std::printf("refused %s of protocol version %u\n", hello.hello.name.c_str(), hello.version);
    enet_host_destroy(server);
    return 0;
}

}  // namespace

// A host of the next version on the local network's list of games.
int answerLan(int seconds) {
    LanResponder responder;
    LanReply game;
    game.protocolVersion = otherVersion;
    game.gamePort = 26430;
    game.remoteRows = 2;
    game.versionText = "9.9";
    game.hostName = "newer";
    responder.describeGame(game);
    if (!responder.open(lanDiscoveryPort)) return 1;
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "lan") == 0) return answerLan(std::atoi(argv[2]));
    const int port = argc == 3 ? std::atoi(argv[2]) : 0;
    if (port <= 0 || port > 65535 || !netStart()) {
        std::fprintf(stderr, "usage: other_version_peer join|host PORT\n");
        return 2;
    }
    if (std::strcmp(argv[1], "join") == 0) return join(static_cast<uint16_t>(port));
    if (std::strcmp(argv[1], "host") == 0) return host(static_cast<uint16_t>(port));
    std::fprintf(stderr, "usage: other_version_peer join|host PORT\n");
    return 2;
}
