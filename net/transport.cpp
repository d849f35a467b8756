// The ENet plumbing shared by the host and the joining machine.
#include "net/transport.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "net/DatagramGuard.h"

namespace {

struct FilteredHost {
    ENetHost* host;              // borrowed
    NetDatagramFilter* filter;  // borrowed
};
// A process has a host or a joining machine, tests a few of each: a short list is enough.
// Sessions serviced on threads of their own look in it while another one leaves it.
std::mutex filteredHostsMutex;
std::vector<FilteredHost> filteredHosts;
std::atomic<NetDatagramFilter*> datagramTap{nullptr};  // borrowed

NetDatagramFilter* filterOf(ENetHost* host) {
    std::lock_guard<std::mutex> hold(filteredHostsMutex);
    for (const FilteredHost& entry : filteredHosts)
        if (entry.host == host) return entry.filter;
    return nullptr;
}

int ENET_CALLBACK interceptDatagram(ENetHost* host, ENetEvent*) {
    NetDatagramFilter* tap = datagramTap;
    if (tap && !tap->admitDatagram(host->receivedAddress)) return 1;
    // The filter is the session being serviced on this thread: it outlives the call.
    NetDatagramFilter* filter = filterOf(host);
    return filter && !filter->admitDatagram(host->receivedAddress) ? 1 : 0;
}

}  // namespace

bool netStart() {
    static int started = -1;
    if (started < 0) {
        started = enet_initialize() == 0 ? 1 : 0;
        if (started) std::atexit(enet_deinitialize);
        else std::fprintf(stderr, "NET : ENet could not start\n");
    }
    return started == 1;
}

namespace {

bool sendWithFlags(ENetPeer* peer, uint8_t channel, const NetMessage& message, enet_uint32 flags) {
    if (!peer) return false;
    const std::vector<uint8_t> bytes = encodeNetMessage(message);
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
    if (!packet) return false;
    if (enet_peer_send(peer, channel, packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

}  // namespace

void raiseNetTimeouts(ENetPeer* peer) {
    enet_peer_timeout(peer, netEnetTimeoutLimit, netEnetTimeoutMs, netEnetTimeoutMs);
}

void prepareNetPeer(ENetPeer* peer) {
    raiseNetTimeouts(peer);
    // ENet pings a peer whenever it has acknowledged nothing for a while, which over the
    // unacknowledged tick streams is all the time: two more datagrams each way and second. The
    // keep-alives do that work.
    enet_peer_ping_interval(peer, netEnetPingMs);
    // Full acceleration and no deceleration: the throttle stays at its maximum, where ENet
    // drops no unreliable packet. The other side is told to do the same.
    enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                 ENET_PEER_PACKET_THROTTLE_SCALE, 0);
}

bool sendNetMessage(ENetPeer* peer, const NetMessage& message) {
    return sendWithFlags(peer, netControlChannel, message, ENET_PACKET_FLAG_RELIABLE);
}

bool sendNetTickStream(ENetPeer* peer, const NetMessage& message) {
    return sendWithFlags(peer, netTickChannel, message, ENET_PACKET_FLAG_UNSEQUENCED);
}

std::string describeNetAddress(const ENetAddress& address) {
    // ENet keeps the IPv4 address in network order.
    return describeAddress(ENET_NET_TO_HOST_32(address.host), address.port);
}

uint32_t netNowMs() { return enet_time_get(); }

void setDatagramTap(NetDatagramFilter* tap) { datagramTap = tap; }

void setDatagramFilter(ENetHost* host, NetDatagramFilter* filter) {
    std::lock_guard<std::mutex> hold(filteredHostsMutex);
    for (size_t i = 0; i < filteredHosts.size(); ++i) {
        if (filteredHosts[i].host == host) {
            filteredHosts.erase(filteredHosts.begin() + static_cast<long>(i));
            break;
        }
    }
    if (!host) return;
    host->intercept = filter ? interceptDatagram : nullptr;
    if (filter) filteredHosts.push_back(FilteredHost{host, filter});
}

void capResendWaits(ENetHost* host) {
    if (!host) return;
    for (size_t i = 0; i < host->peerCount; ++i) {
        ENetPeer& peer = host->peers[i];
        if (peer.state == ENET_PEER_STATE_DISCONNECTED) continue;
        const enet_uint32 cap = std::max<enet_uint32>(netResendCapMs, 2 * peer.roundTripTime);
        ENetList& sent = peer.sentReliableCommands;
        for (ENetListIterator it = enet_list_begin(&sent); it != enet_list_end(&sent);
             it = enet_list_next(it)) {
            // The list's node is the command's first member, as in ENet itself.
            ENetOutgoingCommand* command = reinterpret_cast<ENetOutgoingCommand*>(it);
            if (command->roundTripTimeout > cap) command->roundTripTimeout = cap;
        }
    }
}

uint32_t msUntil(uint32_t when, uint32_t now) {
    const int32_t left = static_cast<int32_t>(when - now);
    return left > 0 ? static_cast<uint32_t>(left) : 0;
}

uint32_t enetServiceDueMs(ENetHost* host, uint32_t now) {
    uint32_t due = UINT32_MAX;
    if (!host) return due;
    // A packet ENet could not send yet (its window is full) goes when acknowledgements come,
    // which wake the socket; the short wait only keeps that from hanging on a lost one.
    constexpr uint32_t queuedMs = 10;
    for (size_t i = 0; i < host->peerCount; ++i) {
        ENetPeer& peer = host->peers[i];
        if (peer.state == ENET_PEER_STATE_DISCONNECTED) continue;
        if (peer.state != ENET_PEER_STATE_CONNECTED) due = std::min(due, netMatchServiceMs);
        if (!enet_list_empty(&peer.acknowledgements)) return 0;
        if (!enet_list_empty(&peer.outgoingCommands)) due = std::min(due, queuedMs);
        // Each reliable packet in flight is resent when its own wait is over (ENet's nextTimeout
        // only says when it will look again, and can lie in the past while none is due).
        ENetList& sent = peer.sentReliableCommands;
        for (ENetListIterator it = enet_list_begin(&sent); it != enet_list_end(&sent);
             it = enet_list_next(it)) {
            const ENetOutgoingCommand* command = reinterpret_cast<const ENetOutgoingCommand*>(it);
            due = std::min(due, msUntil(command->sentTime + command->roundTripTimeout, now));
        }
        // A ping, for a peer silent past ENet's ping interval, goes at the next service; ENet
        // does not mark it done, so a due one is not allowed to keep the thread awake.
        due = std::min(due, std::max(msUntil(peer.lastReceiveTime + peer.pingInterval, now),
                                     netMatchServiceMs));
    }
    return due;
}
