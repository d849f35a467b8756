// Tests of the host and joining sessions over real ENet on loopback: joining, a match played in
// lockstep by three machines, pause, leaving, the host's end, other versions, damaged messages
// and a flood of random datagrams. Every wait is bounded in rounds and in time.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "net/HashLedger.h"
#include "net/NetClientSession.h"
#include "net/NetHostSession.h"
#include "net/NetServiceThread.h"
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

// Drops a seeded share of every datagram any session receives, and everything from the
// addresses silenced: loss both ways without a lossy network.
class LossTap : public NetDatagramFilter {
public:
    LossTap(int percent, uint32_t seed) : percent_(percent), random_(seed) {}
    bool admitDatagram(const ENetAddress& from) override {
        // Sessions serviced on threads of their own ask at the same time.
        std::lock_guard<std::mutex> hold(mutex_);
        ++seen;
        const bool lossy = lossyFrom == 0 || from.port == lossyFrom;
        if (std::count(silenced.begin(), silenced.end(), from.port) > 0 ||
            (lossy && static_cast<int>(random_() % 100) < percent_)) {
            ++dropped;
            return false;
        }
        return true;
    }
    std::vector<uint16_t> silenced;  // ports whose every datagram is lost
    uint16_t lossyFrom = 0;          // when set, only this port's datagrams are lost at random
    uint64_t seen = 0;
    uint64_t dropped = 0;

private:
    std::mutex mutex_;
    int percent_;
    std::mt19937 random_;
};

uint16_t portOf(int socket) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
    return ntohs(address.sin_port);
}

class NetSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.open(0));
        port = host.port();
        ASSERT_NE(port, 0);
    }
    void TearDown() override { setDatagramTap(nullptr); }

    // Services every session until done() holds; false after the round or time limit.
    bool pumpUntil(const std::function<bool()>& done) {
        const uint32_t start = netNowMs();
        const int rounds = roundLimit * static_cast<int>(waitMs / waitLimitMs);
        for (int round = 0; round < rounds && netNowMs() - start < waitMs; ++round) {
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
        ASSERT_EQ(client.state(), NetClientState::joined) << "failure " << static_cast<int>(client.failure());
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

    // Both joiners' match ends, whichever comes first; eachRound runs in every round.
    bool waitForEnds(NetClientSession& a, NetClientSession& b, NetMessage::MatchEnd end[2],
                     const std::function<void()>& eachRound = nullptr) {
        bool got[2] = {false, false};
        return pumpUntil([&] {
            if (eachRound) eachRound();
            got[0] = got[0] || a.takeMatchEnd(end[0]);
            got[1] = got[1] || b.takeMatchEnd(end[1]);
            return got[0] && got[1];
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
        bool got[2] = {false, false};  // on a lossy link one may come long before the other
        ASSERT_TRUE(pumpUntil([&] {
            got[0] = got[0] || a.takeMatchStart(received[0]);
            got[1] = got[1] || b.takeMatchStart(received[1]);
            return got[0] && got[1];
        }));
        for (int k = 0; k < 2; ++k) {
            ASSERT_EQ(received[k].players.size(), 4u);
            for (int p = 0; p < 4; ++p) EXPECT_EQ(received[k].players[p].local, p == k + 1);
            EXPECT_EQ(received[k].banks[0].bytes, fourPlayers().banks[0].bytes);
        }
        matches.assign(2, ToyMatch());
    }

    NetHostSession host;
    uint16_t port = 0;
    uint32_t waitMs = waitLimitMs;  // the bound of each wait, longer for lossy links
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
        ASSERT_TRUE(waitForEnds(ann, bob, end));
        EXPECT_EQ(end[0].reason, NetEndReason::winner);
        EXPECT_EQ(ann.state(), NetClientState::joined);
    }
}

TEST_F(NetSessionTest, AJoinerWhoseStateAlonePartsIsHandedToTheComputerAndTold) {
    NetClientSession ann, bob;
    ASSERT_NO_FATAL_FAILURE(joinAndStart(ann, bob));
    std::mt19937 random(9);
    NetMessage::MatchEnd end;
    NetMatchOutcome bobSees = NetMatchOutcome::none;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(pumpUntil([&] {
        playRound(random, 1);
        bobSees = bob.outcome();
        return bob.takeMatchEnd(end);
    }));
    clients.pop_back();
    matches.pop_back();
    ASSERT_TRUE(playTicks(HashLedger::interval * 4, random));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(end.reason, NetEndReason::parted);
    EXPECT_EQ(end.tick, HashLedger::interval - 1);
    EXPECT_EQ(bobSees, NetMatchOutcome::parted) << "what Bob's game shows";
    EXPECT_EQ(bob.state(), NetClientState::joined) << "back to the waiting screen";
    // Ann and the host play on, Bob's snake steered by the computer.
    EXPECT_EQ(host.mismatchTick(), -1);
    EXPECT_TRUE(host.matchRunning());
    EXPECT_EQ(ann.outcome(), NetMatchOutcome::none);
    EXPECT_EQ(matches[0].computerMasks.back(), 0x0C);
    EXPECT_NE(log.find("NET : the match state of Bob differs from this one after tick 29"), std::string::npos)
        << log;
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
    ASSERT_TRUE(waitForEnds(ann, bob, end));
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

TEST_F(NetSessionTest, TheHostsGoodbyeReachesEveryJoinerThroughAThirdOfTheDatagramsLost) {
    // Seven joiners: a goodbye sent once would reach all of them about one time in twelve.
    host.setRemoteSlots(0xFE);
    NetClientSession joiners[7];
    for (NetClientSession& joiner : joiners) ASSERT_NO_FATAL_FAILURE(join(joiner, "Joiner"));
    LossTap tap(30, 1);
    setDatagramTap(&tap);
    // The joiners listen on threads of their own while the host says goodbye.
    NetServiceThread services[7];
    for (int k = 0; k < 7; ++k) services[k].start(&joiners[k]);
    ::testing::internal::CaptureStderr();
    host.close();
    const uint32_t start = netNowMs();
    auto allFailed = [&] {
        for (const NetClientSession& joiner : joiners)
            if (joiner.state() != NetClientState::failed) return false;
        return true;
    };
    while (!allFailed() && netNowMs() - start < netSilenceLimitMs + 2000) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (NetServiceThread& service : services) service.stop();
    ::testing::internal::GetCapturedStderr();
    for (const NetClientSession& joiner : joiners)
        EXPECT_EQ(joiner.failure(), NetFailure::hostClosed) << "failure " << static_cast<int>(joiner.failure());
}

TEST_F(NetSessionTest, ThreeMachinesAgreeWithAThirdOfTheDatagramsLostBothWays) {
    LossTap tap(30, 16);
    setDatagramTap(&tap);
    // ENet's resends of the large match start back off; the tick streams do not wait for them.
    waitMs = 90000;
    NetClientSession ann, bob;
    ::testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(joinAndStart(ann, bob));
    std::mt19937 random(12);
    const bool played = playTicks(240, random);
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(played) << "host at tick " << hostMatch.tick << ", joiners at " << matches[0].tick
                        << " and " << matches[1].tick << "\n" << log;
    expectSameTicks();
    EXPECT_EQ(host.mismatchTick(), -1);
    EXPECT_TRUE(host.matchRunning());
    for (const ToyMatch& match : matches)
        EXPECT_EQ(match.computerMasks, std::vector<uint8_t>(match.tick, 0x08)) << "nobody was dropped";
    EXPECT_EQ(ann.state(), NetClientState::playing);
    EXPECT_EQ(bob.state(), NetClientState::playing);
    // The winner ends the match; a joiner still missing the last bundles gets them after the end
    // and reaches the same last tick.
    host.endMatch(NetEndReason::winner);
    NetMessage::MatchEnd end[2];
    ASSERT_TRUE(waitForEnds(ann, bob, end, [&] { playRound(random); }));
    EXPECT_EQ(end[0].tick, hostMatch.tick);
    ASSERT_TRUE(pumpUntil([&] {
        playRound(random);
        return matches[0].tick == hostMatch.tick && matches[1].tick == hostMatch.tick;
    }));
    expectSameTicks();
    for (const char* trouble : {" left", "dropped", "does not answer", "no commands"})
        EXPECT_EQ(log.find(trouble), std::string::npos) << log;
    // The loss really was a third or so, both ways.
    ASSERT_GT(tap.seen, 1000u);
    EXPECT_NEAR(static_cast<double>(tap.dropped) / tap.seen, 0.30, 0.05);
}

// Stream datagrams each way, per tick the host played: the host's to Ann and Ann's to the host.
struct StreamCounts {
    int toAnn, fromAnn, ticks;
};

TEST_F(NetSessionTest, OnlyALinkThatLosesDatagramsCarriesEachTickStreamTwice) {
    NetClientSession ann, bob;
    ASSERT_NO_FATAL_FAILURE(joinAndStart(ann, bob));
    std::mt19937 random(8);
    auto counts = [&] {
        const NetRemotePeer annAtHost = host.peers()[0];
        return StreamCounts{annAtHost.nextDatagram, annAtHost.loss.newest(), static_cast<int>(hostMatch.tick)};
    };
    ASSERT_TRUE(playTicks(150, random));
    const StreamCounts clean = counts();
    LossTap tap(20, 5);
    setDatagramTap(&tap);
    waitMs = 90000;
    // The first reports of loss need a window's worth of datagrams; then every one goes twice.
    ASSERT_TRUE(playTicks(200, random));
    const StreamCounts lossyStart = counts();
    ASSERT_TRUE(playTicks(400, random));
    const StreamCounts lossy = counts();
    setDatagramTap(nullptr);
    const double cleanTicks = clean.ticks;
    EXPECT_LT(clean.toAnn / cleanTicks, 1.2);
    EXPECT_LT(clean.fromAnn / cleanTicks, 1.2);
    const double lossyTicks = lossy.ticks - lossyStart.ticks;
    EXPECT_GT((lossy.toAnn - lossyStart.toAnn) / lossyTicks, 1.8);
    EXPECT_GT((lossy.fromAnn - lossyStart.fromAnn) / lossyTicks, 1.8);
    expectSameTicks();
}

TEST_F(NetSessionTest, ALinkLossyOneWayOnlyGetsCopiesThatWayOnly) {
    NetClientSession ann, bob;
    ASSERT_NO_FATAL_FAILURE(joinAndStart(ann, bob));
    std::mt19937 random(9);
    auto counts = [&] {
        const NetRemotePeer annAtHost = host.peers()[0];
        return StreamCounts{annAtHost.nextDatagram, annAtHost.loss.newest(), static_cast<int>(hostMatch.tick)};
    };
    ASSERT_TRUE(playTicks(100, random));
    // Only what the host sends is lost: the joiners report it, and only the host sends twice.
    LossTap tap(20, 6);
    tap.lossyFrom = port;
    setDatagramTap(&tap);
    waitMs = 90000;
    ASSERT_TRUE(playTicks(150, random));
    const StreamCounts start = counts();
    ASSERT_TRUE(playTicks(350, random));
    const StreamCounts end = counts();
    setDatagramTap(nullptr);
    const double ticks = end.ticks - start.ticks;
    EXPECT_GT((end.toAnn - start.toAnn) / ticks, 1.8) << "the lossy way carries copies";
    EXPECT_LT((end.fromAnn - start.fromAnn) / ticks, 1.2) << "the clean way does not";
    EXPECT_GT(tap.dropped, 0u);
    expectSameTicks();
}

TEST_F(NetSessionTest, ASilentJoinerAndASilentHostAreNoticedByTheirSilence) {
    NetClientSession ann, bob;
    ASSERT_NO_FATAL_FAILURE(joinAndStart(ann, bob));
    std::mt19937 random(7);
    ASSERT_TRUE(playTicks(20, random));
    // From now on nothing from Bob reaches the host, and nothing from the host reaches anyone;
    // ENet itself is still there on every side.
    LossTap tap(0, 1);
    tap.silenced = {portOf(bob.socketDescriptor()), port};
    ASSERT_NE(tap.silenced[0], 0);
    setDatagramTap(&tap);
    waitMs = 30000;
    const uint32_t silentFrom = netNowMs();
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(pumpUntil([&] {
        playRound(random);
        return ann.state() == NetClientState::failed && bob.state() == NetClientState::failed &&
               host.peerInSlot(2) == nullptr;
    }));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_GE(netNowMs() - silentFrom, netSilenceLimitMs);
    EXPECT_EQ(ann.failure(), NetFailure::hostLost);
    EXPECT_EQ(bob.failure(), NetFailure::hostLost);
    EXPECT_NE(host.peerInSlot(1), nullptr) << "the host still hears Ann";
    EXPECT_NE(log.find("NET : Bob (127.0.0.1:"), std::string::npos) << log;
    EXPECT_NE(log.find(" left\n"), std::string::npos) << log;
    EXPECT_NE(log.find("NET : the host does not answer any more\n"), std::string::npos) << log;
    EXPECT_TRUE(host.matchRunning()) << "the match goes on with the computer steering Bob's snake";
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
    bool connectTo(uint16_t port, const std::function<void()>& pumpOthers,
                   size_t channels = netChannelCount) {
        ENetAddress address;
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        peer = enet_host_connect(host, &address, channels, 0);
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
    const std::string ourVersion = std::to_string(netProtocolVersion);
    const std::string nextVersion = std::to_string(netProtocolVersion + 1);
    host.setRemoteSlots(0x02);
    // A joiner of the first version, whose commands travelled otherwise, on one channel.
    {
        RawPeer older;
        auto pumpHost = [&] { host.service(0); };
        ASSERT_TRUE(older.connectTo(port, pumpHost, 1));
        ::testing::internal::CaptureStderr();
        older.send(helloOfVersion(1));
        ASSERT_TRUE(older.waitFor(ENET_EVENT_TYPE_DISCONNECT, pumpHost));
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("speaks protocol version 1, this game version " + ourVersion + "; refused"),
                  std::string::npos)
            << log;
        ASSERT_EQ(older.received.size(), 1u);
        NetMessage answer;
        ASSERT_EQ(decodeNetMessage(older.received[0].data(), older.received[0].size(), answer),
                  NetDecodeResult::decoded);
        EXPECT_EQ(answer.refuse.reason, NetRefusal::otherVersion);
        EXPECT_EQ(answer.refuse.hostVersion, netProtocolVersion);
    }
    // A joiner of the next version at this host.
    RawPeer newer;
    auto pumpHost = [&] { host.service(0); };
    ASSERT_TRUE(newer.connectTo(port, pumpHost));
    ::testing::internal::CaptureStderr();
    newer.send(helloOfVersion(netProtocolVersion + 1));
    ASSERT_TRUE(newer.waitFor(ENET_EVENT_TYPE_DISCONNECT, pumpHost));
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("speaks protocol version " + nextVersion + ", this game version " + ourVersion +
                       "; refused"),
              std::string::npos)
        << log;
    ASSERT_EQ(newer.received.size(), 1u);
    NetMessage answer;
    ASSERT_EQ(decodeNetMessage(newer.received[0].data(), newer.received[0].size(), answer),
              NetDecodeResult::decoded);
    EXPECT_EQ(answer.type, NetMessageType::refuse);
    EXPECT_EQ(answer.refuse.reason, NetRefusal::otherVersion);
    EXPECT_EQ(host.peerInSlot(1), nullptr);

    // This joiner at a host of the next version.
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
    EXPECT_NE(log.find("the host speaks protocol version " + nextVersion + ", this game version " +
                       ourVersion),
              std::string::npos)
        << log;
}

// Commands of one tick once, twice and in overlapping streams, the way a joiner sends them
// again until the host confirms them.
NetMessage streamOf(uint8_t match, uint32_t first, uint8_t ticks, uint32_t fireTick) {
    NetMessage message;
    message.type = NetMessageType::commands;
    message.commands.match = match;
    message.commands.tickCount = ticks;
    for (uint8_t k = 0; k < ticks; ++k) {
        NetMessage::Commands& tick = message.commands.ticks[k];
        tick.tick = first + k;
        tick.playerCount = 1;
        tick.players[0] = 1;
        if (tick.tick == fireTick) tick.commands[0] = NetTickCommands{1, {6}};
    }
    return message;
}

TEST_F(NetSessionTest, CommandsSentAgainAreNeitherPlayedTwiceNorCountedAsDamage) {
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
    NetMessage received;
    ASSERT_TRUE(pumpUntil([&] {
        joiner.serviceOnce();
        for (const std::vector<uint8_t>& bytes : joiner.received)
            if (decodeNetMessage(bytes.data(), bytes.size(), received) == NetDecodeResult::decoded &&
                received.type == NetMessageType::matchStart)
                return true;
        return false;
    }));
    const uint8_t match = received.start.match;
    // An empty stream of another match changes nothing; the fire at tick 2 comes four times.
    joiner.send(encodeNetMessage(streamOf(static_cast<uint8_t>(match + 1), 2, 3, 99)));
    for (int copy = 0; copy < 3; ++copy) joiner.send(encodeNetMessage(streamOf(match, 2, 1, 2)));
    joiner.send(encodeNetMessage(streamOf(match, 2, 3, 2)));
    std::vector<NetMessage::TickBundle> played;
    ASSERT_TRUE(pumpUntil([&] {
        joiner.serviceOnce();
        NetMessage::TickBundle bundle;
        while (host.nextTick(bundle)) {
            host.tickPlayed(bundle.tick, 0);
            played.push_back(bundle);
        }
        return played.size() >= 5;
    }));
    for (int round = 0; round < 50; ++round) host.service(1);
    NetMessage::TickBundle more;
    EXPECT_FALSE(host.nextTick(more)) << "tick 5 waits for the joiner";
    EXPECT_EQ(played[2].commands[1].count, 1) << "the fire command is played once";
    EXPECT_EQ(played[3].commands[1].count, 0);
    EXPECT_EQ(host.peers()[0].rejected, 0u);
    EXPECT_EQ(host.peers()[0].commandsPlayed, 1u);
    // The host's newest stream confirms ticks 2 to 4 and carries every bundle made.
    NetMessage newest;
    ASSERT_TRUE(pumpUntil([&] {
        joiner.serviceOnce();
        const std::vector<uint8_t>& bytes = joiner.received.back();
        return decodeNetMessage(bytes.data(), bytes.size(), newest) == NetDecodeResult::decoded &&
               newest.type == NetMessageType::tickBundle && newest.bundles.bundleCount == 5;
    }));
    EXPECT_EQ(newest.bundles.match, match);
    EXPECT_EQ(newest.bundles.commandsHeld, 5u);
    EXPECT_EQ(newest.bundles.bundles[0].tick, 0u);
    EXPECT_EQ(newest.bundles.bundles[2].commands[1].count, 1);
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
