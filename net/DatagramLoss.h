// DatagramLoss: how many of a peer's numbered stream datagrams did not arrive, lately.
#pragma once

#include <cstdint>

// Watches the numbers of the stream datagrams one peer sends (16 bits, wrapping) over the last
// 64 of them. The newest 16 numbers may still be on the way, reordered on a jittery link: only
// the netLossWindow before them count as lost when they did not come.
class DatagramLoss {
public:
    DatagramLoss();

    // Forgets everything: a new link.
    void reset();
    // A stream datagram numbered `datagram` arrived. True when it is the newest so far (what
    // it says of the link is then the latest word); false for a late or repeated one.
    bool noteArrival(uint16_t datagram);
    // Of the netLossWindow datagrams before the newest 16 numbers, how many never arrived;
    // numbers from before the first arrival do not count.
    uint8_t missed() const;
    // The newest number that arrived (0 before any).
    uint16_t newest() const { return newest_; }

private:
    bool started_;
    uint16_t newest_;
    uint64_t seen_;  // bit k: datagram newest_ - k arrived
    int span_;       // the numbers from the first arrival to the newest, at most 64
};
