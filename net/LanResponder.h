// LanResponder: a hosting game's answer to the discovery queries of joiners on the local network.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "net/LanAnswerLimit.h"
#include "net/LanDiscovery.h"

// Listens on the discovery port on a thread of its own that sleeps until a datagram comes (or
// the responder closes): a host on its setup screen does nothing between queries. Every query
// of the right size and version gets the game's current description back, within the answer
// limit; anything else is dropped unanswered.
class LanResponder {
public:
    LanResponder();
    ~LanResponder();
    LanResponder(const LanResponder&) = delete;
    LanResponder& operator=(const LanResponder&) = delete;

    // Opens the UDP port (shared with other hosts of this machine: a broadcast reaches each) and
    // starts answering. 0 takes any free port (see port()), for tests. False, with one stderr
    // line, when the port cannot be opened: the game then hosts without being listed.
    bool open(uint16_t port);
    void close();
    uint16_t port() const { return port_; }
    // What the answers say from now on (its nonce is the query's).
    void describeGame(const LanReply& game);
    uint32_t answered() const { return answered_; }
    uint32_t dropped() const { return dropped_; }

private:
    void run();
    void answer(const uint8_t* data, long size, const void* from, unsigned fromLength);

    int socket_;
    int wake_[2];  // a pipe: close() writes to it so the thread's wait ends
    uint16_t port_;
    std::mutex mutex_;
    LanReply game_;
    LanAnswerLimit limit_;  // used on the thread only
    std::atomic<uint32_t> answered_;
    std::atomic<uint32_t> dropped_;
    std::thread thread_;
};
