// NetClientSession: the joining machine: connects to a host, waits in its lobby, and plays each
// match tick by tick from the host's bundles.
#pragma once

#include <enet/enet.h>

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "net/CommandSchedule.h"
#include "net/DatagramLoss.h"
#include "net/DatagramGuard.h"
#include "net/NetMatchLink.h"
#include "net/NetMessage.h"
#include "net/transport.h"
#include "net/locked.h"

enum class NetClientState { idle, connecting, joined, playing, failed };

// Why a session failed; each has its own text for the player.
enum class NetFailure {
    none,
    unreachable,   // no host answered in time
    noAnswer,      // nothing at all came from the address within the answer limit
    otherVersion,  // the host speaks another protocol version (see hostVersion())
    full,          // no free remote row
    matchRunning,  // the host's match already runs
    refused,       // the host did not accept the hello
    hostClosed,    // the host closed the game
    hostLost,      // the host stopped answering
    timeout,       // a tick's commands did not come in time
    stoppedHere,   // this machine did not run for a while (stopped, frozen): the host went on
    tooLate,       // this machine's commands came too late for too long: the computer took over
};

// Every public operation holds the session's lock, so a thread may service the network while
// the game's thread plays; what the queries return are copies.
class NetClientSession : public NetDatagramFilter, public NetMatchLink {
public:
    NetClientSession();
    ~NetClientSession() override;
    NetClientSession(const NetClientSession&) = delete;
    NetClientSession& operator=(const NetClientSession&) = delete;

    // Starts connecting to hostName:port and sends the hello once connected. False (state
    // failed, unreachable) when the name does not resolve or ENet cannot start.
    bool connect(const std::string& hostName, uint16_t port, const NetMessage::Hello& hello);
    // From the next connect on: when not a single datagram has come from the host's address this
    // long after connecting, the join fails at once (noAnswer) instead of at the join limit, which
    // is for slow and lossy links. 0, the default, leaves only the join limit.
    void setAnswerLimit(uint32_t ms) { locked(mutex_, [&] { answerLimitMs_ = ms; }); }
    // Leaves the host (a running match goes on there with the computer steering our snake).
    void leave();
    // Waits up to timeoutMs for network events and handles all that came.
    void service(int timeoutMs) override;
    // Until the next keep-alive, owed tick stream, silence check or ENet timer; at most
    // netIdleServiceMs, and netMatchServiceMs while connecting or playing.
    uint32_t msUntilServiceDue() const override;

    // A match start that came since the last call (the banks and level to be checked by the
    // caller like files); the session then plays that match.
    bool takeMatchStart(NetMessage::MatchStart& out);
    // A command of a player steered on this machine.
    void queueLocal(int player, int command) override;
    // The host's bundle for `tick` once it came. Waiting longer than the wait limit outside a
    // pause fails the session with a timeout.
    bool nextTick(uint32_t tick, NetMessage::TickBundle& out) override;
    // After this machine played `tick`: reports its state hash when due and sends its own
    // commands ahead.
    void tickPlayed(uint32_t tick, uint64_t hash) override;
    // Rollback play: sends this machine's commands up to `tick` plus the delay of the newest
    // bundle taken, before it plays `tick` ahead.
    void sendCommandsFor(uint32_t tick) override;
    bool sentCommands(uint32_t tick, NetMessage::Commands& out) const override;
    // Sends the state hash of a confirmed check tick.
    void reportHash(uint32_t tick, uint64_t hash) override;
    bool takeLeastLead(int* lead) override;
    int rollbackWindow() const override {
        return locked(mutex_, [&] { return static_cast<int>(start_.rollbackWindow); });
    }
    // Asks the host to pause or resume the match for everyone, naming who asked.
    void requestPause(bool paused, const std::string& name) override;
    // The end of the match the host announced since the last call.
    bool takeMatchEnd(NetMessage::MatchEnd& out);

    NetClientState state() const { return locked(mutex_, [&] { return state_; }); }
    NetFailure failure() const { return locked(mutex_, [&] { return failure_; }); }
    int hostVersion() const { return locked(mutex_, [&] { return hostVersion_; }); }
    int slot() const { return locked(mutex_, [&] { return slot_; }); }
    std::vector<NetMessage::LobbySlot> lobby() const {
        return locked(mutex_, [&] { return lobby_; });
    }
    uint32_t lobbyVersion() const { return locked(mutex_, [&] { return lobbyVersion_; }); }
    // A match start came that takeMatchStart has not taken yet.
    bool matchStartWaiting() const { return locked(mutex_, [&] { return startPending_; }); }
    bool paused() const override { return locked(mutex_, [&] { return paused_; }); }
    std::string pauserName() const override { return locked(mutex_, [&] { return pauser_; }); }
    int pauseSeconds() const override { return locked(mutex_, [&] { return pauseSeconds_; }); }
    size_t bundlesWaiting() const override {
        return locked(mutex_, [&] { return bundles_.size(); });
    }
    // The host's end of the match or the session's failure, as the match sees it.
    NetMatchOutcome outcome() override;
    void quitMatch() override { leave(); }
    // The host announces the end of a won match itself.
    void matchWon() override {}
    uint64_t droppedDatagrams() const { return locked(mutex_, [&] { return guard_.dropped(); }); }
    uint32_t rejectedMessages() const { return locked(mutex_, [&] { return rejected_; }); }
    // The notices the host sent that it no longer waits for this machine's commands.
    uint32_t lateNotices() const override { return locked(mutex_, [&] { return lateNotices_; }); }
    // The notices the host sent that this machine's pauses of the match are used up.
    uint32_t noPauseNotices() const override { return locked(mutex_, [&] { return noPauseNotices_; }); }
    // The delay this machine sends its commands ahead with: the one of the last bundle played.
    int inputDelay() const { return locked(mutex_, [&] { return inputDelay_; }); }
    // ENet's smoothed round trip to the host, in ms (0 when not connected).
    uint32_t roundTripMs() const;
    // The UDP socket, for a thread that waits for traffic before servicing; -1 when closed.
    int socketDescriptor() const override;
    void trafficCounts(uint64_t* bytes, uint64_t* datagrams) const override;

    bool admitDatagram(const ENetAddress& from) override;

private:
    void fail(NetFailure failure);
    void handleReceive(const uint8_t* data, size_t size);
    void handleMessage(const NetMessage& message);
    void handleBundles(const NetMessage::BundleStream& stream);
    bool takeBundle(const NetMessage::TickBundle& bundle);
    void sendTickStream(uint32_t now);
    void sendDueTickStream();
    void reject(const char* what);
    void sendCommandsAhead(uint32_t nextTick);
    void sendStateHash(uint32_t tick, uint64_t hash);
    void shutDown();
    // A new socket and a new ENet handshake with the host; false when ENet cannot make them.
    bool beginHandshake();
    void retryHandshake();
    // True once the host, too, holds the handshake: it acknowledged what was sent since.
    bool hostFinishedHandshake() const;
    void noteOwnGap(uint32_t now);
    // The failure for a host that went quiet or let this machine go: this machine's own stop
    // when it just had one; report writes the line saying which.
    NetFailure lostFailure(uint32_t now, bool report) const;
    void handleGoodbye(uint32_t data);

    mutable std::recursive_mutex mutex_;
    ENetHost* client_;  // owned
    ENetPeer* server_;  // borrowed: ENet owns it
    ENetAddress serverAddress_;
    DatagramGuard guard_;
    NetClientState state_;
    NetFailure failure_;
    int hostVersion_;
    uint32_t connectStartMs_;
    uint32_t handshakeStartMs_;  // when the current ENet handshake attempt began
    uint32_t answerLimitMs_;     // see setAnswerLimit
    bool heardHost_;             // a datagram came from the host's address since connect
    NetMessage::Hello hello_;
    int slot_;
    std::vector<NetMessage::LobbySlot> lobby_;
    uint32_t lobbyVersion_;
    bool startPending_;
    NetMessage::MatchStart start_;
    bool endPending_;
    NetMessage::MatchEnd end_;
    std::deque<NetMessage::TickBundle> bundles_;  // received, not yet played, in tick order
    uint32_t nextBundleTick_;                      // the tick the next bundle must carry
    int inputDelay_;  // of the bundle played last: the commands sent next go this far ahead
    CommandSchedule schedule_;
    // The commands sent and not yet confirmed by the host, in tick order: each tick stream
    // carries them all again.
    std::deque<NetMessage::Commands> unconfirmed_;
    uint8_t matchSerial_;      // the serial of the match being played (or last played)
    bool owesConfirmation_;    // bundles came since the last tick stream went out
    uint32_t lastHeardMs_;     // when anything last came from the host
    uint32_t lastSentMs_;      // when the last tick stream went out
    int tickMs_;               // the match's tick length: unconfirmed ticks go again this often
    DatagramLoss loss_;       // of the host's stream datagrams
    uint16_t nextDatagram_;   // the number of the next stream datagram sent to the host
    uint8_t missedByHost_;    // the host's latest report of our stream datagrams lost
    int leastLead_;           // the least lead the host reported since takeLeastLead
    bool leadReported_;
    bool paused_;
    std::string pauser_;
    int pauseSeconds_;  // what the host said the pause in force lasts at most, or 0
    uint32_t waitStartMs_;  // when nextTick began waiting, or 0
    uint32_t rejected_;
    uint32_t lateNotices_;
    uint32_t noPauseNotices_;
    uint32_t lastServiceMs_;  // when service last ran, or 0
    uint32_t ownGapEndMs_;    // when this machine last ran again after a long gap, or 0
    uint32_t ownGapMs_;       // how long that gap was
};
