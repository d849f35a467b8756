// Tests of what the host grants a joiner that misbehaves, over real ENet on loopback: floods of
// pause toggles and pauses without end, state hashes for ticks never compared, states that part,
// handshakes that never say hello, floods from many ports, and the joiner of the first row handed
// to the computer. Every wait is bounded in time.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/HashLedger.h"
#include "net/NetClientSession.h"
#include "net/NetHostSession.h"
#include "net/transport.h"

namespace {

constexpr uint32_t waitLimitMs = 12000;

size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// A joining machine that says exactly what a test scripts, message by message.
class ScriptedJoiner {
public:
    ScriptedJoiner() : host_(enet_host_create(nullptr, 1, netChannelCount, 0, 0)) {}
    ~ScriptedJoiner() {
        if (host_) enet_host_destroy(host_);
    }
    ScriptedJoiner(const ScriptedJoiner&) = delete;
    ScriptedJoiner& operator=(const ScriptedJoiner&) = delete;

    bool connect(uint16_t port) {
        ENetAddress address;
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        peer_ = host_ ? enet_host_connect(host_, &address, netChannelCount, 0) : nullptr;
        return peer_ != nullptr;
    }
    void send(const NetMessage& message) {
        const std::vector<uint8_t> bytes = encodeNetMessage(message);
        enet_peer_send(peer_, netControlChannel,
                       enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(host_);
    }
    void sendHello(const char* name) {
        NetMessage hello;
        hello.type = NetMessageType::hello;
        hello.hello.name = name;
        hello.hello.snakeFile = "emerald.snk";
        send(hello);
    }
    void service() {
        ENetEvent event;
        while (host_ && enet_host_service(host_, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) connected = true;
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) disconnected = true;
            if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
            NetMessage message;
            if (decodeNetMessage(event.packet->data, event.packet->dataLength, message) ==
                NetDecodeResult::decoded)
                received.push_back(message);
            enet_packet_destroy(event.packet);
        }
    }
    // The first message of the type received, or null.
    const NetMessage* first(NetMessageType type) const {
        for (const NetMessage& message : received)
            if (message.type == type) return &message;
        return nullptr;
    }

    bool connected = false;
    bool disconnected = false;
    std::vector<NetMessage> received;

private:
    ENetHost* host_;  // owned
    ENetPeer* peer_ = nullptr;  // borrowed: ENet owns it
};

// Everything from the silenced ports is lost on the way in.
class SilenceTap : public NetDatagramFilter {
public:
    bool admitDatagram(const ENetAddress& from) override {
        return std::find(silenced.begin(), silenced.end(), from.port) == silenced.end();
    }
    std::vector<uint16_t> silenced;
};

// Lets the joiner's first datagram (its handshake) reach the host, then loses everything the
// joiner sends for lostMs: its acknowledgements of the host's answer never come, so the joiner's
// side of the handshake is done while the host gives its side up.
class LostAcknowledgementTap : public NetDatagramFilter {
public:
    LostAcknowledgementTap(uint16_t hostPort, uint32_t lostMs) : hostPort_(hostPort), lostMs_(lostMs) {}
    bool admitDatagram(const ENetAddress& from) override {
        if (from.port == hostPort_) return true;  // on its way to the joiner
        if (!seen_) {
            seen_ = true;
            firstMs_ = netNowMs();
            return true;
        }
        return netNowMs() - firstMs_ > lostMs_;
    }

private:
    uint16_t hostPort_;
    uint32_t lostMs_;
    bool seen_ = false;
    uint32_t firstMs_ = 0;
};

uint16_t portOf(int socket) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
    return ntohs(address.sin_port);
}

// What every machine makes of a bundle: machines that played the same bundles agree.
uint64_t hashOf(const NetMessage::TickBundle& bundle) {
    return bundle.tick * 1000003ull ^ bundle.computerMask;
}

class HostGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.open(0));
        port = host.port();
    }
    void TearDown() override { setDatagramTap(nullptr); }

    // Services every machine until done() holds; false after limitMs.
    bool pumpUntil(const std::function<bool()>& done, uint32_t limitMs = waitLimitMs) {
        const uint32_t start = netNowMs();
        while (netNowMs() - start < limitMs) {
            host.service(0);
            for (NetClientSession* client : clients) client->service(1);
            for (ScriptedJoiner* joiner : scripted) joiner->service();
            if (done()) return true;
        }
        return false;
    }

    // The client says hello to the host and is serviced from now on.
    void beginJoin(NetClientSession& client, const char* name) {
        NetMessage::Hello hello;
        hello.name = name;
        hello.snakeFile = "emerald.snk";
        ASSERT_TRUE(client.connect("127.0.0.1", port, hello));
        clients.push_back(&client);
        played.push_back(0);
    }

    void join(NetClientSession& client, const char* name) {
        ASSERT_NO_FATAL_FAILURE(beginJoin(client, name));
        ASSERT_TRUE(pumpUntil([&] { return client.state() != NetClientState::connecting; }));
        ASSERT_EQ(client.state(), NetClientState::joined);
    }

    void joinScripted(ScriptedJoiner& joiner, int slot) {
        ASSERT_TRUE(joiner.connect(port));
        scripted.push_back(&joiner);
        ASSERT_TRUE(pumpUntil([&] { return joiner.connected; }));
        joiner.sendHello("Mallory");
        ASSERT_TRUE(pumpUntil([&] { return host.peerInSlot(slot) != nullptr; }));
    }

    // One player per setup row from row 0 on; the rows joiners hold are theirs, the others the
    // host's.
    NetMessage::MatchStart matchOf(int players) {
        NetMessage::MatchStart start;
        start.seed = 5;
        start.gameSpeed = 12;
        for (int p = 0; p < players; ++p) {
            NetMessage::MatchPlayer player;
            player.slot = static_cast<uint8_t>(p);
            player.name = "Player";
            start.players.push_back(player);
        }
        start.theme.fileName = "meadow.thm";
        start.theme.bytes.assign(100, 1);
        start.banks.resize(1);
        start.banks[0].fileName = "emerald.snk";
        start.banks[0].bytes.assign(100, 2);
        return start;
    }

    void startMatch(int players) {
        ASSERT_TRUE(host.startMatch(matchOf(players)));
        for (NetClientSession* client : clients) {
            NetMessage::MatchStart start;
            ASSERT_TRUE(pumpUntil([&] { return client->takeMatchStart(start); }));
        }
        std::fill(played.begin(), played.end(), 0);
    }

    // Every machine plays what it has; the joiners of `liars` report a wrong hash at the first
    // check.
    void playRound(uint8_t liars = 0) {
        NetMessage::TickBundle bundle;
        if (host.nextTick(bundle)) {
            hostMasks.push_back(bundle.computerMask);
            host.tickPlayed(bundle.tick, hashOf(bundle));
        }
        for (size_t k = 0; k < clients.size(); ++k) {
            if (!clients[k]->nextTick(played[k], bundle)) continue;
            ++played[k];
            const bool lie = (liars >> k & 1) && bundle.tick == HashLedger::interval - 1;
            clients[k]->tickPlayed(bundle.tick, hashOf(bundle) + (lie ? 1 : 0));
        }
    }

    // Plays until the host has played `ticks` ticks.
    bool hostPlays(size_t ticks, uint32_t limitMs = waitLimitMs) {
        return pumpUntil([&] {
            playRound();
            return hostMasks.size() >= ticks;
        }, limitMs);
    }

    // The scripted joiner's empty commands for ticks first to first + count - 1, player 1's.
    static NetMessage commandsOf(uint8_t match, uint32_t first, uint8_t count) {
        NetMessage message;
        message.type = NetMessageType::commands;
        message.commands.match = match;
        message.commands.tickCount = count;
        for (uint8_t k = 0; k < count; ++k) {
            message.commands.ticks[k].tick = first + k;
            message.commands.ticks[k].playerCount = 1;
            message.commands.ticks[k].players[0] = 1;
        }
        return message;
    }

    // A two-player match: the host in row 0, the scripted joiner in row 1; its serial.
    uint8_t startWithScripted(ScriptedJoiner& joiner) {
        host.setRemoteSlots(0x02);
        joinScripted(joiner, 1);
        EXPECT_TRUE(host.startMatch(matchOf(2)));
        EXPECT_TRUE(pumpUntil([&] { return joiner.first(NetMessageType::matchStart) != nullptr; }));
        const NetMessage* start = joiner.first(NetMessageType::matchStart);
        return start ? start->start.match : 0;
    }

    NetHostSession host;
    uint16_t port = 0;
    std::vector<NetClientSession*> clients;
    std::vector<ScriptedJoiner*> scripted;
    std::vector<uint32_t> played;  // ticks each client played
    std::vector<uint8_t> hostMasks;  // the computer mask of every bundle the host played
};

// The joiner of setup row 0, the match's player 0, goes: the host plays on without it.
enum class Going { leaves, fallsSilent };

class FirstRowTest : public HostGuardTest, public ::testing::WithParamInterface<Going> {};

TEST_P(FirstRowTest, AJoinerInTheFirstRowIsHandedToTheComputer) {
    host.setRemoteSlots(0x01);
    NetClientSession ann;
    ASSERT_NO_FATAL_FAILURE(join(ann, "Ann"));
    ASSERT_EQ(ann.slot(), 0);
    ASSERT_NO_FATAL_FAILURE(startMatch(2));
    ASSERT_TRUE(hostPlays(30));
    SilenceTap tap;
    ::testing::internal::CaptureStderr();
    if (GetParam() == Going::leaves) {
        ann.leave();
        clients.clear();
    } else {
        tap.silenced = {portOf(ann.socketDescriptor())};
        setDatagramTap(&tap);
    }
    // A silent joiner's commands are soon played late, without waiting; the match plays on
    // until the computer steers it.
    const bool playedOn = pumpUntil([&] {
        playRound();
        return hostMasks.size() >= 90 && hostMasks.back() != 0;
    }, netSilenceLimitMs + 4000);
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(playedOn) << "the host froze at tick " << hostMasks.size() << "\n" << log;
    EXPECT_EQ(hostMasks[20], 0) << "Ann steered her snake";
    EXPECT_EQ(hostMasks.back(), 0x01) << "the computer steers player 0";
    // Gone, silent, or (ticks being played faster than real time here) too far behind first.
    EXPECT_TRUE(log.find("NET : Ann (127.0.0.1:") != std::string::npos ||
                log.find("NET : the commands of Ann are 8 s behind") != std::string::npos)
        << log;
}

INSTANTIATE_TEST_SUITE_P(Going, FirstRowTest, ::testing::Values(Going::leaves, Going::fallsSilent),
                         [](const ::testing::TestParamInfo<Going>& info) {
                             return info.param == Going::leaves ? "Leaves" : "FallsSilent";
                         });

TEST_F(HostGuardTest, ALobbyOfExactlyEightRowsReachesTheJoiner) {
    std::vector<NetMessage::LobbySlot> rows(netMaxPlayers);
    for (int r = 0; r < netMaxPlayers; ++r) {
        rows[r].kind = r % 2 ? NetSlotKind::computer : NetSlotKind::local;
        rows[r].name = "Row" + std::to_string(r);
        rows[r].snakeFile = "snake" + std::to_string(r) + ".snk";
    }
    NetMessage lobby;
    lobby.type = NetMessageType::lobby;
    lobby.lobby = rows;
    std::vector<uint8_t> bytes = encodeNetMessage(lobby);
    NetMessage decoded;
    ASSERT_EQ(decodeNetMessage(bytes.data(), bytes.size(), decoded), NetDecodeResult::decoded);
    ASSERT_EQ(decoded.lobby.size(), rows.size());
    EXPECT_EQ(decoded.lobby[7].name, "Row7");
    lobby.lobby.push_back(rows[0]);
    bytes = encodeNetMessage(lobby);
    EXPECT_EQ(decodeNetMessage(bytes.data(), bytes.size(), decoded), NetDecodeResult::malformed)
        << "a ninth row";
    // The host's whole setup screen, the last row a joiner's.
    host.setRemoteSlots(0x80);
    host.setLobby(rows);
    NetClientSession ann;
    ASSERT_NO_FATAL_FAILURE(join(ann, "Ann"));
    EXPECT_EQ(ann.slot(), 7);
    ASSERT_TRUE(pumpUntil([&] { return ann.lobby().size() == rows.size() && ann.lobby()[7].name == "Ann"; }));
    EXPECT_EQ(ann.lobby()[7].kind, NetSlotKind::remote);
    EXPECT_EQ(ann.lobby()[6].name, "Row6");
    EXPECT_EQ(ann.rejectedMessages(), 0u);
}

TEST_F(HostGuardTest, TwoJoinersThatDifferFromTheHostAtOneCheckEndTheMatchForAll) {
    host.setRemoteSlots(0x06);
    NetClientSession ann, bob;
    ASSERT_NO_FATAL_FAILURE(join(ann, "Ann"));
    ASSERT_NO_FATAL_FAILURE(join(bob, "Bob"));
    ASSERT_NO_FATAL_FAILURE(startMatch(3));
    NetMatchOutcome seen[2] = {NetMatchOutcome::none, NetMatchOutcome::none};
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(pumpUntil([&] {
        playRound(0x03);
        for (int k = 0; k < 2; ++k)
            if (seen[k] == NetMatchOutcome::none) seen[k] = clients[k]->outcome();
        return seen[0] != NetMatchOutcome::none && seen[1] != NetMatchOutcome::none;
    }));
    const std::string log = ::testing::internal::GetCapturedStderr();
    // The first to report was handed over alone; the second showed the host is the odd one.
    EXPECT_EQ(std::count(seen, seen + 2, NetMatchOutcome::parted), 1);
    EXPECT_EQ(std::count(seen, seen + 2, NetMatchOutcome::stateMismatch), 1);
    EXPECT_FALSE(host.matchRunning());
    EXPECT_EQ(host.mismatchTick(), HashLedger::interval - 1);
    EXPECT_EQ(host.outcome(), NetMatchOutcome::stateMismatch);
    EXPECT_NE(log.find("NET : match states differ after tick 29; the match ends"), std::string::npos) << log;
}

TEST_F(HostGuardTest, HashesForTicksNotPlayedAreRefusedAndCannotHideAPartedState) {
    ScriptedJoiner mallory;
    const uint8_t match = startWithScripted(mallory);
    mallory.send(commandsOf(match, netMinInputDelay, netMaxStreamTicks));
    ASSERT_TRUE(hostPlays(HashLedger::interval));
    ::testing::internal::CaptureStderr();
    // The host holds its own hash of the first check. Reports for far-off checks, a check not
    // yet played and no check at all would take every place of the ledger, its check's too.
    NetMessage report;
    report.type = NetMessageType::stateHash;
    for (uint32_t k = 0; k < 2 * HashLedger::kept; ++k) {
        report.stateHash.tick = 29 + HashLedger::interval * (1000 + k);
        mallory.send(report);
    }
    report.stateHash.tick = 59;
    mallory.send(report);
    report.stateHash.tick = 10;
    mallory.send(report);
    // The real check, with a hash that is not the host's.
    report.stateHash.tick = HashLedger::interval - 1;
    report.stateHash.hash = 12345;
    mallory.send(report);
    ASSERT_TRUE(pumpUntil([&] { return mallory.first(NetMessageType::matchEnd) != nullptr; }));
    const std::string log = ::testing::internal::GetCapturedStderr();
    const NetMessage* end = mallory.first(NetMessageType::matchEnd);
    EXPECT_EQ(end->end.reason, NetEndReason::parted);
    EXPECT_EQ(end->end.tick, HashLedger::interval - 1);
    EXPECT_EQ(host.peers()[0].rejected, 2u * HashLedger::kept + 2);
    EXPECT_NE(log.find("NET : a state hash for a tick not played from 127.0.0.1:"), std::string::npos) << log;
    EXPECT_TRUE(host.matchRunning()) << "the host plays on, the computer steering Mallory's snake";
    ASSERT_TRUE(hostPlays(HashLedger::interval + 10));
    EXPECT_EQ(hostMasks.back(), 0x02);
}

TEST_F(HostGuardTest, AFloodOfPauseTogglesIsSpacedOutInPlayAndInTheLog) {
    ScriptedJoiner mallory;
    startWithScripted(mallory);
    NetMessage pause;
    pause.type = NetMessageType::pause;
    ::testing::internal::CaptureStderr();
    const uint32_t start = netNowMs();
    for (int k = 0; k < 2000; ++k) {
        pause.pause.paused = k % 2 == 0;
        mallory.send(pause);
        if (k % 50 == 0) host.service(0);
    }
    // Half the requests ask for what is in force already; most of the others are refused.
    ASSERT_TRUE(pumpUntil([&] { return host.peers()[0].pausesRefused > 900; }));
    const uint32_t seconds = (netNowMs() - start) / 1000 + 1;
    const std::string log = ::testing::internal::GetCapturedStderr();
    const size_t toggles = countOf(log, " the match at tick ");
    EXPECT_GE(toggles, netPauseToggleBurst) << log;
    EXPECT_LE(toggles, netPauseToggleBurst + seconds) << log;
    EXPECT_EQ(countOf(log, "toggles the pause too often"), 1u) << log;
    EXPECT_LT(std::count(log.begin(), log.end(), '\n'), 20) << log;
}

TEST_F(HostGuardTest, AJoinersPauseEndsByItselfAndWithItsMakerButTheHostsLasts) {
    host.setRemoteSlots(0x06);
    host.limitJoinerPauses(1000, 1500);
    NetClientSession ann, bob;
    ASSERT_NO_FATAL_FAILURE(join(ann, "Ann"));
    ASSERT_NO_FATAL_FAILURE(join(bob, "Bob"));
    ASSERT_NO_FATAL_FAILURE(startMatch(3));
    ASSERT_TRUE(hostPlays(10));
    ::testing::internal::CaptureStderr();
    // Bob's first pause is announced with its bound and ends by itself.
    const uint32_t from = netNowMs();
    bob.requestPause(true, "Bob");
    ASSERT_TRUE(pumpUntil([&] { return ann.paused(); }));
    EXPECT_EQ(ann.pauseSeconds(), 1);
    EXPECT_EQ(host.pauseSeconds(), 1);
    ASSERT_TRUE(pumpUntil([&] { return !ann.paused() && !host.paused(); }, 4000));
    EXPECT_GE(netNowMs() - from, 1000u);
    // The second gets what is left of its budget; then none is left.
    bob.requestPause(true, "Bob");
    ASSERT_TRUE(pumpUntil([&] { return host.peers()[1].pauseSpentMs >= 1500 && !host.paused(); }, 4000));
    bob.requestPause(true, "Bob");
    ASSERT_TRUE(pumpUntil([&] { return host.peers()[1].pausesRefused > 0; }));
    EXPECT_FALSE(host.paused());
    // Bob's screen is told why nothing happened; nobody else's is.
    ASSERT_TRUE(pumpUntil([&] { return bob.noPauseNotices() == 1; }));
    EXPECT_EQ(ann.noPauseNotices(), 0u);
    // The host's own pause lasts.
    host.setPaused(true, "Host");
    ASSERT_TRUE(pumpUntil([&] { return ann.paused(); }));
    EXPECT_EQ(ann.pauseSeconds(), 0);
    EXPECT_FALSE(pumpUntil([&] { return !host.paused(); }, 1500));
    host.setPaused(false, "Host");
    // Ann pauses and leaves: the pause goes with her.
    ASSERT_TRUE(pumpUntil([&] { return !bob.paused(); }));
    host.limitJoinerPauses(60000, 60000);
    ann.requestPause(true, "Ann");
    ASSERT_TRUE(pumpUntil([&] { return bob.paused(); }));
    ann.leave();
    clients.erase(clients.begin());
    played.erase(played.begin());
    ASSERT_TRUE(pumpUntil([&] { return !bob.paused() && !host.paused(); }, 3000));
    const size_t reached = hostMasks.size();
    ASSERT_TRUE(hostPlays(reached + 20));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(countOf(log, "NET : the pause of Bob ran out at tick "), 2u) << log;
    EXPECT_EQ(countOf(log, "NET : Bob resumed"), 0u) << "Bob did not resume it\n" << log;
    EXPECT_NE(log.find("NET : Bob has used up its pauses of this match"), std::string::npos) << log;
    EXPECT_NE(log.find("NET : Ann paused and left; the match goes on"), std::string::npos) << log;
}

TEST_F(HostGuardTest, APauseDoesNotStopTheClockOfAJoinerWhoseCommandsAreMissing) {
    ScriptedJoiner mallory;
    const uint8_t match = startWithScripted(mallory);
    host.limitJoinerPauses(120000, 120000);
    // Commands for a few ticks, then a pause and keep-alives only.
    mallory.send(commandsOf(match, netMinInputDelay, 4));
    ASSERT_TRUE(hostPlays(netMinInputDelay + 4));
    NetMessage pause;
    pause.type = NetMessageType::pause;
    pause.pause.paused = true;
    mallory.send(pause);
    ASSERT_TRUE(pumpUntil([&] { return host.paused(); }));
    ::testing::internal::CaptureStderr();
    const uint32_t from = netNowMs();
    uint32_t lastKeepAlive = from;
    // As in a match, nobody asks for a tick while the match is paused.
    const bool handedOver = pumpUntil([&] {
        if (netNowMs() - lastKeepAlive > 300) {
            mallory.send(commandsOf(match, 0, 0));
            lastKeepAlive = netNowMs();
        }
        return !host.paused();
    }, netWaitLimitMs + 4000);
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(handedOver) << log;
    EXPECT_GE(netNowMs() - from, netWaitLimitMs - 1000);
    EXPECT_NE(log.find("NET : no commands from Mallory for 15 s"), std::string::npos) << log;
    ASSERT_TRUE(hostPlays(hostMasks.size() + 10));
    EXPECT_EQ(hostMasks.back(), 0x02);
}

TEST_F(HostGuardTest, SixteenHandshakesWithoutAHelloLeaveRoomForAFriend) {
    host.setRemoteSlots(0x02);
    std::vector<std::unique_ptr<ScriptedJoiner>> silent;
    for (int k = 0; k < 16; ++k) {
        silent.emplace_back(new ScriptedJoiner());
        ASSERT_TRUE(silent.back()->connect(port));
        scripted.push_back(silent.back().get());
    }
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(pumpUntil([&] {
        for (const auto& joiner : silent)
            if (!joiner->connected && !joiner->disconnected) return false;
        return true;
    }));
    // A friend gets in at once, well before the join limit.
    NetClientSession ann;
    ASSERT_NO_FATAL_FAILURE(beginJoin(ann, "Ann"));
    const uint32_t from = netNowMs();
    ASSERT_TRUE(pumpUntil([&] { return ann.state() != NetClientState::connecting; }, 6000));
    EXPECT_EQ(ann.state(), NetClientState::joined);
    EXPECT_LT(netNowMs() - from, 6000u);
    EXPECT_LE(host.peers().size(), netGreetingPeers + 1);
    // The rest are gone once their allowance for a hello has passed.
    ASSERT_TRUE(pumpUntil([&] { return host.peers().size() == 1; }, netHelloLimitMs + 3000));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(countOf(log, "said no hello"), 1u) << log;
    EXPECT_EQ(host.peers()[0].hello.name, "Ann");
}

TEST_F(HostGuardTest, SixteenHalfMadeHandshakesAreCutSoAFriendGetsIn) {
    host.setRemoteSlots(0x02);
    // Each begins a handshake and never answers the host's reply: ENet holds a place for it.
    std::vector<ENetHost*> halfOpen;
    ENetAddress address;
    enet_address_set_host(&address, "127.0.0.1");
    address.port = port;
    for (int k = 0; k < 16; ++k) {
        halfOpen.push_back(enet_host_create(nullptr, 1, netChannelCount, 0, 0));
        ASSERT_NE(halfOpen.back(), nullptr);
        ASSERT_NE(enet_host_connect(halfOpen.back(), &address, netChannelCount, 0), nullptr);
        enet_host_flush(halfOpen.back());
    }
    pumpUntil([] { return false; }, 200);
    NetClientSession ann;
    ASSERT_NO_FATAL_FAILURE(beginJoin(ann, "Ann"));
    // In about the time of one more handshake of Ann's, well before her join limit.
    const bool joined = pumpUntil([&] { return ann.state() != NetClientState::connecting; },
                                  3 * netHandshakeRetryMs);
    for (ENetHost* half : halfOpen) enet_host_destroy(half);
    ASSERT_TRUE(joined);
    EXPECT_EQ(ann.state(), NetClientState::joined);
}

TEST_F(HostGuardTest, AJoinerWhoseHandshakeTheHostGaveUpBeginsAgainAndGetsIn) {
    host.setRemoteSlots(0x02);
    // Lost past the host's short wait for a half-made handshake, so the host forgets it.
    LostAcknowledgementTap tap(port, netHandshakeRetryMs + 1000);
    setDatagramTap(&tap);
    NetClientSession ann;
    ASSERT_NO_FATAL_FAILURE(beginJoin(ann, "Ann"));
    // Well before her join limit, which a joiner waiting on a forgotten handshake would reach.
    ASSERT_TRUE(pumpUntil([&] { return ann.state() != NetClientState::connecting; },
                          4 * netHandshakeRetryMs));
    EXPECT_EQ(ann.state(), NetClientState::joined);
    ASSERT_EQ(host.peers().size(), 1u);
    EXPECT_EQ(host.peers()[0].hello.name, "Ann");
}

TEST_F(HostGuardTest, MachinesThatNeverJoinedShareOneLineForWhatTheyDrop) {
    std::vector<std::unique_ptr<ScriptedJoiner>> strangers;
    ::testing::internal::CaptureStderr();
    for (int k = 0; k < 8; ++k) {
        strangers.emplace_back(new ScriptedJoiner());
        ScriptedJoiner& stranger = *strangers.back();
        ASSERT_TRUE(stranger.connect(port));
        scripted.push_back(&stranger);
        ASSERT_TRUE(pumpUntil([&] { return stranger.connected; }));
        stranger.send(commandsOf(0, 0, 0));
        // The host keeps its peers in the order they came: this one is the last.
        ASSERT_TRUE(pumpUntil([&] { return !host.peers().empty() && host.peers().back().rejected > 0; }));
    }
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(countOf(log, "a message before the hello from 127.0.0.1:"), 1u) << log;
}

TEST_F(HostGuardTest, AFloodFromManyPortsOfOneMachineIsCutAsOne) {
    std::vector<int> sockets;
    sockaddr_in flooder{};
    flooder.sin_family = AF_INET;
    flooder.sin_addr.s_addr = htonl(0x7F000002);  // 127.0.0.2: the joiner below is 127.0.0.1
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int k = 0; k < 300; ++k) {
        const int s = socket(AF_INET, SOCK_DGRAM, 0);
        ASSERT_GE(s, 0);
        ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&flooder), sizeof flooder), 0);
        sockets.push_back(s);
    }
    ::testing::internal::CaptureStderr();
    const uint8_t junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The host reads often enough that the kernel's buffer never overflows.
    for (int round = 0; round < 10; ++round) {
        for (size_t k = 0; k < sockets.size(); ++k) {
            sendto(sockets[k], junk, sizeof junk, 0, reinterpret_cast<sockaddr*>(&target), sizeof target);
            if (k % 20 == 19) host.service(0);
        }
    }
    for (int s : sockets) close(s);
    ASSERT_TRUE(pumpUntil([&] { return host.droppedDatagrams() >= 3000u - DatagramGuard::joinAllowance; }));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "NET : 127.0.0.2 sends datagrams without joining; dropping them\n");
    host.setRemoteSlots(0x02);
    NetClientSession ann;
    ASSERT_NO_FATAL_FAILURE(join(ann, "Ann"));
}

}  // namespace
