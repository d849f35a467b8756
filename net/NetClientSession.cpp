// NetClientSession: connecting, the lobby and lockstep play on a joining machine.
#include "net/NetClientSession.h"

#include <algorithm>
#include <cstdio>

#include "net/HashLedger.h"

namespace {

// Bundles the host may send ahead of this machine: it is never more than its input delay ahead,
// so anything near this is a broken host.
constexpr size_t bundleBacklogLimit = 4096;

}  // namespace

NetClientSession::NetClientSession()
    : client_(nullptr), server_(nullptr), serverAddress_(), guard_(0),
      state_(NetClientState::idle), failure_(NetFailure::none), hostVersion_(netProtocolVersion),
      connectStartMs_(0), handshakeStartMs_(0), answerLimitMs_(0), heardHost_(false), slot_(-1),
      lobbyVersion_(0), startPending_(false), endPending_(false),
      nextBundleTick_(0), inputDelay_(netMinInputDelay), matchSerial_(0),
      owesConfirmation_(false), lastHeardMs_(0), lastSentMs_(0), tickMs_(83), nextDatagram_(0),
      missedByHost_(0), leastLead_(0), leadReported_(false), paused_(false), pauseSeconds_(0),
      waitStartMs_(0), rejected_(0), lateNotices_(0), noPauseNotices_(0), lastServiceMs_(0), ownGapEndMs_(0),
      ownGapMs_(0) {}

NetClientSession::~NetClientSession() { leave(); }

bool NetClientSession::connect(const std::string& hostName, uint16_t port,
                               const NetMessage::Hello& hello) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    leave();
    failure_ = NetFailure::none;
    if (!netStart()) {
        fail(NetFailure::unreachable);
        return false;
    }
    if (enet_address_set_host(&serverAddress_, hostName.c_str()) != 0) {
        std::fprintf(stderr, "NET : cannot find the host %s\n", hostName.c_str());
        fail(NetFailure::unreachable);
        return false;
    }
    serverAddress_.port = port;
    if (!beginHandshake()) {
        fail(NetFailure::unreachable);
        return false;
    }
    hello_ = hello;
    hello_.name = cleanPlayerName(hello.name);
    state_ = NetClientState::connecting;
    connectStartMs_ = netNowMs();
    heardHost_ = false;
    return true;
}

void NetClientSession::shutDown() {
    if (!client_) return;
    setDatagramFilter(client_, nullptr);
    enet_host_destroy(client_);
    client_ = nullptr;
    server_ = nullptr;
}

void NetClientSession::leave() {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (client_ && server_ && state_ != NetClientState::failed) {
        enet_peer_disconnect(server_, 0);
        // A short, bounded goodbye; the host notices a silent leave within its timeout anyway.
        const uint32_t until = netNowMs() + 300;
        ENetEvent event;
        while (netNowMs() < until && enet_host_service(client_, &event, 20) >= 0) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) break;
        }
    }
    shutDown();
    if (state_ != NetClientState::failed) state_ = NetClientState::idle;
    bundles_.clear();
    unconfirmed_.clear();
    startPending_ = endPending_ = paused_ = owesConfirmation_ = false;
    slot_ = -1;
}

void NetClientSession::fail(NetFailure failure) {
    if (failure_ == NetFailure::none) failure_ = failure;
    state_ = NetClientState::failed;
    shutDown();
}

bool NetClientSession::admitDatagram(const ENetAddress& from) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (from.host == serverAddress_.host && from.port == serverAddress_.port) {
        heardHost_ = true;
        return true;
    }
    return guard_.admit(ENET_NET_TO_HOST_32(from.host), netNowMs());
}

void NetClientSession::service(int timeoutMs) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (!client_) return;
    noteOwnGap(netNowMs());
    ENetEvent event;
    capResendWaits(client_);
    int wait = timeoutMs < 0 ? 0 : timeoutMs;
    for (int handled = 0; handled < 1000 && client_; ++handled) {
        const int result = enet_host_service(client_, &event, static_cast<enet_uint32>(wait));
        if (result <= 0) break;
        wait = 0;
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            prepareNetPeer(server_);
            // The host's side of the handshake may still be unfinished: see retryHandshake.
            lastHeardMs_ = lastSentMs_ = handshakeStartMs_ = netNowMs();
            NetMessage message;
            message.type = NetMessageType::hello;
            message.hello = hello_;
            sendNetMessage(server_, message);
        } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            handleGoodbye(event.data);
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            lastHeardMs_ = netNowMs();
            handleReceive(event.packet->data, event.packet->dataLength);
            enet_packet_destroy(event.packet);
        }
    }
    retryHandshake();
    if (state_ == NetClientState::connecting && !heardHost_ && answerLimitMs_ > 0 &&
        netNowMs() - connectStartMs_ > answerLimitMs_) {
        std::fprintf(stderr, "NET : nothing came from the host in %u ms\n", answerLimitMs_);
        fail(NetFailure::noAnswer);
    }
    if (state_ == NetClientState::connecting && netNowMs() - connectStartMs_ > netJoinLimitMs) {
        std::fprintf(stderr, "NET : no answer from the host\n");
        fail(NetFailure::unreachable);
    }
    if (state_ != NetClientState::joined && state_ != NetClientState::playing) return;
    if (netNowMs() - lastHeardMs_ > netSilenceLimitMs) {
        fail(lostFailure(netNowMs(), true));
        return;
    }
    sendDueTickStream();
}

uint32_t NetClientSession::msUntilServiceDue() const {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (!client_) return netIdleServiceMs;
    const uint32_t now = netNowMs();
    const bool busy = state_ == NetClientState::connecting || state_ == NetClientState::playing;
    uint32_t due = busy ? netMatchServiceMs : netIdleServiceMs;
    if (state_ == NetClientState::joined || state_ == NetClientState::playing) {
        // The same deadlines as sendDueTickStream and the silence check of service.
        due = std::min(due, msUntil(lastSentMs_ + netKeepAliveMs, now));
        if (!unconfirmed_.empty() || owesConfirmation_)
            due = std::min(due, msUntil(lastSentMs_ + static_cast<uint32_t>(tickMs_ * 3 / 2), now));
        due = std::min(due, msUntil(lastHeardMs_ + netSilenceLimitMs + 1, now));
    }
    return std::min(due, enetServiceDueMs(client_, now));
}

void NetClientSession::noteOwnGap(uint32_t now) {
    // Sessions are serviced at least once a second; a long pause between two services means this
    // process did not run (stopped and resumed, or frozen), whatever the host did meanwhile.
    if (lastServiceMs_ != 0 && now - lastServiceMs_ >= netOwnGapMs) {
        ownGapEndMs_ = now;
        ownGapMs_ = now - lastServiceMs_;
        std::fprintf(stderr, "NET : this machine did not run for %u.%u s\n", ownGapMs_ / 1000,
                     ownGapMs_ % 1000 / 100);
    }
    lastServiceMs_ = now;
}

NetFailure NetClientSession::lostFailure(uint32_t now, bool report) const {
    // The host drops a machine it has not heard for the silence limit, and a machine that ran
    // again hears the host's silence only for the silence limit after: either comes soon after
    // the gap.
    const bool ownGap = ownGapEndMs_ != 0 && now - ownGapEndMs_ <= netSilenceLimitMs + netOwnGapMs;
    if (report && ownGap) {
        std::fprintf(stderr, "NET : this machine stopped for %u s and the host went on without it\n",
                     ownGapMs_ / 1000);
    } else if (report) {
        std::fprintf(stderr, "NET : the host does not answer any more\n");
    }
    return ownGap ? NetFailure::stoppedHere : NetFailure::hostLost;
}

void NetClientSession::handleGoodbye(uint32_t data) {
    if (data == netGoodbyeHostClosed) {
        std::fprintf(stderr, "NET : the host closed the game\n");
        fail(state_ == NetClientState::connecting ? NetFailure::unreachable : NetFailure::hostClosed);
        return;
    }
    if (state_ == NetClientState::connecting) {
        lostFailure(netNowMs(), true);
        fail(NetFailure::unreachable);
        return;
    }
    // A machine that did not run for a while was let go for that, whatever the host said.
    if (data == netGoodbyeTooLate && lostFailure(netNowMs(), false) == NetFailure::hostLost) {
        std::fprintf(stderr, "NET : the host let this machine go: its commands came too late\n");
        fail(NetFailure::tooLate);
        return;
    }
    fail(lostFailure(netNowMs(), true));
}

bool NetClientSession::beginHandshake() {
    shutDown();
    client_ = enet_host_create(nullptr, 1, netChannelCount, 0, 0);
    if (!client_) return false;
    client_->maximumPacketSize = netMaxMessageBytes;
    setDatagramFilter(client_, this);
    server_ = enet_host_connect(client_, &serverAddress_, netChannelCount, 0);
    if (!server_) return false;
    // A new link: the host numbers its stream datagrams to it afresh.
    loss_.reset();
    nextDatagram_ = 0;
    missedByHost_ = 0;
    raiseNetTimeouts(server_);
    handshakeStartMs_ = netNowMs();
    return true;
}

void NetClientSession::retryHandshake() {
    // ENet doubles the wait before each resend of its handshake, so on a lossy link a few
    // unlucky losses would spend the whole join limit on one attempt; a fresh attempt starts
    // from the first short wait again. It goes from a new socket: the host's late answers to
    // the old attempt would otherwise end the new one. The host forgets a half-made attempt,
    // also one whose answer reached this machine while the acknowledgements of it were lost.
    if (state_ != NetClientState::connecting || !server_) return;
    if (hostFinishedHandshake()) return;
    if (netNowMs() - handshakeStartMs_ < netHandshakeRetryMs) return;
    if (!beginHandshake()) {
        std::fprintf(stderr, "NET : no answer from the host\n");
        fail(NetFailure::unreachable);
    }
}

bool NetClientSession::hostFinishedHandshake() const {
    // ENet's handshake is done here once the host's answer came, but at the host only once this
    // machine's acknowledgement of it arrives; until then the host ignores the hello, and it
    // forgets the handshake when its own short wait for that is over. Only the host's
    // acknowledgement of the hello shows that its side is done too.
    return server_->state == ENET_PEER_STATE_CONNECTED &&
           enet_list_empty(&server_->sentReliableCommands) &&
           enet_list_empty(&server_->outgoingCommands);
}

void NetClientSession::sendDueTickStream() {
    // While the match runs, every tick played sends the stream; when no tick was played for a
    // tick and a half, unconfirmed commands and the confirmation of bundles that came go anyway.
    // Otherwise the empty stream keeps the link alive.
    const uint32_t now = netNowMs();
    const uint32_t since = now - lastSentMs_;
    const bool owed = !unconfirmed_.empty() || owesConfirmation_;
    if ((owed && since >= static_cast<uint32_t>(tickMs_ * 3 / 2)) || since >= netKeepAliveMs) {
        sendTickStream(now);
        enet_host_flush(client_);
    }
}

void NetClientSession::sendTickStream(uint32_t now) {
    NetMessage message;
    message.type = NetMessageType::commands;
    NetMessage::CommandStream& stream = message.commands;
    stream.match = matchSerial_;
    stream.bundlesHeld = nextBundleTick_;
    size_t bytes = netStreamHeaderBytes;
    if (!unconfirmed_.empty()) bytes += streamShapeBytes(unconfirmed_.front());
    for (const NetMessage::Commands& tick : unconfirmed_) {
        bytes += streamTickBytes(tick);
        if (bytes > netMaxStreamBytes || stream.tickCount == netMaxStreamTicks) break;
        // A player handed to the computer changes the shape: the rest goes once these are in.
        if (!sameStreamShape(unconfirmed_.front(), tick)) break;
        stream.ticks[stream.tickCount++] = tick;
    }
    stream.link.missed = loss_.missed();
    stream.link.datagram = nextDatagram_++;
    sendNetTickStream(server_, message);
    if (stream.tickCount > 0 && missedByHost_ >= netLossyMissed) {
        // The copy must leave as a datagram of its own: ENet packs what is queued together.
        enet_host_flush(client_);
        stream.link.datagram = nextDatagram_++;
        sendNetTickStream(server_, message);
    }
    lastSentMs_ = now;
    owesConfirmation_ = false;
}

void NetClientSession::reject(const char* what) {
    if (rejected_++ == 0)
        std::fprintf(stderr, "NET : %s from the host dropped; further ones are only counted\n",
                     what);
}

void NetClientSession::handleReceive(const uint8_t* data, size_t size) {
    NetMessage message;
    switch (decodeNetMessage(data, size, message)) {
        case NetDecodeResult::malformed:
            reject("a malformed message");
            return;
        case NetDecodeResult::otherVersion:
            hostVersion_ = message.version;
            std::fprintf(stderr, "NET : the host speaks protocol version %u, this game version %u\n",
                         message.version, netProtocolVersion);
            fail(NetFailure::otherVersion);
            return;
        case NetDecodeResult::decoded:
            handleMessage(message);
            return;
    }
}

void NetClientSession::handleMessage(const NetMessage& message) {
    switch (message.type) {
        case NetMessageType::refuse:
            std::fprintf(stderr, "NET : the host refused to let this machine join\n");
            fail(message.refuse.reason == NetRefusal::full           ? NetFailure::full
                 : message.refuse.reason == NetRefusal::matchRunning ? NetFailure::matchRunning
                                                                     : NetFailure::refused);
            return;
        case NetMessageType::welcome:
            if (state_ != NetClientState::connecting) break;
            slot_ = message.welcomeSlot;
            state_ = NetClientState::joined;
            return;
        case NetMessageType::lobby:
            if (state_ == NetClientState::connecting) break;
            lobby_ = message.lobby;
            ++lobbyVersion_;
            return;
        case NetMessageType::matchStart: {
            if (state_ == NetClientState::connecting) break;
            start_ = message.start;
            startPending_ = true;
            endPending_ = false;
            state_ = NetClientState::playing;
            bundles_.clear();
            unconfirmed_.clear();
            matchSerial_ = start_.match;
            owesConfirmation_ = false;
            tickMs_ = 1000 / (start_.gameSpeed < 1 ? 1 : start_.gameSpeed);
            nextBundleTick_ = 0;
            inputDelay_ = start_.inputDelay;
            uint8_t localMask = 0;
            for (size_t p = 0; p < start_.players.size(); ++p)
                if (start_.players[p].local && !start_.players[p].computer)
                    localMask |= static_cast<uint8_t>(1u << p);
            schedule_.reset(localMask, static_cast<uint32_t>(inputDelay_));
            paused_ = false;
            pauser_.clear();
            pauseSeconds_ = 0;
            waitStartMs_ = 0;
            leadReported_ = false;
            // In lockstep the first ticks' commands go out before the first tick is played; a
            // machine playing ahead sends each tick's as it plays it.
            if (start_.rollbackWindow == 0) sendCommandsAhead(0);
            return;
        }
        case NetMessageType::tickBundle:
            // A keep-alive may overtake the welcome; after a match's end its last bundles
            // still come to a machine that lacks them.
            if (state_ != NetClientState::connecting) handleBundles(message.bundles);
            return;
        case NetMessageType::pause:
            if (state_ != NetClientState::playing) break;
            if (message.pause.paused && !paused_)
                std::fprintf(stderr, "NET : %s paused the match\n", message.pause.name.c_str());
            if (!message.pause.paused && paused_) std::fprintf(stderr, "NET : the match goes on\n");
            paused_ = message.pause.paused;
            pauser_ = message.pause.name;
            pauseSeconds_ = paused_ ? message.pause.seconds : 0;
            waitStartMs_ = 0;
            return;
        case NetMessageType::notice:
            if (state_ != NetClientState::playing) break;
            if (message.notice == NetNotice::pausesUsedUp) {
                ++noPauseNotices_;
                return;
            }
            std::fprintf(stderr, "NET : this machine's commands come too late: the host plays "
                                 "each when it comes\n");
            ++lateNotices_;
            return;
        case NetMessageType::matchEnd:
            if (state_ != NetClientState::playing) break;
            end_ = message.end;
            endPending_ = true;
            state_ = NetClientState::joined;
            unconfirmed_.clear();  // nobody plays these commands any more
            return;
        default:
            break;
    }
    reject("a message out of turn");
}

void NetClientSession::handleBundles(const NetMessage::BundleStream& stream) {
    if (loss_.noteArrival(stream.link.datagram)) missedByHost_ = stream.link.missed;
    // A stream of an earlier match, delayed on the way.
    if (stream.match != matchSerial_) return;
    if (start_.rollbackWindow > 0 && state_ == NetClientState::playing) {
        leastLead_ = leadReported_ ? std::min<int>(leastLead_, stream.link.lead) : stream.link.lead;
        leadReported_ = true;
    }
    while (!unconfirmed_.empty() && unconfirmed_.front().tick < stream.commandsHeld)
        unconfirmed_.pop_front();
    for (int k = 0; k < stream.bundleCount; ++k)
        if (!takeBundle(stream.bundles[k])) return;
}

bool NetClientSession::takeBundle(const NetMessage::TickBundle& bundle) {
    if (bundle.tick < nextBundleTick_) return true;  // here already: sent before our confirmation
    // The host sends from the first bundle not confirmed, which is never past the next one.
    if (bundle.tick != nextBundleTick_ || bundles_.size() >= bundleBacklogLimit ||
        bundle.playerCount != start_.players.size()) {
        reject("a bundle out of order");
        return false;
    }
    bundles_.push_back(bundle);
    ++nextBundleTick_;
    owesConfirmation_ = true;
    // Players handed to the computer are no longer steered here.
    for (int p = 0; p < netMaxPlayers; ++p)
        if (bundle.computerMask & 1u << p) schedule_.drop(p);
    return true;
}

bool NetClientSession::takeMatchStart(NetMessage::MatchStart& out) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (!startPending_) return false;
    out = start_;
    startPending_ = false;
    return true;
}

bool NetClientSession::takeMatchEnd(NetMessage::MatchEnd& out) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (!endPending_) return false;
    out = end_;
    endPending_ = false;
    return true;
}

NetMatchOutcome NetClientSession::outcome() {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (state_ == NetClientState::failed) {
        switch (failure_) {
            case NetFailure::hostClosed:
                return NetMatchOutcome::hostClosed;
            case NetFailure::timeout:
                return NetMatchOutcome::timeout;
            case NetFailure::stoppedHere:
                return NetMatchOutcome::stoppedHere;
            case NetFailure::tooLate:
                return NetMatchOutcome::tooLate;
            default:
                return NetMatchOutcome::hostLost;
        }
    }
    if (!endPending_) return NetMatchOutcome::none;
    switch (end_.reason) {
        case NetEndReason::hostQuit:
            return NetMatchOutcome::hostQuit;
        case NetEndReason::stateMismatch:
            return NetMatchOutcome::stateMismatch;
        case NetEndReason::timeout:
            return NetMatchOutcome::timeout;
        case NetEndReason::parted:
            return NetMatchOutcome::parted;
        case NetEndReason::winner:
            break;
    }
    return NetMatchOutcome::none;
}

void NetClientSession::queueLocal(int player, int command) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (state_ == NetClientState::playing) schedule_.queue(player, command);
}

bool NetClientSession::nextTick(uint32_t tick, NetMessage::TickBundle& out) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    // After the host's end of a won match the bundles already here are still played: a machine
    // a little behind reaches the same winner by itself.
    if (state_ != NetClientState::playing && state_ != NetClientState::joined) return false;
    while (!bundles_.empty() && bundles_.front().tick < tick) bundles_.pop_front();
    if (!bundles_.empty() && bundles_.front().tick == tick) {
        out = bundles_.front();
        bundles_.pop_front();
        waitStartMs_ = 0;
        // The commands sent once this tick is played go with its delay, as the host's do.
        inputDelay_ = out.inputDelay;
        return true;
    }
    if (state_ != NetClientState::playing) return false;
    const uint32_t now = netNowMs();
    // The first tick that carries commands waits for every joiner's first commands, which the
    // host waits for longer (the match start comes first, slowly on a lossy link): a machine
    // that has its start already waits as long as the host, and then some.
    const uint32_t limit = tick <= start_.inputDelay ? netFirstCommandsLimitMs + netWaitLimitMs
                                                     : netWaitLimitMs;
    if (paused_ || waitStartMs_ == 0) {
        waitStartMs_ = paused_ ? 0 : now;
    } else if (now - waitStartMs_ > limit) {
        std::fprintf(stderr, "NET : tick %u did not come from the host in %u s\n", tick,
                     limit / 1000);
        fail(NetFailure::timeout);
    }
    return false;
}

void NetClientSession::tickPlayed(uint32_t tick, uint64_t hash) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (state_ != NetClientState::playing || !server_) return;
    if (HashLedger::isCheckTick(tick)) sendStateHash(tick, hash);
    sendCommandsAhead(tick + 1);
}

void NetClientSession::sendCommandsAhead(uint32_t nextTick) {
    std::vector<NetMessage::Commands> due;
    schedule_.due(nextTick, inputDelay_, due);
    for (const NetMessage::Commands& commands : due) {
        // The host confirms what it holds; one that confirms nothing is broken, and what it
        // never takes is not kept without end.
        if (unconfirmed_.size() >= bundleBacklogLimit) unconfirmed_.pop_front();
        unconfirmed_.push_back(commands);
    }
    sendTickStream(netNowMs());
    enet_host_flush(client_);
}

int NetClientSession::socketDescriptor() const {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    return client_ ? static_cast<int>(client_->socket) : -1;
}

void NetClientSession::requestPause(bool paused, const std::string& name) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (state_ != NetClientState::playing || !server_) return;
    NetMessage message;
    message.type = NetMessageType::pause;
    message.pause.paused = paused;
    message.pause.name = cleanPlayerName(name);
    sendNetMessage(server_, message);
    enet_host_flush(client_);
}

void NetClientSession::trafficCounts(uint64_t* bytes, uint64_t* datagrams) const {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    *bytes = client_ ? static_cast<uint64_t>(client_->totalSentData) + client_->totalReceivedData : 0;
    *datagrams =
        client_ ? static_cast<uint64_t>(client_->totalSentPackets) + client_->totalReceivedPackets : 0;
}

void NetClientSession::sendCommandsFor(uint32_t tick) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (state_ == NetClientState::playing && server_) sendCommandsAhead(tick);
}

bool NetClientSession::sentCommands(uint32_t tick, NetMessage::Commands& out) const {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    return schedule_.sent(tick, out);
}

void NetClientSession::reportHash(uint32_t tick, uint64_t hash) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (state_ != NetClientState::playing || !server_ || !HashLedger::isCheckTick(tick)) return;
    sendStateHash(tick, hash);
    enet_host_flush(client_);
}

void NetClientSession::sendStateHash(uint32_t tick, uint64_t hash) {
    NetMessage message;
    message.type = NetMessageType::stateHash;
    message.stateHash.tick = tick;
    message.stateHash.hash = hash;
    sendNetMessage(server_, message);
}

bool NetClientSession::takeLeastLead(int* lead) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (!leadReported_) return false;
    *lead = leastLead_;
    leadReported_ = false;
    return true;
}

uint32_t NetClientSession::roundTripMs() const {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    return server_ ? server_->roundTripTime : 0;
}
