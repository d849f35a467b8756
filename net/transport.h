// The ENet plumbing shared by the host and the joining machine: start-up, sends, addresses and
// the check of every raw datagram before ENet reads it.
#pragma once

#include <enet/enet.h>

#include <cstdint>
#include <string>

#include "net/NetMessage.h"

constexpr size_t netChannelCount = 1;  // one reliable, sequenced channel carries everything
// A peer that answers nothing for this long is gone (ENet's own timeout, in milliseconds).
constexpr uint32_t netPeerTimeoutMs = 8000;
// What a host's goodbye carries when the host closes the game (ENet's disconnect data).
constexpr uint32_t netGoodbyeHostClosed = 1;
// The longest wait for anything another machine must send; then the wait ends with a message.
constexpr uint32_t netWaitLimitMs = 15000;

// Starts ENet once for the process; false when it cannot start.
bool netStart();
// Sends one message on the reliable channel; false when ENet refuses it.
bool sendNetMessage(ENetPeer* peer, const NetMessage& message);
// Sends a spare copy of a message already sent reliably: unsequenced and never resent, so on a
// lossy link the copy in the next datagram stands in for a lost one without waiting for ENet's
// retransmission. Receivers ignore the copies they already have.
bool sendNetCopy(ENetPeer* peer, const NetMessage& message);
// How many earlier ticks' commands and bundles travel again with each tick, on a link that
// loses packets (on a clean link the copies would only cost bytes).
constexpr size_t netSpareCopies = 3;
// True when ENet has seen the peer lose more than one packet in a hundred.
bool isLossy(const ENetPeer* peer);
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
// Routes every datagram of `host` through the filter (null: stop filtering that host).
void setDatagramFilter(ENetHost* host, NetDatagramFilter* filter);
