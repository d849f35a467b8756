// NetMatchLink: what a networked match asks of this machine's session, hosting or joined.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "net/NetMessage.h"

// Why a networked match ended for this machine other than by a winner or its own quit.
enum class NetMatchOutcome {
    none,           // still running, or ended by a winner or this machine's quit
    hostQuit,       // the host quit the match
    stateMismatch,  // the machines' match states parted
    hostClosed,     // the host closed the game
    hostLost,       // the host stopped answering
    timeout,        // a tick's commands did not come in time
    parted,         // this joiner's match state parted from the host's: the others play on
    stoppedHere,    // this machine did not run for a while, and the host went on without it
    tooLate,        // this machine's commands came too late for too long: the computer steers
};

class NetMatchLink {
public:
    virtual ~NetMatchLink() = default;

    // Waits up to timeoutMs for network events and handles all that came.
    virtual void service(int timeoutMs) = 0;
    // How long the link may be left alone unless traffic comes: until its next resend,
    // keep-alive or timeout check is due. A link that cannot tell is serviced on a short beat.
    virtual uint32_t msUntilServiceDue() const { return 50; }
    // A command of a player steered on this machine.
    virtual void queueLocal(int player, int command) = 0;
    // Every player's commands for `tick`, once they are all known here.
    virtual bool nextTick(uint32_t tick, NetMessage::TickBundle& out) = 0;
    // This machine played `tick`; hash is its match state after it (read on check ticks only).
    virtual void tickPlayed(uint32_t tick, uint64_t hash) = 0;
    // Pauses or resumes the match for everyone, naming who did it.
    virtual void requestPause(bool paused, const std::string& name) = 0;
    virtual bool paused() const = 0;
    virtual std::string pauserName() const = 0;
    // The seconds the pause in force lasts at most before the match goes on by itself (a
    // joiner's pause), as announced when it began; 0 when it lasts until someone resumes it.
    virtual int pauseSeconds() const = 0;
    // Bundles already here beyond the next one: a machine behind the others catches up.
    virtual size_t bundlesWaiting() const = 0;
    // Why the match ended for this machine, once it has (none while it runs).
    virtual NetMatchOutcome outcome() = 0;
    // This machine's players quit: the host ends the match for all, a joiner leaves it.
    virtual void quitMatch() = 0;
    // A player won on this machine (every machine sees the same winner at the same tick).
    virtual void matchWon() = 0;
    // The UDP socket, for a thread that waits for traffic before servicing; -1 when closed.
    virtual int socketDescriptor() const = 0;
    // How many times the host said it no longer waits for this machine's commands (0 on the host).
    virtual uint32_t lateNotices() const { return 0; }
    // How many times the host refused this machine's pause because its pauses of the match are
    // used up (0 on the host).
    virtual uint32_t noPauseNotices() const { return 0; }

    // A match played with rollback: every machine plays ahead of the bundles on guesses.
    // The window of the running match, 0 when it is played in lockstep.
    virtual int rollbackWindow() const { return 0; }
    // The bundle for `tick` when it is here (or, on the host, complete) already. Unlike
    // nextTick it waits for nobody: a machine playing ahead asks for the next bundle every
    // frame without holding anyone up, and calls nextTick only when it must wait.
    virtual bool readyTick(uint32_t tick, NetMessage::TickBundle& out) { return nextTick(tick, out); }
    // This machine is about to play `tick` ahead: its own players' commands go out for every
    // tick up to `tick` plus the input delay of the newest bundle here.
    virtual void sendCommandsFor(uint32_t tick) { (void)tick; }
    // The commands this machine's players were sent with for `tick`; false when none were.
    virtual bool sentCommands(uint32_t tick, NetMessage::Commands& out) const {
        (void)tick;
        (void)out;
        return false;
    }
    // The match state hash after `tick`, once every player's commands up to it are confirmed
    // (only check ticks are read).
    virtual void reportHash(uint32_t tick, uint64_t hash) {
        (void)tick;
        (void)hash;
    }
    // The least lead the host reported for this machine's commands since the last call (see
    // NetMessage::StreamLink::lead); false when no report came, and always on the host.
    virtual bool takeLeastLead(int* lead) {
        (void)lead;
        return false;
    }
    // ENet's bytes and datagrams sent and received so far, for traffic counts.
    virtual void trafficCounts(uint64_t* bytes, uint64_t* datagrams) const = 0;
};
