// Fuzz target for the bank tool's PNG reader: any bytes must be refused or decoded safely.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/PngFrames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BankFrame frame;
    std::string error;
    if (decodePngFrame(data, size, &frame, &error)) {
        // A decoded picture is always complete and within the limits.
        if (frame.width <= 0 || frame.height <= 0 || frame.width > pngMaxSide ||
            frame.height > pngMaxSide ||
            frame.pixels.size() != static_cast<size_t>(frame.width) * frame.height)
            __builtin_trap();
        for (uint32_t p : frame.pixels)
            if (p > 0xFFFFFF) __builtin_trap();
    }
    return 0;
}
