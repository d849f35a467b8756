// RoundTripEstimate: smoothing round-trip samples into the input delay a link needs.
#include "net/RoundTripEstimate.h"

void RoundTripEstimate::addSample(uint32_t sampleMs) {
    // Zero in smoothedMs_ means no sample yet, so a 0 ms sample counts as 1.
    if (sampleMs == 0) sampleMs = 1;
    if (smoothedMs_ == 0) {
        smoothedMs_ = sampleMs;
        deviationMs_ = deviationFloorMs;
        return;
    }
    // Taken against the old average, so it must come before smoothedMs_ moves: with 80 and
    // deviation 10, a sample of 120 gives deviation 17, then average 85.
    const uint32_t difference =
        sampleMs > smoothedMs_ ? sampleMs - smoothedMs_ : smoothedMs_ - sampleMs;
    deviationMs_ = (3 * deviationMs_ + difference) / 4;
    if (deviationMs_ < deviationFloorMs) deviationMs_ = deviationFloorMs;
    smoothedMs_ = (7 * smoothedMs_ + sampleMs) / 8;
    if (smoothedMs_ == 0) smoothedMs_ = 1;
}

int RoundTripEstimate::neededTicks(int tickMs) const {
    if (smoothedMs_ == 0 || tickMs <= 0) return 0;
    const uint32_t span = smoothedMs_ + 2 * deviationMs_ + marginMs;
    const uint32_t tick = static_cast<uint32_t>(tickMs);
    // Rounds up: 85 + 2 * 17 + 10 is 129 ms, which needs 2 ticks of 83 ms.
    return static_cast<int>((span + tick - 1) / tick);
}
