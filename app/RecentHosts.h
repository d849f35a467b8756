// RecentHosts: the Online screen's memory, the last addresses joined and the port last hosted
// on, and its file "online.ctl".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/NetMessage.h"

constexpr const char* onlineFileName = "online.ctl";
constexpr uint8_t onlineFileVersion = 2;
// The layout is in docs/NETWORK.md: "T" "O", the version, the address count, the port, the flags
// (from version 2), then each address as a length byte and its characters.
constexpr size_t onlineFileMaxBytes = 4 + 2 + 1 + 8 * 256;
// The flag that keeps the router's port mapping off while hosting.
constexpr uint8_t onlineNoPortMapping = 1;

// What an address field holds, without blanks around it, when it is "HOST" or "HOST:PORT" as
// --join takes it (printable, no blank inside); false otherwise.
bool readAddressField(const char* text, std::string* address);

class RecentHosts {
public:
    static constexpr size_t capacity = 8;

    // Puts address first (a copy further down goes), keeping the newest eight.
    void remember(const std::string& address);
    const std::vector<std::string>& addresses() const { return addresses_; }

    // Reads the file's bytes: false, with the reason on standard error, when they are damaged.
    // A damaged header leaves the defaults (no address, the default port); a damaged address
    // keeps the ones before it; an address that is not "HOST" or "HOST:PORT" is skipped.
    bool decode(const uint8_t* bytes, size_t size);
    std::vector<uint8_t> encode() const;
    // The file in the working directory; a missing one gives the defaults silently.
    void load(const char* fileName = onlineFileName);
    // Written whole or not at all (one stderr line and false when it cannot be).
    bool save(const char* fileName = onlineFileName, int* error = nullptr) const;

    int hostPort = netDefaultPort;  // the Host field's port
    bool portMapping = true;        // whether hosting asks the router to forward the port

private:
    std::vector<std::string> addresses_;  // newest first
};
