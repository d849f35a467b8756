// NetHostSession: admission, match start, the lockstep relay and the hash checks of the host.
#include "net/NetHostSession.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr uint32_t goodbyeLimitMs = 1000;  // closing waits this long for the goodbyes' receipts
constexpr size_t hostPeerLimit = 16;  // seven joiners and room for refusing others politely
// Bundles kept for joiners that have not confirmed them: over a minute of play at the default
// speed, far more than any joiner still playing along can lag.
constexpr size_t netBundlesKept = 1024;

bool sameAddress(const ENetAddress& a, const ENetAddress& b) {
    return a.host == b.host && a.port == b.port;
}

bool lobbyEqual(const std::vector<NetMessage::LobbySlot>& a,
                const std::vector<NetMessage::LobbySlot>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].name != b[i].name || a[i].snakeFile != b[i].snakeFile)
            return false;
    return true;
}

}  // namespace

NetHostSession::NetHostSession()
    : host_(nullptr), remoteSlots_(0), running_(false), matchSerial_(0), firstCommandsTick_(0),
      pauserPeer_(nullptr), pauseStartMs_(0), pauseEndsMs_(0), pauseSeconds_(0),
      joinerPauseMs_(netJoinerPauseMs), joinerPauseBudgetMs_(netJoinerPauseBudgetMs), waitStartMs_(0),
      lastWaitMs_(0), tickMs_(83), rollbackWindow_(0), hostNextTick_(0), delayTooLongSinceMs_(0), mismatchTick_(-1), playerCount_(0),
      lobbyVersion_(0), helloLessDropped_(0), strangersRejected_(0) {}

NetHostSession::~NetHostSession() { close(); }

bool NetHostSession::open(uint16_t port) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (host_) return true;
    if (!netStart()) return false;
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = port;
    host_ = enet_host_create(&address, hostPeerLimit, netChannelCount, 0, 0);
    if (!host_) {
        std::fprintf(stderr, "NET : cannot open UDP port %u for hosting\n", port);
        return false;
    }
    host_->maximumPacketSize = netMaxMessageBytes;
    setDatagramFilter(host_, this);
    return true;
}

void NetHostSession::close() {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (!host_) return;
    if (running_) endMatch(NetEndReason::hostQuit);
    // A short, bounded wait for the joiners to confirm the last messages (ENet's goodbye drops
    // whatever is still queued), then the goodbyes.
    const uint32_t until = netNowMs() + 300;
    ENetEvent event;
    while (hasUnconfirmedMessages() && netNowMs() < until && enet_host_service(host_, &event, 10) >= 0) {
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
    sayGoodbyes();
    setDatagramFilter(host_, nullptr);
    enet_host_destroy(host_);
    host_ = nullptr;
    peers_.clear();
    running_ = false;
}

void NetHostSession::sayGoodbyes() {
    // Each goodbye is resent until its joiner confirms it, for a second at most: sent once, a
    // lost one left the joiner to report a host that "does not answer" instead of one that
    // closed the game. Whoever has not confirmed by then gets a last one, unconfirmed.
    for (NetRemotePeer& remote : peers_) enet_peer_disconnect(remote.peer, netGoodbyeHostClosed);
    const uint32_t until = netNowMs() + goodbyeLimitMs;
    ENetEvent event;
    while (hasConnectedPeers() && netNowMs() < until) {
        capResendWaits(host_);
        if (enet_host_service(host_, &event, 10) < 0) break;
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
    for (NetRemotePeer& remote : peers_)
        if (remote.peer->state != ENET_PEER_STATE_DISCONNECTED)
            enet_peer_disconnect_now(remote.peer, netGoodbyeHostClosed);
}

bool NetHostSession::hasConnectedPeers() const {
    for (const NetRemotePeer& remote : peers_)
        if (remote.peer->state != ENET_PEER_STATE_DISCONNECTED) return true;
    return false;
}

bool NetHostSession::hasUnconfirmedMessages() const {
    for (const NetRemotePeer& remote : peers_)
        if (!enet_list_empty(&remote.peer->sentReliableCommands) ||
            !enet_list_empty(&remote.peer->outgoingCommands))
            return true;
    return false;
}

uint16_t NetHostSession::port() const {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (!host_) return 0;
    ENetAddress address;
    if (enet_socket_get_address(host_->socket, &address) != 0) return 0;
    return address.port;
}

void NetHostSession::setRemoteSlots(uint8_t slotMask) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    remoteSlots_ = slotMask;
}

void NetHostSession::setLobby(const std::vector<NetMessage::LobbySlot>& rows) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    hostRows_ = rows;
    broadcastLobby();
}

bool NetHostSession::admitDatagram(const ENetAddress& from) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    for (const NetRemotePeer& remote : peers_)
        if (remote.joined && sameAddress(remote.peer->address, from)) return true;
    return guard_.admit(ENET_NET_TO_HOST_32(from.host), netNowMs());
}

void NetHostSession::service(int timeoutMs) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (!host_) return;
    ENetEvent event;
    capResendWaits(host_);
    int wait = timeoutMs < 0 ? 0 : timeoutMs;
    // Bounded: a flood cannot keep this loop from returning to the match.
    for (int handled = 0; handled < 1000; ++handled) {
        const int result = enet_host_service(host_, &event, static_cast<enet_uint32>(wait));
        if (result <= 0) break;
        wait = 0;
        if (event.type == ENET_EVENT_TYPE_CONNECT) handleConnect(event.peer);
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) handleDisconnect(event.peer);
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            handleReceive(event.peer, event.packet->data, event.packet->dataLength);
            enet_packet_destroy(event.packet);
        }
    }
    shortenHalfOpenHandshakes();
    dropSilentPeers();
    endOverduePause();
    if (running_) {
        // Nobody asks for a tick while the match is paused, and a pause does not stop the clock
        // of a joiner whose commands are missing.
        if (relay_.paused()) waitForMissingPlayers();
        adjustDelayForRoundTrips();
    }
    sendDueTickStreams();
}

uint32_t NetHostSession::msUntilServiceDue() const {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (!host_) return netIdleServiceMs;
    const uint32_t now = netNowMs();
    uint32_t due = running_ ? netMatchServiceMs : netIdleServiceMs;
    for (const NetRemotePeer& remote : peers_) {
        // The same deadlines as sendDueTickStreams and dropSilentPeers.
        if (remote.joined) {
            due = std::min(due, msUntil(remote.lastSentMs + netKeepAliveMs, now));
            if (remote.inMatch && remote.bundlesHeld < relay_.nextTick())
                due = std::min(due, msUntil(remote.lastSentMs + static_cast<uint32_t>(tickMs_ * 3 / 2), now));
        }
        const uint32_t limit = remote.streaming ? netSilenceLimitMs : netJoinLimitMs;
        due = std::min(due, msUntil(remote.lastHeardMs + limit + 1, now));
    }
    return std::min(due, enetServiceDueMs(host_, now));
}

void NetHostSession::dropSilentPeers() {
    const uint32_t now = netNowMs();
    std::vector<ENetPeer*> silent, helloLess;
    for (const NetRemotePeer& remote : peers_) {
        if (!remote.saidHello && now - remote.connectedMs > netHelloLimitMs) {
            helloLess.push_back(remote.peer);
            continue;
        }
        // A joiner sends keep-alives only once the welcome has reached it, which on a lossy link
        // can take ENet several resends: until then it has the whole join to answer.
        if (now - remote.lastHeardMs > (remote.streaming ? netSilenceLimitMs : netJoinLimitMs))
            silent.push_back(remote.peer);
    }
    for (ENetPeer* peer : helloLess) dropHelloLess(peer);
    for (ENetPeer* peer : silent) {
        // Gone by the game's own rule; the goodbye is for a peer that can still hear.
        enet_peer_disconnect_now(peer, 0);
        handleDisconnect(peer);
    }
}

void NetHostSession::sendDueTickStreams() {
    const uint32_t now = netNowMs();
    bool sent = false;
    for (NetRemotePeer& remote : peers_) {
        if (!remote.joined) continue;
        // Every bundle made sends the stream; when none was made for a tick and a half (a stall,
        // a pause, the match's end), unconfirmed bundles go anyway. Otherwise the empty stream
        // keeps the link alive.
        const bool owed = remote.inMatch && remote.bundlesHeld < relay_.nextTick();
        const uint32_t since = now - remote.lastSentMs;
        if ((owed && since >= static_cast<uint32_t>(tickMs_ * 3 / 2)) || since >= netKeepAliveMs) {
            sendTickStream(remote, now);
            sent = true;
        }
    }
    if (sent) enet_host_flush(host_);
}

void NetHostSession::sendTickStream(NetRemotePeer& remote, uint32_t now) {
    NetMessage message;
    message.type = NetMessageType::tickBundle;
    NetMessage::BundleStream& stream = message.bundles;
    stream.match = matchSerial_;
    stream.commandsHeld = remote.commandsHeld;
    if (remote.inMatch && !made_.empty()) {
        const uint32_t first = made_.front().bundle.tick;
        const uint32_t from = remote.bundlesHeld > first ? remote.bundlesHeld : first;
        size_t bytes = netStreamHeaderBytes + streamShapeBytes(made_.front().bundle);
        for (uint32_t tick = from; tick < relay_.nextTick() && stream.bundleCount < netMaxStreamTicks; ++tick) {
            const NetMessage::TickBundle& bundle = made_[tick - first].bundle;
            bytes += streamTickBytes(bundle);
            // A raised delay or a hand-over changes the shape: the rest goes once these are in.
            if (bytes > netMaxStreamBytes || !sameStreamShape(made_[from - first].bundle, bundle)) break;
            stream.bundles[stream.bundleCount++] = bundle;
        }
    }
    stream.link.missed = remote.loss.missed();
    stream.link.lead = static_cast<int8_t>(remote.lead);  // kept within -100 to 100
    stream.link.datagram = remote.nextDatagram++;
    sendNetTickStream(remote.peer, message);
    if (stream.bundleCount > 0 && remote.missedByPeer >= netLossyMissed) {
        // The copy must leave as a datagram of its own: ENet packs what is queued together.
        enet_host_flush(host_);
        stream.link.datagram = remote.nextDatagram++;
        sendNetTickStream(remote.peer, message);
    }
    remote.lastSentMs = now;
}

NetRemotePeer* NetHostSession::findPeer(ENetPeer* peer) {
    for (NetRemotePeer& remote : peers_)
        if (remote.peer == peer) return &remote;
    return nullptr;
}

void NetHostSession::handleConnect(ENetPeer* peer) {
    makeRoomForGreeting();
    prepareNetPeer(peer);
    NetRemotePeer remote;
    remote.peer = peer;
    remote.lastHeardMs = remote.lastSentMs = remote.connectedMs = netNowMs();
    remote.address = describeNetAddress(peer->address);
    peers_.push_back(remote);
}

void NetHostSession::makeRoomForGreeting() {
    // The newcomer is most likely a friend about to say hello: the peer that has waited
    // longest without one makes room for it.
    // The peers are kept in the order they connected.
    size_t greeting = 0;
    ENetPeer* oldest = nullptr;
    for (const NetRemotePeer& remote : peers_) {
        if (remote.saidHello) continue;
        if (greeting++ == 0) oldest = remote.peer;
    }
    if (greeting >= netGreetingPeers) dropHelloLess(oldest);
}

void NetHostSession::dropHelloLess(ENetPeer* peer) {
    NetRemotePeer* remote = findPeer(peer);
    if (helloLessDropped_++ == 0 && remote)
        std::fprintf(stderr, "NET : %s said no hello; dropped, and further ones only counted\n",
                     remote->address.c_str());
    enet_peer_disconnect_now(peer, 0);
    handleDisconnect(peer);
}

void NetHostSession::shortenHalfOpenHandshakes() {
    // A handshake ENet has not finished holds a place too: it is cut once the joiner would have
    // begun a new one anyway. A finished one's timeouts are raised when it connects.
    for (size_t i = 0; i < host_->peerCount; ++i) {
        ENetPeer& peer = host_->peers[i];
        if (peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT && peer.timeoutMaximum != netHandshakeRetryMs)
            enet_peer_timeout(&peer, ENET_PEER_TIMEOUT_LIMIT, netHandshakeRetryMs, netHandshakeRetryMs);
    }
}

void NetHostSession::handleDisconnect(ENetPeer* peer) {
    for (size_t i = 0; i < peers_.size(); ++i) {
        NetRemotePeer& remote = peers_[i];
        if (remote.peer != peer) continue;
        if (remote.joined) {
            std::fprintf(stderr, "NET : %s (%s) left\n", remote.hello.name.c_str(),
                         remote.address.c_str());
        }
        // Its snake plays on under the computer; nobody waits for its commands again.
        if (running_ && remote.player >= 0) relay_.handToComputer(remote.player);
        // Its pause ends with it: nobody is left to resume it on its behalf.
        if (running_ && pauserPeer_ == peer) {
            std::fprintf(stderr, "NET : %s paused and left; the match goes on\n", pauser_.c_str());
            applyPause(false, pauser_, nullptr);
        }
        const bool joined = remote.joined;
        peers_.erase(peers_.begin() + static_cast<long>(i));
        if (joined) {
            ++lobbyVersion_;
            broadcastLobby();
        }
        return;
    }
}

void NetHostSession::reject(NetRemotePeer& remote, const char* what) {
    // One line for each player, however many it sends; the count tells the rest. Machines that
    // never joined share one line: they may come and go by the hundred.
    const bool first = remote.rejected++ == 0 && (remote.joined || strangersRejected_++ == 0);
    if (first)
        std::fprintf(stderr, "NET : %s from %s dropped; further ones are only counted\n", what,
                     remote.address.c_str());
}

void NetHostSession::refuse(ENetPeer* peer, NetRefusal reason) {
    NetMessage message;
    message.type = NetMessageType::refuse;
    message.refuse.reason = reason;
    message.refuse.hostVersion = netProtocolVersion;
    sendNetMessage(peer, message);
    enet_peer_disconnect_later(peer, 0);
}

void NetHostSession::handleReceive(ENetPeer* peer, const uint8_t* data, size_t size) {
    NetRemotePeer* remote = findPeer(peer);
    if (!remote) return;
    remote->lastHeardMs = netNowMs();
    NetMessage message;
    switch (decodeNetMessage(data, size, message)) {
        case NetDecodeResult::malformed:
            reject(*remote, "a malformed message");
            return;
        case NetDecodeResult::otherVersion:
            remote->saidHello = true;  // in its own version: it waits for its refusal
            if (!remote->joined && remote->rejected == 0) {
                std::fprintf(stderr,
                             "NET : %s speaks protocol version %u, this game version %u; "
                             "refused\n",
                             remote->address.c_str(), message.version, netProtocolVersion);
                refuse(peer, NetRefusal::otherVersion);
            }
            ++remote->rejected;
            return;
        case NetDecodeResult::decoded:
            handleMessage(*remote, message);
            return;
    }
}

void NetHostSession::handleMessage(NetRemotePeer& remote, const NetMessage& message) {
    if (message.type == NetMessageType::hello) {
        handleHello(remote, message);
        return;
    }
    if (!remote.joined) {
        reject(remote, "a message before the hello");
        return;
    }
    switch (message.type) {
        case NetMessageType::commands:
            remote.streaming = true;
            handleCommands(remote, message.commands);
            break;
        case NetMessageType::stateHash:
            handleStateHash(remote, message.stateHash);
            break;
        case NetMessageType::pause:
            handleJoinerPause(remote, message.pause.paused);
            break;
        default:
            reject(remote, "a message only the host sends");
            break;
    }
}

void NetHostSession::handleHello(NetRemotePeer& remote, const NetMessage& message) {
    remote.saidHello = true;
    if (remote.joined) {
        reject(remote, "a second hello");
        return;
    }
    if (running_) {
        refuse(remote.peer, NetRefusal::matchRunning);
        return;
    }
    int slot = -1;
    for (int s = 0; s < netMaxPlayers && slot < 0; ++s)
        if ((remoteSlots_ & 1u << s) && !peerInSlot(s)) slot = s;
    if (slot < 0) {
        std::fprintf(stderr, "NET : %s (%s) refused: no free remote row\n",
                     message.hello.name.c_str(), remote.address.c_str());
        refuse(remote.peer, NetRefusal::full);
        return;
    }
    remote.joined = true;
    remote.slot = slot;
    remote.hello = message.hello;
    if (remote.hello.name.empty()) remote.hello.name = "?";
    std::fprintf(stderr, "NET : %s (%s) joined in row %d\n", remote.hello.name.c_str(),
                 remote.address.c_str(), slot + 1);
    NetMessage welcome;
    welcome.type = NetMessageType::welcome;
    welcome.welcomeSlot = static_cast<uint8_t>(slot);
    sendNetMessage(remote.peer, welcome);
    ++lobbyVersion_;
    sentLobby_.clear();  // the newcomer needs the rows even when they did not change
    broadcastLobby();
}

void NetHostSession::handleCommands(NetRemotePeer& remote, const NetMessage::CommandStream& stream) {
    if (remote.loss.noteArrival(stream.link.datagram)) remote.missedByPeer = stream.link.missed;
    // A stream of an earlier match, delayed on the way, or a keep-alive from the lobby.
    if (!remote.inMatch || stream.match != matchSerial_) return;
    noteBundlesHeld(remote, stream.bundlesHeld);
    if (!running_) return;  // the last ticks of a match that just ended
    for (int t = 0; t < stream.tickCount; ++t) addTickCommands(remote, stream.ticks[t]);
    // How early the newest commands came for the host's own play ahead: the joiner sets its
    // pace by it, so that its commands come just before the host needs them.
    if (rollbackWindow_ > 0 && stream.tickCount > 0) {
        const int64_t newest = stream.ticks[stream.tickCount - 1].tick;
        remote.lead = static_cast<int>(std::max<int64_t>(-100, std::min<int64_t>(100, newest - hostNextTick_)));
    }
    // Confirmed back: every tick from the first on whose commands are here or played (bounded
    // by the relay's window).
    while (remote.player >= 0 && relay_.hasCommands(remote.player, remote.commandsHeld))
        ++remote.commandsHeld;
}

void NetHostSession::addTickCommands(NetRemotePeer& remote, const NetMessage::Commands& tick) {
    for (int k = 0; k < tick.playerCount; ++k) {
        if (tick.players[k] == remote.player && relay_.hasCommands(remote.player, tick.tick))
            continue;  // sent again before the confirmation reached the joiner
        // A joiner steers its own player and nobody else's.
        if (tick.players[k] != remote.player ||
            !relay_.addCommands(remote.player, tick.tick, tick.commands[k])) {
            // A player just handed to the computer: its machine learns it from the next bundle.
            // A late tick ahead of an older one still owed comes again after it.
            const bool handedOver = remote.player >= 0 && (relay_.computerMask() & 1u << remote.player);
            const bool owedLater = tick.players[k] == remote.player && tick.tick < relay_.nextTick();
            if (!handedOver && !owedLater) reject(remote, "commands out of turn");
            continue;
        }
        remote.commandsPlayed += tick.commands[k].count;
    }
}

void NetHostSession::noteBundlesHeld(NetRemotePeer& remote, uint32_t held) {
    if (held <= remote.bundlesHeld || held > relay_.nextTick()) return;
    remote.bundlesHeld = held;
    // The bundles of the first ticks go out with the match start, and wait for it at the joiner:
    // their confirmations time the match start, not the round trip.
    if (made_.empty() || held - 1 < made_.front().bundle.tick || held - 1 < firstCommandsTick_) return;
    // The newest bundle confirmed gives one round trip.
    remote.roundTrip.addSample(netNowMs() - made_[held - 1 - made_.front().bundle.tick].sentMs);
}

const NetRemotePeer* NetHostSession::peerInSlot(int slot) const {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    for (const NetRemotePeer& remote : peers_)
        if (remote.joined && remote.slot == slot) return &remote;
    return nullptr;
}

bool NetHostSession::joinerInSlot(int slot, NetRemotePeer* out) const {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    const NetRemotePeer* remote = peerInSlot(slot);
    if (remote) *out = *remote;
    return remote != nullptr;
}

int NetHostSession::socketDescriptor() const {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    return host_ ? static_cast<int>(host_->socket) : -1;
}

void NetHostSession::broadcast(const NetMessage& message) {
    for (NetRemotePeer& remote : peers_)
        if (remote.joined) sendNetMessage(remote.peer, message);
    // At once: the service thread may sleep until the next keep-alive.
    enet_host_flush(host_);
}

void NetHostSession::broadcastToMatch(const NetMessage& message) {
    // A joiner handed over for a parted state is back in its lobby: the match's news is not for it.
    for (NetRemotePeer& remote : peers_)
        if (remote.joined && remote.inMatch) sendNetMessage(remote.peer, message);
}

void NetHostSession::broadcastLobby() {
    NetMessage message;
    message.type = NetMessageType::lobby;
    message.lobby = hostRows_;
    if (message.lobby.size() > static_cast<size_t>(netMaxPlayers)) message.lobby.resize(netMaxPlayers);
    for (const NetRemotePeer& remote : peers_) {
        if (!remote.joined) continue;
        if (message.lobby.size() <= static_cast<size_t>(remote.slot))
            message.lobby.resize(remote.slot + 1);
        NetMessage::LobbySlot& row = message.lobby[remote.slot];
        row.kind = NetSlotKind::remote;
        row.name = remote.hello.name;
        row.snakeFile = remote.hello.snakeFile;
    }
    if (lobbyEqual(message.lobby, sentLobby_)) return;
    sentLobby_ = message.lobby;
    broadcast(message);
}

bool NetHostSession::startMatch(const NetMessage::MatchStart& start) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (!host_ || start.players.empty() || start.players.size() > static_cast<size_t>(netMaxPlayers))
        return false;
    playerCount_ = static_cast<int>(start.players.size());
    uint8_t computerMask = 0;
    uint8_t localMask = 0;
    for (NetRemotePeer& remote : peers_) {
        remote.player = -1;
        remote.commandsPlayed = 0;
        remote.pauseSpentMs = remote.pausesRefused = 0;
        remote.pauseCreditMs = netPauseToggleBurst * netPauseToggleMs;
        remote.lastPauseToggleMs = netNowMs();
    }
    mismatchTick_ = -1;
    for (int p = 0; p < playerCount_; ++p) {
        const NetMessage::MatchPlayer& player = start.players[p];
        if (player.computer) {
            computerMask |= static_cast<uint8_t>(1u << p);
            continue;
        }
        bool remoteRow = false;
        for (NetRemotePeer& remote : peers_) {
            if (remote.joined && remote.slot == player.slot) {
                remote.player = p;
                remoteRow = true;
            }
        }
        if (!remoteRow) localMask |= static_cast<uint8_t>(1u << p);
    }
    tickMs_ = 1000 / (start.gameSpeed < 1 ? 1 : start.gameSpeed);
    rollbackWindow_ = std::min<int>(start.rollbackWindow, netMaxRollbackWindow);
    hostNextTick_ = 0;
    // Machines that play ahead need no delay; lockstep needs one to play without stalls.
    relay_.start(playerCount_, computerMask, start.inputDelay, rollbackWindow_ > 0 ? 0 : netMinInputDelay);
    firstCommandsTick_ = static_cast<uint32_t>(relay_.inputDelay());
    schedule_.reset(localMask, firstCommandsTick_);
    ledger_.reset();
    made_.clear();
    ++matchSerial_;
    pauser_.clear();
    pauserPeer_ = nullptr;
    pauseSeconds_ = 0;
    waitStartMs_ = 0;
    lastWaitMs_ = 0;
    waitBudget_.reset(static_cast<int>(waitWindowMs / static_cast<uint32_t>(tickMs_)), waitBudgetMs);
    delayTooLongSinceMs_ = 0;
    running_ = true;
    for (NetRemotePeer& remote : peers_) {
        remote.inMatch = remote.joined;
        if (!remote.joined) continue;
        remote.bundlesHeld = 0;
        remote.commandsHeld = firstCommandsTick_;
        remote.late = false;
        remote.lead = 0;
        NetMessage message;
        message.type = NetMessageType::matchStart;
        message.start = start;
        message.start.match = matchSerial_;
        message.start.inputDelay = static_cast<uint8_t>(relay_.inputDelay());
        message.start.rollbackWindow = static_cast<uint8_t>(rollbackWindow_);
        for (int p = 0; p < playerCount_; ++p) message.start.players[p].local = p == remote.player;
        sendNetMessage(remote.peer, message);
    }
    // In lockstep the commands of the first ticks go out at once, before the first tick is
    // played; a machine playing ahead sends each tick's as it plays it, the get-ready keys first.
    if (rollbackWindow_ == 0) sendOwnCommands(0);
    enet_host_flush(host_);
    return true;
}

void NetHostSession::queueLocal(int player, int command) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (running_) schedule_.queue(player, command);
}

int NetHostSession::delayCapTicks() const {
    return static_cast<int>((joinerDelayCapMs + tickMs_ - 1) / static_cast<uint32_t>(tickMs_));
}

void NetHostSession::adjustDelayForRoundTrips() {
    // A joiner's commands for tick t leave when it plays t - delay, which it does about half a
    // round trip after the host; they arrive half a round trip later. So the delay must cover the
    // slowest round trip, with room for its jitter, but no joiner raises it past the cap.
    int needed = 0;
    for (const NetRemotePeer& remote : peers_) {
        if (remote.player < 0 || (relay_.computerMask() & 1u << remote.player)) continue;
        int ticks = remote.roundTrip.neededTicks(tickMs_);
        // Played ahead, the window covers the round trip; a delay makes up only what it lacks,
        // keeping two ticks of the window for the jitter.
        if (rollbackWindow_ > 0) ticks = std::max(0, ticks - (rollbackWindow_ - 2));
        needed = std::max(needed, std::min(ticks, delayCapTicks()));
    }
    const int delay = relay_.inputDelay();
    if (needed > delay) {
        relay_.setInputDelay(needed);
        delayTooLongSinceMs_ = 0;
        return;
    }
    if (needed == delay || delay <= relay_.minInputDelay()) {
        delayTooLongSinceMs_ = 0;
        return;
    }
    // Lowered a tick at a time, and only after the links have asked for less for a while, so a
    // moment's calm on a jittery link does not bring stalls. Every machine sends with the delay
    // of the bundle it just played: the ticks already sent stay sent, and nothing waits.
    const uint32_t now = netNowMs();
    if (delayTooLongSinceMs_ == 0) {
        delayTooLongSinceMs_ = now;
    } else if (now - delayTooLongSinceMs_ >= delayLowerAfterMs) {
        relay_.setInputDelay(delay - 1);
        delayTooLongSinceMs_ = now;
    }
}

uint8_t NetHostSession::waitForMissingPlayers() {
    const uint8_t missing = relay_.missingPlayers();
    const uint32_t now = netNowMs();
    if (missing == 0) {
        waitStartMs_ = lastWaitMs_ = 0;
        return 0;
    }
    // A pause stops nobody's clock: a joiner that pauses and then sends nothing is handed over
    // all the same. The time a pause lasts is not taken from the waiting budgets, though: the
    // match waits for the pause then, not for the joiner.
    if (waitStartMs_ == 0) waitStartMs_ = now;
    const uint32_t waited = lastWaitMs_ == 0 || relay_.paused() ? 0 : now - lastWaitMs_;
    lastWaitMs_ = now;
    uint8_t passOver = 0;
    for (NetRemotePeer& remote : peers_) {
        if (remote.player < 0 || !(missing & 1u << remote.player)) continue;
        // A joiner still without the match start (large, and resent with ENet's backoff on a
        // lossy link) is given longer for its first commands, outside its budget.
        const bool first = remote.commandsHeld <= firstCommandsTick_;
        const uint32_t limit = first ? netFirstCommandsLimitMs : netWaitLimitMs;
        if (now - waitStartMs_ >= limit) {
            handOverLateJoiner(remote, "no commands from " + remote.hello.name + " for " +
                                           std::to_string(limit / 1000) + " s");
            continue;
        }
        if (first) continue;
        if (!remote.late) waitBudget_.charge(remote.player, waited);
        if (remote.late || waitBudget_.spent(remote.player)) {
            setLate(remote, true);
            passOver |= static_cast<uint8_t>(1u << remote.player);
        }
    }
    return passOver;
}

void NetHostSession::setLate(NetRemotePeer& remote, bool late) {
    if (remote.late == late) return;
    remote.late = late;
    if (!late) {
        std::fprintf(stderr, "NET : the commands of %s come in time again\n",
                     remote.hello.name.c_str());
        return;
    }
    std::fprintf(stderr,
                 "NET : %s kept the match waiting %u ms of the last %u s; its commands are played "
                 "when they come\n",
                 remote.hello.name.c_str(), waitBudget_.waitedMs(remote.player), waitWindowMs / 1000);
    sendNotice(remote, NetNotice::commandsLate);
}

void NetHostSession::sendNotice(NetRemotePeer& remote, NetNotice what) {
    NetMessage notice;
    notice.type = NetMessageType::notice;
    notice.notice = what;
    sendNetMessage(remote.peer, notice);
}

void NetHostSession::handOverLateJoiner(NetRemotePeer& remote, const std::string& why) {
    std::fprintf(stderr, "NET : %s; the computer steers its snake\n", why.c_str());
    relay_.handToComputer(remote.player);
    enet_peer_disconnect_later(remote.peer, netGoodbyeTooLate);
}

void NetHostSession::handOverFarBehindJoiners() {
    for (NetRemotePeer& remote : peers_) {
        if (remote.player < 0 || (relay_.computerMask() & 1u << remote.player)) continue;
        const uint32_t owed = relay_.ticksOwed(remote.player);
        // Commands as far behind as the silence limit are as good as none (and the relay places
        // late ones only so far back).
        const bool farBehind = owed * static_cast<uint32_t>(tickMs_) >= netSilenceLimitMs;
        if (farBehind || owed >= LockstepRelay::lateWindow) {
            handOverLateJoiner(remote, "the commands of " + remote.hello.name + " are 8 s behind");
        } else if (remote.late && owed == 0 && !waitBudget_.spent(remote.player)) {
            setLate(remote, false);
        }
    }
}

bool NetHostSession::nextTick(NetMessage::TickBundle& out) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (!running_) return false;
    const uint8_t passOver = waitForMissingPlayers();
    if (!relay_.nextBundle(out, passOver)) return false;
    sendMadeBundle(out);
    return true;
}

bool NetHostSession::readyTick(uint32_t tick, NetMessage::TickBundle& out) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (!running_ || relay_.nextTick() != tick) return false;
    if (!relay_.nextBundle(out, latePlayers())) return false;
    sendMadeBundle(out);
    return true;
}

uint8_t NetHostSession::latePlayers() const {
    uint8_t late = 0;
    for (const NetRemotePeer& remote : peers_)
        if (remote.late && remote.player >= 0) late |= static_cast<uint8_t>(1u << remote.player);
    return late;
}

void NetHostSession::sendMadeBundle(const NetMessage::TickBundle& bundle) {
    waitStartMs_ = lastWaitMs_ = 0;
    waitBudget_.tickMade();
    handOverFarBehindJoiners();
    const uint32_t now = netNowMs();
    made_.push_back(MadeBundle{bundle, now});
    if (made_.size() > netBundlesKept) made_.pop_front();
    // One datagram per joiner: the new bundle with every one it has not confirmed.
    for (NetRemotePeer& remote : peers_)
        if (remote.joined && remote.inMatch) sendTickStream(remote, now);
    enet_host_flush(host_);
}

void NetHostSession::sendCommandsFor(uint32_t tick) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (!running_) return;
    hostNextTick_ = tick + 1;
    sendOwnCommands(tick);
}

bool NetHostSession::sentCommands(uint32_t tick, NetMessage::Commands& out) const {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    return schedule_.sent(tick, out);
}

void NetHostSession::reportHash(uint32_t tick, uint64_t hash) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (running_ && HashLedger::isCheckTick(tick)) handleParted(ledger_.recordHost(tick, hash), tick);
}

bool NetHostSession::nextTick(uint32_t tick, NetMessage::TickBundle& out) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    return running_ && relay_.nextTick() == tick && nextTick(out);
}

NetMatchOutcome NetHostSession::outcome() {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    return mismatchTick_ >= 0 ? NetMatchOutcome::stateMismatch : NetMatchOutcome::none;
}

void NetHostSession::tickPlayed(uint32_t tick, uint64_t hash) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (!running_) return;
    if (HashLedger::isCheckTick(tick)) handleParted(ledger_.recordHost(tick, hash), tick);
    if (running_) sendOwnCommands(tick + 1);
}

void NetHostSession::sendOwnCommands(uint32_t nextTick) {
    // With the delay of the bundle just played, as every joiner does: all agree on the tick a
    // new delay takes effect.
    int delay = relay_.inputDelay();
    if (nextTick > 0 && !made_.empty() && nextTick - 1 >= made_.front().bundle.tick &&
        nextTick - 1 - made_.front().bundle.tick < made_.size())
        delay = made_[nextTick - 1 - made_.front().bundle.tick].bundle.inputDelay;
    std::vector<NetMessage::Commands> due;
    schedule_.due(nextTick, delay, due);
    for (const NetMessage::Commands& commands : due)
        for (int k = 0; k < commands.playerCount; ++k)
            relay_.addCommands(commands.players[k], commands.tick, commands.commands[k]);
}

void NetHostSession::handleStateHash(NetRemotePeer& remote, const NetMessage::StateHash& report) {
    // Only a player still steered from its machine reports; a late report of one handed over is
    // no news.
    if (!running_ || !remote.inMatch || remote.player < 0 || (relay_.computerMask() & 1u << remote.player))
        return;
    // A check not yet bundled, or no check at all, is a lie: it could only push real checks out.
    if (!HashLedger::isCheckTick(report.tick) || report.tick >= relay_.nextTick()) {
        reject(remote, "a state hash for a tick not played");
        return;
    }
    // One that comes after the host stopped comparing its tick is simply late.
    if (!HashLedger::inWindow(report.tick, relay_.nextTick())) return;
    handleParted(ledger_.recordPlayer(remote.player, report.tick, report.hash), report.tick);
}

void NetHostSession::handleParted(uint8_t players, uint32_t tick) {
    if (players == 0) return;
    // One joiner alone that differs from the host has parted: it is handed to the computer and
    // told, and the others play on. Two or more at one check point at the host itself: the
    // match ends for everyone.
    uint8_t parted = ledger_.partedAt(tick);
    int count = 0;
    for (; parted != 0; parted &= static_cast<uint8_t>(parted - 1)) ++count;
    if (count >= 2) {
        endForMismatch(tick);
        return;
    }
    for (NetRemotePeer& remote : peers_)
        if (remote.inMatch && remote.player >= 0 && (players & 1u << remote.player))
            handOverParted(remote, tick);
}

void NetHostSession::handOverParted(NetRemotePeer& remote, uint32_t tick) {
    std::fprintf(stderr,
                 "NET : the match state of %s differs from this one after tick %u; the computer "
                 "steers its snake\n",
                 remote.hello.name.c_str(), tick);
    relay_.handToComputer(remote.player);
    NetMessage message;
    message.type = NetMessageType::matchEnd;
    message.end.reason = NetEndReason::parted;
    message.end.tick = tick;
    sendNetMessage(remote.peer, message);
    enet_host_flush(host_);
    // It is back in the lobby: nothing of this match goes to it or counts from it any more.
    remote.inMatch = false;
}

void NetHostSession::endForMismatch(uint32_t tick) {
    std::fprintf(stderr, "NET : match states differ after tick %u; the match ends\n", tick);
    mismatchTick_ = tick;
    NetMessage message;
    message.type = NetMessageType::matchEnd;
    message.end.reason = NetEndReason::stateMismatch;
    message.end.tick = tick;
    broadcastToMatch(message);
    enet_host_flush(host_);
    running_ = false;
}

void NetHostSession::setPaused(bool paused, const std::string& name) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    // The host's own pause lasts until someone resumes it.
    if (!running_ || paused == relay_.paused()) return;
    logPause(paused, name);
    applyPause(paused, name, nullptr);
}

void NetHostSession::limitJoinerPauses(uint32_t eachMs, uint32_t matchMs) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    joinerPauseMs_ = eachMs;
    joinerPauseBudgetMs_ = matchMs;
}

void NetHostSession::handleJoinerPause(NetRemotePeer& remote, bool paused) {
    if (!running_ || !remote.inMatch || paused == relay_.paused()) return;
    const uint32_t now = netNowMs();
    // A joiner's toggles are spaced out, and its pauses of a match add up to a budget: a
    // joiner cannot hold the match up, nor flood the log, however it presses.
    const char* refusal = nullptr;
    const uint32_t creditLimit = netPauseToggleBurst * netPauseToggleMs;
    const uint32_t regained = now - remote.lastPauseToggleMs;
    remote.pauseCreditMs = regained >= creditLimit - remote.pauseCreditMs ? creditLimit
                                                                          : remote.pauseCreditMs + regained;
    remote.lastPauseToggleMs = now;
    if (remote.pauseCreditMs < netPauseToggleMs) {
        refusal = "toggles the pause too often";
    } else if (paused && pauseAllowanceMs(remote) == 0) {
        refusal = "has used up its pauses of this match";
        // Its screen says why nothing happens; the notice costs a toggle, so a joiner that
        // floods requests gets one a second at most.
        remote.pauseCreditMs -= netPauseToggleMs;
        sendNotice(remote, NetNotice::pausesUsedUp);
    }
    if (refusal) {
        if (remote.pausesRefused++ == 0)
            std::fprintf(stderr, "NET : %s %s; its pause requests are only counted now\n",
                         remote.hello.name.c_str(), refusal);
        return;
    }
    remote.pauseCreditMs -= netPauseToggleMs;
    logPause(paused, remote.hello.name);
    applyPause(paused, remote.hello.name, &remote);
}

uint32_t NetHostSession::pauseAllowanceMs(const NetRemotePeer& remote) const {
    const uint32_t left =
        remote.pauseSpentMs < joinerPauseBudgetMs_ ? joinerPauseBudgetMs_ - remote.pauseSpentMs : 0;
    return left < joinerPauseMs_ ? left : joinerPauseMs_;
}

void NetHostSession::applyPause(bool paused, const std::string& name, NetRemotePeer* by) {
    if (paused == relay_.paused()) return;
    const uint32_t now = netNowMs();
    // What a joiner's pause lasted is taken from its budget, whoever resumed it.
    NetRemotePeer* pauser = pauserPeer_ ? findPeer(pauserPeer_) : nullptr;
    if (pauser) pauser->pauseSpentMs += now - pauseStartMs_;
    relay_.setPaused(paused);
    pauser_ = paused ? cleanPlayerName(name) : std::string();
    pauserPeer_ = paused && by ? by->peer : nullptr;
    pauseStartMs_ = now;
    const uint32_t allowed = paused && by ? pauseAllowanceMs(*by) : 0;
    pauseEndsMs_ = now + allowed;
    NetMessage message;
    message.type = NetMessageType::pause;
    message.pause.paused = paused;
    message.pause.name = pauser_;
    pauseSeconds_ = static_cast<int>(allowed == 0 ? 0 : (allowed + 999) / 1000);
    message.pause.seconds = static_cast<uint8_t>(pauseSeconds_ > 255 ? 255 : pauseSeconds_);
    broadcastToMatch(message);
    enet_host_flush(host_);
}

void NetHostSession::logPause(bool paused, const std::string& name) const {
    // Who held the match up and where, for whoever reads the log.
    std::fprintf(stderr, "NET : %s %s the match at tick %u\n", cleanPlayerName(name).c_str(),
                 paused ? "paused" : "resumed", relay_.nextTick());
}

void NetHostSession::endOverduePause() {
    if (!running_ || !relay_.paused() || !pauserPeer_) return;
    if (static_cast<int32_t>(netNowMs() - pauseEndsMs_) < 0) return;
    std::fprintf(stderr, "NET : the pause of %s ran out at tick %u; the match goes on\n",
                 pauser_.c_str(), relay_.nextTick());
    applyPause(false, pauser_, nullptr);
}

void NetHostSession::endMatch(NetEndReason reason) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (!running_) return;
    NetMessage message;
    message.type = NetMessageType::matchEnd;
    message.end.reason = reason;
    message.end.tick = relay_.nextTick();
    broadcastToMatch(message);
    enet_host_flush(host_);
    running_ = false;
    // What the match was over the network, for whoever reads the log.
    std::fprintf(stderr, "NET : the match ended after %u ticks; %d hash reports agreed\n",
                 relay_.nextTick(), ledger_.agreedReports());
    for (const NetRemotePeer& remote : peers_)
        if (remote.player >= 0)
            std::fprintf(stderr, "NET : %s steered with %u commands\n", remote.hello.name.c_str(),
                         remote.commandsPlayed);
}

void NetHostSession::trafficCounts(uint64_t* bytes, uint64_t* datagrams) const {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    *bytes = host_ ? static_cast<uint64_t>(host_->totalSentData) + host_->totalReceivedData : 0;
    *datagrams =
        host_ ? static_cast<uint64_t>(host_->totalSentPackets) + host_->totalReceivedPackets : 0;
}
