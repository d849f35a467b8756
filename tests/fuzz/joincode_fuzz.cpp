// Fuzz target for the join code reader: any text typed in the join field or given to --join.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/CommandLine.h"
#include "net/DatagramGuard.h"
#include "net/JoinCode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The text as a C string reads it: up to the first NUL.
    const char* chars = reinterpret_cast<const char*>(data);
    const std::string text(chars, strnlen(chars, size));
    uint32_t address = 0;
    uint16_t port = 0;
    if (decodeJoinCode(text.c_str(), &address, &port)) {
        // What reads encodes back to the same code, in capitals, and the join target agrees.
        std::string upper = text;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (encodeJoinCode(address, port) != upper || port == 0 || address == 0) std::abort();
        std::string host;
        int joinPort = 0;
        if (!parseJoinTarget(text.c_str(), &host, &joinPort) || host != describeHost(address) ||
            joinPort != port)
            std::abort();
    }
    std::string host;
    int joinPort = 0;
    if (parseJoinTarget(text.c_str(), &host, &joinPort) && (host.empty() || joinPort < 1 || joinPort > 65535))
        std::abort();
    return 0;
}
