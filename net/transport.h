// The ENet plumbing shared by the host and the joining machine: start-up, sends, addresses and
// the check of every raw datagram before ENet reads it.
#pragma once

#include <enet/enet.h>

#include <cstdint>
#include <string>

#include "net/NetMessage.h"

// Channel 0 carries the control messages reliably and in order; channel 1 carries the tick
// streams unsequenced, so a lost control datagram never holds a tick back.
constexpr size_t netChannelCount = 2;
constexpr uint8_t netControlChannel = 0;
constexpr uint8_t netTickChannel = 1;
// A peer this game has heard nothing from for this long is gone (its own rule: ENet's resend
// backoff would cut a lossy link that still delivers most datagrams).
constexpr uint32_t netSilenceLimitMs = 8000;
// With no tick data to send, each side still sends its tick stream this often, empty: the
// keep-alive that shows it is there (the lobby, a pause, the winner screen).
constexpr uint32_t netKeepAliveMs = 500;
// ENet's own timeouts, far beyond the silence limit: ENet never cuts a peer the game still hears.
constexpr uint32_t netEnetTimeoutLimit = 4096;
constexpr uint32_t netEnetTimeoutMs = 3600000;
// ENet's pings, which the keep-alives make needless, at most this often.
constexpr uint32_t netEnetPingMs = 60000;
// What a host's goodbye carries when the host closes the game (ENet's disconnect data).
constexpr uint32_t netGoodbyeHostClosed = 1;
// What it carries to a joiner whose commands came too late for too long: the computer steers its
// snake from now on.
constexpr uint32_t netGoodbyeTooLate = 2;
// The longest wait for anything another machine must send; then the wait ends with a message.
constexpr uint32_t netWaitLimitMs = 15000;
// A machine whose sessions were not serviced for this long did not run (stopped, frozen): the
// silence that follows is its own, not the other machine's.
constexpr uint32_t netOwnGapMs = 3000;
// The longest wait for joining: ENet's handshake and the hello and welcome, each resent with
// ENet's backoff from a first guess of half a second, can take this long on a lossy link.
constexpr uint32_t netJoinLimitMs = 30000;
// An ENet handshake not done after this long is begun again, from ENet's first short resend wait.
constexpr uint32_t netHandshakeRetryMs = 4000;
// The longest wait for a joiner's first commands of a match: the match start it needs first is
// large, and ENet's resends of it back off on a lossy link.
constexpr uint32_t netFirstCommandsLimitMs = 60000;

// A peer that reports at least this many of our last netLossWindow stream datagrams lost gets
// every stream datagram that carries ticks twice, back to back: on such a link one lost datagram
// would otherwise hold the other machine's match up for a tick, until the next one.
constexpr uint8_t netLossyMissed = 2;

// The longest wait before a reliable packet is sent again (at least twice the round trip).
constexpr uint32_t netResendCapMs = 1000;

// A session with nothing due is still serviced this often (checks with no timer of their own run
// then), and a running match this often at least, as its tick streams and waits want.
constexpr uint32_t netIdleServiceMs = 1000;
constexpr uint32_t netMatchServiceMs = 50;

// How long ENet's host may be left unserviced: until a peer's next resend, acknowledgement, ping
// or queued packet is due; UINT32_MAX when nothing is.
uint32_t enetServiceDueMs(ENetHost* host, uint32_t now);
// The milliseconds from now until `when` (a netNowMs value), 0 when it has passed.
uint32_t msUntil(uint32_t when, uint32_t now);

// Starts ENet once for the process; false when it cannot start.
bool netStart();
// Raises ENet's timeouts of a peer past the game's own silence rule.
void raiseNetTimeouts(ENetPeer* peer);
// Sets a peer that just connected up for lossy links: timeouts raised, pings put off, and ENet's
// throttle, which would drop unreliable packets whenever the round trip varies, held open.
void prepareNetPeer(ENetPeer* peer);
// Sends one control message, reliably and in order; false when ENet refuses it.
bool sendNetMessage(ENetPeer* peer, const NetMessage& message);
// Sends one tick stream message, unsequenced and never resent: the next one carries whatever
// this one did that is still unconfirmed.
bool sendNetTickStream(ENetPeer* peer, const NetMessage& message);
// "a.b.c.d:port" of an ENet address.
std::string describeNetAddress(const ENetAddress& address);
// ENet's clock, in milliseconds.
uint32_t netNowMs();

// Whoever owns an ENet host decides which raw datagrams ENet may see.
class NetDatagramFilter {
public:
    virtual ~NetDatagramFilter() = default;
    // True to let ENet read the datagram that just came from `from`.
    virtual bool admitDatagram(const ENetAddress& from) = 0;
};
// Bounds ENet's wait before each resend of a reliable packet, which ENet doubles at every loss:
// on a link that loses a third of its datagrams a large match start would otherwise wait tens of
// seconds for its last fragments, and everything queued behind them with it. Call before
// servicing the host.
void capResendWaits(ENetHost* host);
// Routes every datagram of `host` through the filter (null: stop filtering that host).
void setDatagramFilter(ENetHost* host, NetDatagramFilter* filter);
// A filter every datagram of every filtered host passes first (borrowed; null: none), for tests
// that put in loss without a lossy network.
void setDatagramTap(NetDatagramFilter* tap);
