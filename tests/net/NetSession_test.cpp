// Tests of the host and joining sessions over real ENet on loopback: joining, a match played in
// lockstep by three machines, pause, leaving, the host's end, other versions, damaged messages
// and a flood of random datagrams. Every wait is bounded in rounds and in time.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/HashLedger.h"
#include "net/NetClientSession.h"
#include "net/NetHostSession.h"
#include "net/transport.h"

namespace {

constexpr int roundLimit = 20000;     // service rounds of one wait
constexpr uint32_t waitLimitMs = 10000;

// A stand-in for a match: folds every played bundle into a hash, the way the real match state
// would follow from the commands. Machines that play the same bundles end with the same hash.
struct ToyMatch {
    uint64_t hash = 1469598103934665603ull;
    uint32_t tick = 0;
    std::vector<uint8_t> computerMasks;
    std::vector<uint64_t> hashes;  // after each tick
    void play(const NetMessage::TickBundle& bundle) {
        auto mix = [this](uint64_t v) { hash = (hash ^ v) * 1099511628211ull; };
        mix(bundle.tick);
        mix(bundle.computerMask);
        for (int p = 0; p < bundle.playerCount; ++p) {
            mix(100 + bundle.commands[p].count);
            for (int c = 0; c < bundle.commands[p].count; ++c) mix(bundle.commands[p].commands[c]);
        }
        computerMasks.push_back(bundle.computerMask);
        hashes.push_back(hash);
        ++tick;
    }
};

class NetSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.open(0));
        port = host.port();
        ASSERT_NE(port, 0);
    }

    // Services every session until done() holds; false after the round or time limit.
    bool pumpUntil(const std::function<bool()>& done) {
        const uint32_t start = netNowMs();
        for (int round = 0; round < roundLimit && netNowMs() - start < waitLimitMs; ++round) {
            host.service(0);
            for (NetClientSession* client : clients) client->service(1);
            if (done()) return true;
        }
        return false;
    }

    void join(NetClientSession& client, const char* name) {
        NetMessage::Hello hello;
        hello.name = name;
        hello.snakeFile = "emerald.snk";
        ASSERT_TRUE(client.connect("127.0.0.1", port, hello));
        clients.push_back(&client);
        ASSERT_TRUE(pumpUntil([&] { return client.state() != NetClientState::connecting; }));
        ASSERT_EQ(client.state(), NetClientState::joined);
    }

    // Host plays row 0, the joiners rows 1 and 2, the computer row 3.
    NetMessage::MatchStart fourPlayers() {
        NetMessage::MatchStart start;
        start.seed = 77;
        start.gameSpeed = 12;
        const char* names[] = {"Host", "Ann", "Bob", "CPU"};
        for (int p = 0; p < 4; ++p) {
            NetMessage::MatchPlayer player;
            player.slot = static_cast<uint8_t>(p);
            player.name = names[p];
            player.computer = p == 3;
            start.players.push_back(player);
        }
        start.theme.fileName = "meadow.thm";
        start.theme.bytes.assign(1000, 5);
        start.banks.resize(1);
        start.banks[0].fileName = "emerald.snk";
        start.banks[0].bytes.assign(20000, 9);  // larger than one datagram
        return start;
    }

    // One round of every machine: play the next tick where it came, press random keys. The
    // joiner `liar` reports a wrong hash at the first check.
    void playRound(std::mt19937& random, int liar = -1) {
        NetMessage::TickBundle bundle;
        if (host.nextTick(bundle)) {
            hostMatch.play(bundle);
            if (random() % 3 == 0) host.queueLocal(0, static_cast<int>(random() % 7));
            host.tickPlayed(bundle.tick, hostMatch.hash);
        }
        for (size_t k = 0; k < clients.size() && k < matches.size(); ++k) {
            NetClientSession& client = *clients[k];
            if (!client.nextTick(matches[k].tick, bundle)) continue;
            matches[k].play(bundle);
            if (random() % 2 == 0) client.queueLocal(static_cast<int>(k) + 1, static_cast<int>(random() % 7));
            const bool lie = static_cast<int>(k) == liar && bundle.tick == HashLedger::interval - 1;
            client.tickPlayed(bundle.tick, matches[k].hash + (lie ? 1 : 0));
        }
    }

    // Every machine played the same ticks: the hashes agree as far as all of them got.
    void expectSameTicks() {
        for (const ToyMatch& match : matches) {
            const size_t common = std::min(match.hashes.size(), hostMatch.hashes.size());
            ASSERT_GT(common, 0u);
            for (size_t t = 0; t < common; ++t)
                ASSERT_EQ(match.hashes[t], hostMatch.hashes[t]) << "tick " << t;
        }
    }

    // Plays until every machine has played `ticks` ticks (or something stops the match).
    bool playTicks(uint32_t ticks, std::mt19937& random) {
        return pumpUntil([&] {
            playRound(random);
            for (const ToyMatch& match : matches)
                if (match.tick < ticks) return false;
            return hostMatch.tick >= ticks;
        });
    }

    // Ann and Bob take rows 1 and 2 and the four-player match starts.
    void joinAndStart(NetClientSession& ann, NetClientSession& bob) {
        host.setRemoteSlots(0x06);
        join(ann, "Ann");
        join(bob, "Bob");
        startMatch(ann, bob);
    }

    void startMatch(NetClientSession& a, NetClientSession& b) {
        ASSERT_TRUE(host.startMatch(fourPlayers()));
        NetMessage::MatchStart received[2];
        ASSERT_TRUE(pumpUntil([&] { return a.takeMatchStart(received[0]) && b.takeMatchStart(received[1]); }));
        for (int k = 0; k < 2; ++k) {
            ASSERT_EQ(received[k].players.size(), 4u);
            for (int p = 0; p < 4; ++p) EXPECT_EQ(received[k].players[p].local, p == k + 1);
            EXPECT_EQ(received[k].banks[0].bytes, fourPlayers().banks[0].bytes);
        }
        matches.assign(2, ToyMatch());
    }

    NetHostSession host;
    uint16_t port = 0;
    std::vector<NetClientSession*> clients;
    ToyMatch hostMatch;
    std::vector<ToyMatch> matches;
};

TEST_F(NetSessionTest, JoinersTakeTheRemoteRowsInOrderAndSeeTheLobby) {
    host.setRemoteSlots(0x06);
    host.setLobby({NetMessage::LobbySlot{NetSlotKind::local, "Host", "ember.snk"}});
    NetClientSession ann, bob, eve;
    ::testing::internal::CaptureStderr();
    join(ann, "Ann\x07");
    join(bob, "Bob");
    EXPECT_EQ(ann.slot(), 1);
    EXPECT_EQ(bob.slot(), 2);
    ASSERT_NE(host.peerInSlot(1), nullptr);
    EXPECT_EQ(host.peerInSlot(1)->hello.name, "Ann");
    ASSERT_TRUE(pumpUntil([&] { return ann.lobby().size() == 3 && ann.lobby()[2].name == "Bob"; }));
    EXPECT_EQ(ann.lobby()[0].name, "Host");
    EXPECT_EQ(ann.lobby()[1].kind, NetSlotKind::remote);
    // No free remote row: refused with a reason.
    NetMessage::Hello hello;
    hello.name = "Eve";
    hello.snakeFile = "ghost.snk";
    ASSERT_TRUE(eve.connect("127.0.0.1", port, hello));
    clients.push_back(&eve);
    ASSERT_TRUE(pumpUntil([&] { return eve.state() == NetClientState::failed; }));
    EXPECT_EQ(eve.failure(), NetFailure::full);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("NET : Ann (127.0.0.1:"), std::string::npos) << log;
}

TEST_F(NetSessionTest, ThreeMachinesPlayTheSameTicksAndAgreeOnEveryHash) {
    host.setRemoteSlots(0x06);
    NetClientSession ann, bob;
    join(ann, "Ann");
    join(bob, "Bob");
    for (int match = 0; match < 2; ++match) {
        SCOPED_TRACE(match);
        startMatch(ann, bob);
        hostMatch = ToyMatch();
        std::mt19937 random(5 + match);
        ASSERT_TRUE(playTicks(300, random));
        EXPECT_EQ(host.mismatchTick(), -1);
        EXPECT_TRUE(host.matchRunning());
        expectSameTicks();
        EXPECT_EQ(matches[1].computerMasks, std::vector<uint8_t>(matches[1].tick, 0x08));
        // The winner ends the match for all; the joiners stay for the next one.
        host.endMatch(NetEndReason::winner);
        NetMessage::MatchEnd end[2];
        ASSERT_TRUE(pumpUntil([&] { return ann.takeMatchEnd(end[0]) && bob.takeMatchEnd(end[1]); }));
        EXPECT_EQ(end[0].reason, NetEndReason::winner);
        EXPECT_EQ(ann.state(), NetClientState::joined);
    }
}

TEST_F(NetSessionTest, AStateMismatchEndsTheMatchOnEveryMachine) {
    NetClientSession ann, bob;
    ASSERT_NO_FATAL_FAILURE(joinAndStart(ann, bob));
    std::mt19937 random(9);
    NetMessage::MatchEnd end[2];
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(pumpUntil([&] {
        playRound(random, 1);
        return ann.takeMatchEnd(end[0]) && bob.takeMatchEnd(end[1]);
    }));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(host.mismatchTick(), HashLedger::interval - 1);
    EXPECT_FALSE(host.matchRunning());
    for (const NetMessage::MatchEnd& e : end) {
        EXPECT_EQ(e.reason, NetEndReason::stateMismatch);
        EXPECT_EQ(e.tick, HashLedger::interval - 1);
    }
    EXPECT_NE(log.find("NET : match states differ after tick 29"), std::string::npos) << log;
}

TEST_F(NetSessionTest, APauseFromAJoinerHoldsEveryMachineWithItsName) {
    NetClientSession ann, bob;
    ASSERT_NO_FATAL_FAILURE(joinAndStart(ann, bob));
    std::mt19937 random(3);
    ASSERT_TRUE(playTicks(20, random));
    bob.requestPause(true, "Bob");
    ASSERT_TRUE(pumpUntil([&] { return host.paused() && ann.paused() && bob.paused(); }));
    EXPECT_EQ(host.pauserName(), "Bob");
    EXPECT_EQ(ann.pauserName(), "Bob");
    // Nothing is played past what was already bundled, however long the pause.
    const uint32_t reached = hostMatch.tick;
    for (int round = 0; round < 200; ++round) {
        host.service(0);
        ann.service(0);
        bob.service(0);
        playRound(random);
    }
    EXPECT_EQ(hostMatch.tick, reached);
    EXPECT_LE(matches[0].tick, reached);
    ann.requestPause(false, "Ann");
    ASSERT_TRUE(playTicks(reached + 20, random));
    EXPECT_FALSE(bob.paused());
    expectSameTicks();
}

TEST_F(NetSessionTest, AJoinerWhoLeavesIsSteeredByTheComputerAndTheMatchGoesOn) {
    NetClientSession ann, bob;
    ASSERT_NO_FATAL_FAILURE(joinAndStart(ann, bob));
    std::mt19937 random(4);
    ASSERT_TRUE(playTicks(40, random));
    ::testing::internal::CaptureStderr();
    bob.leave();
    clients.pop_back();
    matches.pop_back();
    ASSERT_TRUE(playTicks(200, random));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(matches[0].computerMasks.front(), 0x08);
    EXPECT_EQ(matches[0].computerMasks.back(), 0x0C) << "Bob's player 2 is the computer's now";
    EXPECT_NE(log.find("NET : Bob (127.0.0.1:"), std::string::npos) << log;
    expectSameTicks();
}

TEST_F(NetSessionTest, TheHostQuitsTheMatchThenClosesTheGame) {
    NetClientSession ann, bob;
    ASSERT_NO_FATAL_FAILURE(joinAndStart(ann, bob));
    std::mt19937 random(6);
    ASSERT_TRUE(playTicks(10, random));
    host.endMatch(NetEndReason::hostQuit);
    NetMessage::MatchEnd end[2];
    ASSERT_TRUE(pumpUntil([&] { return ann.takeMatchEnd(end[0]) && bob.takeMatchEnd(end[1]); }));
    EXPECT_EQ(end[0].reason, NetEndReason::hostQuit);
    EXPECT_EQ(bob.state(), NetClientState::joined) << "back to the waiting screen";
    ::testing::internal::CaptureStderr();
    host.close();
    ASSERT_TRUE(pumpUntil([&] {
        return ann.state() == NetClientState::failed && bob.state() == NetClientState::failed;
    }));
    EXPECT_EQ(ann.failure(), NetFailure::hostClosed);
    EXPECT_EQ(bob.failure(), NetFailure::hostClosed);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("NET : the host closed the game\n"),
              std::string::npos);
}

// A bare ENet machine that speaks whatever bytes a test gives it.
class RawPeer {
public:
    explicit RawPeer(uint16_t listenPort = 0, bool listen = false) {
        ENetAddress address{ENET_HOST_ANY, listenPort};
        host = enet_host_create(listen ? &address : nullptr, 2, netChannelCount, 0, 0);
    }
    ~RawPeer() {
        if (host) enet_host_destroy(host);
    }
    bool connectTo(uint16_t port, const std::function<void()>& pumpOthers) {
        ENetAddress address;
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        peer = enet_host_connect(host, &address, netChannelCount, 0);
        return peer && waitFor(ENET_EVENT_TYPE_CONNECT, pumpOthers);
    }
    void send(const std::vector<uint8_t>& bytes) {
        enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(host);
    }
    // Services until an event of the type; received packets are kept in `received`.
    bool waitFor(ENetEventType type, const std::function<void()>& pumpOthers) {
        const uint32_t start = netNowMs();
        for (int round = 0; round < roundLimit && netNowMs() - start < waitLimitMs; ++round) {
            pumpOthers();
            if (serviceOnce(type)) return true;
        }
        return false;
    }
    // Handles what came; true when an event of the type was among it.
    bool serviceOnce(ENetEventType type = ENET_EVENT_TYPE_NONE) {
        ENetEvent event;
        while (enet_host_service(host, &event, 1) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) peer = event.peer;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                received.emplace_back(event.packet->data, event.packet->data + event.packet->dataLength);
                enet_packet_destroy(event.packet);
            }
            if (event.type == type) return true;
        }
        return false;
    }
    uint16_t port() const {
        ENetAddress address;
        return enet_socket_get_address(host->socket, &address) == 0 ? address.port : 0;
    }

    ENetHost* host = nullptr;  // owned
    ENetPeer* peer = nullptr;  // borrowed
    std::vector<std::vector<uint8_t>> received;
};

std::vector<uint8_t> helloOfVersion(uint8_t version) {
    NetMessage hello;
    hello.type = NetMessageType::hello;
    hello.version = version;
    hello.hello.name = "Old";
    hello.hello.snakeFile = "emerald.snk";
    return encodeNetMessage(hello);
}

TEST_F(NetSessionTest, AnotherVersionIsRefusedOnBothSidesWithBothVersionsNamed) {
    host.setRemoteSlots(0x02);
    // A joiner of version 2 at this host.
    RawPeer newer;
    auto pumpHost = [&] { host.service(0); };
    ASSERT_TRUE(newer.connectTo(port, pumpHost));
    ::testing::internal::CaptureStderr();
    newer.send(helloOfVersion(netProtocolVersion + 1));
    ASSERT_TRUE(newer.waitFor(ENET_EVENT_TYPE_DISCONNECT, pumpHost));
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("speaks protocol version 2, this game version 1; refused"), std::string::npos) << log;
    ASSERT_EQ(newer.received.size(), 1u);
    NetMessage answer;
    ASSERT_EQ(decodeNetMessage(newer.received[0].data(), newer.received[0].size(), answer),
              NetDecodeResult::decoded);
    EXPECT_EQ(answer.type, NetMessageType::refuse);
    EXPECT_EQ(answer.refuse.reason, NetRefusal::otherVersion);
    EXPECT_EQ(host.peerInSlot(1), nullptr);

    // This joiner at a host of version 2.
    RawPeer newerHost(0, true);
    NetClientSession ann;
    NetMessage::Hello hello;
    hello.name = "Ann";
    hello.snakeFile = "emerald.snk";
    ASSERT_TRUE(ann.connect("127.0.0.1", newerHost.port(), hello));
    auto pumpAnn = [&] { ann.service(0); };
    ASSERT_TRUE(newerHost.waitFor(ENET_EVENT_TYPE_RECEIVE, pumpAnn));
    NetMessage refusal;
    refusal.type = NetMessageType::refuse;
    refusal.version = netProtocolVersion + 1;
    ::testing::internal::CaptureStderr();
    newerHost.send(encodeNetMessage(refusal));
    clients.push_back(&ann);
    ASSERT_TRUE(pumpUntil([&] {
        newerHost.serviceOnce();
        return ann.state() == NetClientState::failed;
    }));
    log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ann.failure(), NetFailure::otherVersion);
    EXPECT_EQ(ann.hostVersion(), netProtocolVersion + 1);
    EXPECT_NE(log.find("the host speaks protocol version 2, this game version 1"), std::string::npos) << log;
}

TEST_F(NetSessionTest, SpareCopiesOfCommandsAreNeitherPlayedTwiceNorCountedAsDamage) {
    host.setRemoteSlots(0x02);
    RawPeer joiner;
    ASSERT_TRUE(joiner.connectTo(port, [&] { host.service(0); }));
    joiner.send(helloOfVersion(netProtocolVersion));
    ASSERT_TRUE(pumpUntil([&] {
        joiner.serviceOnce();
        return host.peerInSlot(1) != nullptr;
    }));
    NetMessage::MatchStart start = fourPlayers();
    start.players.resize(2);
    ASSERT_TRUE(host.startMatch(start));
    NetMessage commands;
    commands.type = NetMessageType::commands;
    commands.commands.tick = 2;
    commands.commands.playerCount = 1;
    commands.commands.players[0] = 1;
    commands.commands.commands[0].count = 1;
    commands.commands.commands[0].commands[0] = 6;
    for (int copy = 0; copy < 3; ++copy) joiner.send(encodeNetMessage(commands));
    std::vector<NetMessage::TickBundle> played;
    ASSERT_TRUE(pumpUntil([&] {
        joiner.serviceOnce();
        NetMessage::TickBundle bundle;
        while (host.nextTick(bundle)) {
            host.tickPlayed(bundle.tick, 0);
            played.push_back(bundle);
        }
        return played.size() >= 3;
    }));
    for (int round = 0; round < 50; ++round) host.service(1);
    NetMessage::TickBundle more;
    EXPECT_FALSE(host.nextTick(more)) << "tick 3 waits for the joiner";
    EXPECT_EQ(played[2].commands[1].count, 1) << "the fire command is played once";
    EXPECT_EQ(host.peers()[0].rejected, 0u);
    EXPECT_EQ(host.peers()[0].commandsPlayed, 1u);
}

TEST_F(NetSessionTest, DamagedMessagesAreCountedOnOneLineAndTheHostGoesOn) {
    host.setRemoteSlots(0x06);
    RawPeer vandal;  // joins properly, then sends junk
    ASSERT_TRUE(vandal.connectTo(port, [&] { host.service(0); }));
    vandal.send(helloOfVersion(netProtocolVersion));
    ASSERT_TRUE(pumpUntil([&] {
        vandal.serviceOnce();
        return host.peerInSlot(1) != nullptr;
    }));
    ::testing::internal::CaptureStderr();
    std::mt19937 random(1);
    for (int k = 0; k < 200; ++k) {
        std::vector<uint8_t> junk(1 + random() % 64);
        for (uint8_t& byte : junk) byte = static_cast<uint8_t>(random());
        if (k % 2 == 0) junk = encodeNetMessage(NetMessage()), junk.resize(junk.size() - 1);
        vandal.send(junk);
    }
    NetMessage bundle;  // only the host sends these
    bundle.type = NetMessageType::tickBundle;
    bundle.bundle.playerCount = 1;
    vandal.send(encodeNetMessage(bundle));
    ASSERT_TRUE(pumpUntil([&] {
        vandal.serviceOnce();
        return !host.peers().empty() && host.peers()[0].rejected >= 201;
    }));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("NET : a malformed message from 127.0.0.1:"), std::string::npos) << log;
    // A real joiner still gets in.
    NetClientSession ann;
    join(ann, "Ann");
    EXPECT_EQ(ann.slot(), 2);
}

TEST_F(NetSessionTest, AHundredThousandRandomDatagramsLeaveTheMatchAlone) {
    NetClientSession ann, bob;
    ASSERT_NO_FATAL_FAILURE(joinAndStart(ann, bob));
    const int flooder = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(flooder, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::mt19937 random(8);
    ::testing::internal::CaptureStderr();
    int sent = 0;
    ASSERT_TRUE(pumpUntil([&] {
        for (int k = 0; k < 500 && sent < 100000; ++k, ++sent) {
            uint8_t datagram[256];
            const size_t size = 1 + random() % sizeof datagram;
            for (size_t b = 0; b < size; ++b) datagram[b] = static_cast<uint8_t>(random());
            sendto(flooder, datagram, size, 0, reinterpret_cast<sockaddr*>(&target), sizeof target);
        }
        playRound(random);
        return sent == 100000;
    }));
    ASSERT_TRUE(playTicks(hostMatch.tick + 100, random));
    close(flooder);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_GT(host.droppedDatagrams(), 50000u);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("sends datagrams without joining; dropping them"), std::string::npos) << log;
    EXPECT_TRUE(host.matchRunning());
    EXPECT_EQ(host.mismatchTick(), -1);
    expectSameTicks();
}

}  // namespace
