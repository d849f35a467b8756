// Fuzz target for the online-play message decoder: any datagram a peer can send.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "net/NetMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NetMessage message;
    if (decodeNetMessage(data, size, message) != NetDecodeResult::decoded) return 0;
    // What decodes must encode back to the same bytes, except for names, which are cleaned.
    const std::vector<uint8_t> again = encodeNetMessage(message);
    NetMessage second;
    if (decodeNetMessage(again.data(), again.size(), second) != NetDecodeResult::decoded)
        std::abort();
    if (encodeNetMessage(second) != again) std::abort();
    return 0;
}
