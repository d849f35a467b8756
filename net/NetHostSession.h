// NetHostSession: the hosting machine: admits joiners to the remote rows, starts matches for all
// and relays every tick's commands in lockstep.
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
#include "net/HashLedger.h"
#include "net/LockstepRelay.h"
#include "net/NetMatchLink.h"
#include "net/NetMessage.h"
#include "net/RoundTripEstimate.h"
#include "net/WaitBudget.h"
#include "net/transport.h"
#include "net/locked.h"

// One machine connected to the host.
struct NetRemotePeer {
    ENetPeer* peer = nullptr;  // borrowed: ENet owns it
    std::string address;
    bool joined = false;  // said hello and took a row
    bool saidHello = false;  // sent a hello, taken or refused
    uint32_t connectedMs = 0;  // when its ENet handshake was done
    int slot = -1;        // the setup row it plays in
    int player = -1;      // its player in the running match, or -1
    NetMessage::Hello hello;
    uint32_t rejected = 0;  // malformed or unauthorised messages dropped
    uint32_t commandsPlayed = 0;  // commands it gave in the running match
    bool inMatch = false;         // was sent the start of the running (or last) match
    uint32_t bundlesHeld = 0;     // it confirmed every bundle of the ticks below this one
    uint32_t commandsHeld = 0;    // the host holds its commands of every tick below this one
    uint32_t lastHeardMs = 0;     // when anything last came from it
    // It sent its first tick stream: it holds the welcome, and keeps the link alive from now on.
    bool streaming = false;
    uint32_t lastSentMs = 0;      // when its tick stream last went out
    // The round trip from a bundle's first sending to its confirmation (which leaves when the
    // joiner plays that tick, so it holds everything the input delay must cover).
    RoundTripEstimate roundTrip;
    DatagramLoss loss;               // of the stream datagrams it sends
    uint16_t nextDatagram = 0;       // the number of the next stream datagram sent to it
    uint8_t missedByPeer = 0;        // its latest report of our stream datagrams lost
    // Its pauses of the running match: how long they lasted, what it may still toggle and
    // when it last did, and how many requests were refused.
    uint32_t pauseSpentMs = 0;
    uint32_t pauseCreditMs = 0;      // the toggles it may still make, in netPauseToggleMs each
    uint32_t lastPauseToggleMs = 0;
    uint32_t pausesRefused = 0;
    // It spent the host's waiting budget: the match goes on without waiting for its commands,
    // which are played when they come, until it has caught up.
    bool late = false;
    // In a match played with rollback: how many ticks before the host played it the newest tick
    // of its commands came, at the last stream that brought one (sent back for its pace).
    int lead = 0;
};

// A machine whose ENet handshake is done has this long to say hello; of such machines at most
// netGreetingPeers are kept at a time (a newer one takes the oldest one's place), so peers that
// never say hello cannot hold the host's places for long, nor all of them.
constexpr uint32_t netHelloLimitMs = 10000;
constexpr size_t netGreetingPeers = 4;

// A joiner may toggle the pause a few times in quick succession, then once for every
// netPauseToggleMs; its requests beyond that are refused.
constexpr uint32_t netPauseToggleMs = 1000;
constexpr uint32_t netPauseToggleBurst = 4;
// A joiner's pause ends by itself after this long, and all its pauses of one match after this
// long together; the host's own pause lasts until someone resumes it.
constexpr uint32_t netJoinerPauseMs = 30000;
constexpr uint32_t netJoinerPauseBudgetMs = 60000;

// Every public operation holds the session's lock, so a thread may service the network while
// the game's thread plays; what the queries return are copies.
class NetHostSession : public NetDatagramFilter, public NetMatchLink {
public:
    NetHostSession();
    // Ends a running match for all and closes the port.
    ~NetHostSession() override;
    NetHostSession(const NetHostSession&) = delete;
    NetHostSession& operator=(const NetHostSession&) = delete;

    // Opens the UDP port on every address (0: any free port, see port()). False with one stderr
    // line when the port cannot be opened.
    bool open(uint16_t port);
    // Tells everyone the host quits (a running match ends for all), then closes the port.
    void close();
    // The setup rows offered to joiners; a joiner takes the lowest free one.
    void setRemoteSlots(uint8_t slotMask);
    // The host's own rows as its setup screen shows them; rows held by joiners are filled in from
    // their hellos. Every joiner is sent the rows whenever they change.
    void setLobby(const std::vector<NetMessage::LobbySlot>& rows);
    // Waits up to timeoutMs for network events and handles all that came.
    void service(int timeoutMs) override;
    // Until the next keep-alive, owed tick stream, silence check or ENet timer; at most
    // netIdleServiceMs, and netMatchServiceMs while a match runs.
    uint32_t msUntilServiceDue() const override;

    // Starts a match on every machine. start.players lists every player in order; the rows held
    // by joiners are steered there, the other human players here. False when not open.
    bool startMatch(const NetMessage::MatchStart& start);
    // A command of a player steered on this machine.
    void queueLocal(int player, int command) override;
    // The bundle of the next tick once every machine's commands are in (sent to all, and to be
    // played here too). A joiner that keeps a tick waiting past the wait limit is dropped and
    // its player handed to the computer.
    bool nextTick(NetMessage::TickBundle& out);
    // The next bundle, when it is for `tick` (the host plays every bundle it makes, in order).
    bool nextTick(uint32_t tick, NetMessage::TickBundle& out) override;
    // Rollback play: the next bundle when every commands not passed over are in already; no
    // joiner is charged for a wait, as nobody waits.
    bool readyTick(uint32_t tick, NetMessage::TickBundle& out) override;
    void sendCommandsFor(uint32_t tick) override;
    bool sentCommands(uint32_t tick, NetMessage::Commands& out) const override;
    void reportHash(uint32_t tick, uint64_t hash) override;
    int rollbackWindow() const override { return locked(mutex_, [&] { return rollbackWindow_; }); }
    // After this machine played `tick`: checks its state hash and sends its own commands ahead.
    void tickPlayed(uint32_t tick, uint64_t hash) override;
    // Pauses or resumes the match on every machine, naming who did it: the host's own pause,
    // which lasts until someone resumes it.
    void setPaused(bool paused, const std::string& name);
    // How long one joiner's pause may last and all its pauses of a match together (for tests
    // that cannot wait the game's own limits).
    void limitJoinerPauses(uint32_t eachMs, uint32_t matchMs);
    int pauseSeconds() const override { return locked(mutex_, [&] { return pauseSeconds_; }); }
    // Ends the match on every machine (a winner, or the host's quit); joiners stay connected.
    void endMatch(NetEndReason reason);

    bool isOpen() const { return locked(mutex_, [&] { return host_ != nullptr; }); }
    uint16_t port() const;
    bool matchRunning() const { return locked(mutex_, [&] { return running_; }); }
    bool paused() const override { return locked(mutex_, [&] { return relay_.paused(); }); }
    std::string pauserName() const override { return locked(mutex_, [&] { return pauser_; }); }
    void requestPause(bool paused, const std::string& name) override { setPaused(paused, name); }
    size_t bundlesWaiting() const override { return 0; }
    NetMatchOutcome outcome() override;
    void quitMatch() override { endMatch(NetEndReason::hostQuit); }
    void matchWon() override { endMatch(NetEndReason::winner); }
    // The tick whose state hashes differed so that the match ended for all, or -1.
    int64_t mismatchTick() const { return locked(mutex_, [&] { return mismatchTick_; }); }
    int inputDelay() const { return locked(mutex_, [&] { return relay_.inputDelay(); }); }
    // The longest a stream message may take to come back before the delay comes down by a tick
    // (the round trips must have asked for less this long), and the most one joiner may raise
    // the delay every machine plays with: a slower link costs that joiner, not the others.
    static constexpr uint32_t delayLowerAfterMs = 2000;
    static constexpr uint32_t joinerDelayCapMs = 600;
    // The host waits for one joiner's commands at most waitBudgetMs over the ticks of
    // waitWindowMs; past it the match goes on without waiting for that joiner.
    static constexpr uint32_t waitBudgetMs = 2000;
    static constexpr uint32_t waitWindowMs = 10000;
    // The joiner in a setup row, or null: for the thread that services the session.
    const NetRemotePeer* peerInSlot(int slot) const;
    // A copy of the joiner in a setup row; false when the row has none.
    bool joinerInSlot(int slot, NetRemotePeer* out) const;
    std::vector<NetRemotePeer> peers() const { return locked(mutex_, [&] { return peers_; }); }
    uint64_t droppedDatagrams() const { return locked(mutex_, [&] { return guard_.dropped(); }); }
    // Bumped at every join and leave, so a screen knows when to redraw its rows.
    uint32_t lobbyVersion() const { return locked(mutex_, [&] { return lobbyVersion_; }); }
    // The UDP socket, for a thread that waits for traffic before servicing; -1 when closed.
    int socketDescriptor() const override;
    void trafficCounts(uint64_t* bytes, uint64_t* datagrams) const override;

    bool admitDatagram(const ENetAddress& from) override;

private:
    NetRemotePeer* findPeer(ENetPeer* peer);
    bool hasUnconfirmedMessages() const;
    void sayGoodbyes();
    bool hasConnectedPeers() const;
    void handleConnect(ENetPeer* peer);
    void makeRoomForGreeting();
    void dropHelloLess(ENetPeer* peer);
    void shortenHalfOpenHandshakes();
    void handleDisconnect(ENetPeer* peer);
    void handleReceive(ENetPeer* peer, const uint8_t* data, size_t size);
    void handleMessage(NetRemotePeer& remote, const NetMessage& message);
    void handleHello(NetRemotePeer& remote, const NetMessage& message);
    void handleCommands(NetRemotePeer& remote, const NetMessage::CommandStream& stream);
    void addTickCommands(NetRemotePeer& remote, const NetMessage::Commands& tick);
    void noteBundlesHeld(NetRemotePeer& remote, uint32_t held);
    void sendTickStream(NetRemotePeer& remote, uint32_t now);
    void sendDueTickStreams();
    void dropSilentPeers();
    void reject(NetRemotePeer& remote, const char* what);
    void refuse(ENetPeer* peer, NetRefusal reason);
    void broadcast(const NetMessage& message);
    void broadcastToMatch(const NetMessage& message);
    void broadcastLobby();
    uint8_t waitForMissingPlayers();
    void setLate(NetRemotePeer& remote, bool late);
    void sendNotice(NetRemotePeer& remote, NetNotice what);
    void handOverLateJoiner(NetRemotePeer& remote, const std::string& why);
    void handOverFarBehindJoiners();
    void adjustDelayForRoundTrips();
    int delayCapTicks() const;
    void handleJoinerPause(NetRemotePeer& remote, bool paused);
    uint32_t pauseAllowanceMs(const NetRemotePeer& remote) const;
    void applyPause(bool paused, const std::string& name, NetRemotePeer* by);
    void logPause(bool paused, const std::string& name) const;
    void endOverduePause();
    void handleStateHash(NetRemotePeer& remote, const NetMessage::StateHash& report);
    void handleParted(uint8_t players, uint32_t tick);
    void handOverParted(NetRemotePeer& remote, uint32_t tick);
    void endForMismatch(uint32_t tick);
    void sendOwnCommands(uint32_t nextTick);
    void sendMadeBundle(const NetMessage::TickBundle& bundle);
    uint8_t latePlayers() const;

    mutable std::recursive_mutex mutex_;
    ENetHost* host_;  // owned
    std::vector<NetRemotePeer> peers_;
    DatagramGuard guard_;
    uint8_t remoteSlots_;
    std::vector<NetMessage::LobbySlot> hostRows_;
    std::vector<NetMessage::LobbySlot> sentLobby_;
    bool running_;
    LockstepRelay relay_;
    CommandSchedule schedule_;
    HashLedger ledger_;
    // The bundles of the match made so far (the newest netBundlesKept), in tick order, each with
    // the time it first went out: sent again to every joiner until it confirms them.
    struct MadeBundle {
        NetMessage::TickBundle bundle;
        uint32_t sentMs;
    };
    std::deque<MadeBundle> made_;
    uint8_t matchSerial_;
    uint32_t firstCommandsTick_;  // the first tick of the match that carries commands
    std::string pauser_;
    ENetPeer* pauserPeer_;  // borrowed: the joiner whose pause is in force, or null
    uint32_t pauseStartMs_;
    uint32_t pauseEndsMs_;  // when a joiner's pause in force ends by itself
    int pauseSeconds_;      // what that pause was announced to last at most, or 0
    uint32_t joinerPauseMs_;
    uint32_t joinerPauseBudgetMs_;
    uint32_t waitStartMs_;  // when the relay began waiting for the next tick, or 0
    uint32_t lastWaitMs_;   // when the host last found the next tick waiting, or 0
    WaitBudget waitBudget_;
    int tickMs_;            // the match's tick length, for the input delay
    int rollbackWindow_;    // of the running match; 0 in lockstep
    uint32_t hostNextTick_; // rollback: the next tick the host plays ahead
    // Since when the round trips have asked for less than the delay in force, or 0: the delay
    // comes down one tick after it has been too long for a while.
    uint32_t delayTooLongSinceMs_;
    int64_t mismatchTick_;  // the check at which the match ended for all, or -1
    int playerCount_;
    uint32_t lobbyVersion_;
    uint32_t helloLessDropped_;  // peers dropped for saying no hello
    uint32_t strangersRejected_;  // peers not joined whose messages were dropped
};
