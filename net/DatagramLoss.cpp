// DatagramLoss: how many of a peer's numbered stream datagrams did not arrive, lately.
#include "net/DatagramLoss.h"

#include "net/NetMessage.h"

namespace {

constexpr int windowBits = 64;
constexpr int inFlight = windowBits - netLossWindow;  // the newest numbers, maybe still coming

}  // namespace

DatagramLoss::DatagramLoss() { reset(); }

void DatagramLoss::reset() {
    started_ = false;
    newest_ = 0;
    seen_ = 0;
    span_ = 0;
}

bool DatagramLoss::noteArrival(uint16_t datagram) {
    if (!started_) {
        started_ = true;
        newest_ = datagram;
        seen_ = 1;
        span_ = 1;
        return true;
    }
    // The distance in sequence space: numbers wrap, and half of them lie ahead.
    const int ahead = static_cast<int16_t>(static_cast<uint16_t>(datagram - newest_));
    if (ahead > 0) {
        seen_ = ahead >= windowBits ? 0 : seen_ << ahead;
        seen_ |= 1;
        newest_ = datagram;
        span_ = span_ + ahead >= windowBits ? windowBits : span_ + ahead;
        return true;
    }
    if (-ahead < windowBits) seen_ |= uint64_t{1} << -ahead;
    return false;
}

uint8_t DatagramLoss::missed() const {
    int count = 0;
    for (int k = inFlight; k < span_; ++k)
        if (!(seen_ >> k & 1)) ++count;
    return static_cast<uint8_t>(count);
}
