// Fuzz target for the discovery decoders: any datagram that reaches a host's discovery port or a
// joiner's search.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "net/LanDiscovery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint32_t nonce = 0;
    if (decodeLanQuery(data, size, &nonce) && encodeLanQuery(nonce).size() != size) std::abort();
    LanReply reply;
    if (!decodeLanReply(data, size, &reply)) return 0;
    // What decodes encodes back to the same bytes, and never to more than a query.
    const std::vector<uint8_t> again = encodeLanReply(reply);
    if (again != std::vector<uint8_t>(data, data + size) || again.size() > lanQueryBytes)
        std::abort();
    return 0;
}
