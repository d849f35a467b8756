// RoundTripEstimate: one joiner's smoothed round trip and its mean deviation, and the input
// delay in ticks that link needs.
#pragma once

#include <cstdint>

// Samples are smoothed as TCP does (RFC 6298: an eighth of each new sample, a quarter of each
// new difference for the deviation), except that the deviation starts from a floor instead of
// half the first sample: that start made the first estimate twice the round trip, and the delay
// it raised was never lowered again.
class RoundTripEstimate {
public:
    // The deviation never counts as less than this: a clean link still varies by a few ms.
    static constexpr uint32_t deviationFloorMs = 10;
    // Room the delay keeps beyond the round trip and twice its deviation.
    static constexpr uint32_t marginMs = 10;

    RoundTripEstimate() = default;

    void reset() { *this = RoundTripEstimate(); }
    void addSample(uint32_t sampleMs);
    bool measured() const { return smoothedMs_ > 0; }
    uint32_t smoothedMs() const { return smoothedMs_; }
    uint32_t deviationMs() const { return deviationMs_; }
    // The ticks of tickMs the input delay must span for this link: the round trip, twice its
    // deviation and the margin, rounded up; 0 before the first sample.
    int neededTicks(int tickMs) const;

private:
    uint32_t smoothedMs_ = 0;
    uint32_t deviationMs_ = 0;
};
