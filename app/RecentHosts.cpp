// RecentHosts: the last addresses joined and the port hosted on, kept in "online.ctl".
#include "app/RecentHosts.h"

#include <cstdio>

#include "app/CommandLine.h"
#include "app/Settings.h"
#include "net/ByteReader.h"
#include "net/ByteWriter.h"
#include "net/NetMessage.h"

// A null text counts as an empty field, and parseJoinTarget decides whether that is acceptable.
// The host and port it parses are dropped: the caller gets the trimmed text, and *address stays
// untouched on failure.
bool readAddressField(const char* text, std::string* address) {
    std::string field = text ? text : "";
    const size_t first = field.find_first_not_of(' ');
    const size_t last = field.find_last_not_of(' ');
    field = first == std::string::npos ? "" : field.substr(first, last - first + 1);
    for (char c : field)
        if (c <= ' ' || c > '~') return false;
    std::string host;
    int port = 0;
    if (!parseJoinTarget(field.c_str(), &host, &port)) return false;
    *address = field;
    return true;
}

// The old copy is erased before the insertion, so joining the third of eight again moves it to the
// front and drops nothing, while a ninth address pushes out the last.
void RecentHosts::remember(const std::string& address) {
    for (size_t k = 0; k < addresses_.size(); ++k) {
        if (addresses_[k] != address) continue;
        addresses_.erase(addresses_.begin() + static_cast<long>(k));
        break;
    }
    addresses_.insert(addresses_.begin(), address);
    if (addresses_.size() > capacity) addresses_.resize(capacity);
}

bool RecentHosts::decode(const uint8_t* bytes, size_t size) {
    addresses_.clear();
    hostPort = netDefaultPort;
    portMapping = true;
    ByteReader in(bytes, size);
    // Each declarator is a full expression, so the four bytes are read in the order written here,
    // which encode has to match.
    const uint8_t t = in.u8(), o = in.u8(), version = in.u8(), count = in.u8();
    const uint16_t port = in.u16();
    // Version 1 had no flags: the router was not asked then, and is now.
    const uint8_t flags = version >= 2 ? in.u8() : 0;
    // An unknown flag bit refuses the file as well: flags of 2 leave 2 after the mask, while 0 and
    // 1 leave 0. The members still hold the defaults set above.
    if (!in.ok() || t != 'T' || o != 'O' || version < 1 || version > onlineFileVersion ||
        count > capacity || port == 0 || (flags & ~onlineNoPortMapping) != 0) {
        std::fprintf(stderr, "SET : %s is damaged or of another version; it is not used\n",
                     onlineFileName);
        return false;
    }
    hostPort = port;
    portMapping = (flags & onlineNoPortMapping) == 0;
    bool clean = true;
    for (int k = 0; k < count; ++k) {
        const std::string address = in.shortBytes();
        if (!in.ok()) break;
        std::string read;
        // The comparison refuses an address that trimming would change, or one with a zero byte
        // inside, where c_str() ends early.
        if (readAddressField(address.c_str(), &read) && read == address &&
            addresses_.size() < capacity)
            addresses_.push_back(address);
        else
            clean = false;
    }
    if (!in.finished() || !clean) {
        std::fprintf(stderr, "SET : %s is damaged; the addresses that could be read are kept\n",
                     onlineFileName);
        return false;
    }
    return true;
}

std::vector<uint8_t> RecentHosts::encode() const {
    ByteWriter out;
    out.u8('T');
    out.u8('O');
    out.u8(onlineFileVersion);
    // remember and decode both stop at capacity, so the count fits its byte.
    out.u8(static_cast<uint8_t>(addresses_.size()));
    out.u16(static_cast<uint16_t>(hostPort));
    out.u8(portMapping ? 0 : onlineNoPortMapping);
    for (const std::string& address : addresses_) out.shortBytes(address);
    return out.data();
}

void RecentHosts::load(const char* fileName) {
    addresses_.clear();
    // The defaults are set here too, because a file that is missing or fails to read never reaches
    // decode.
    hostPort = netDefaultPort;
    portMapping = true;
    FILE* file = std::fopen(fileName, "rb");
    if (!file) return;
    // One byte more than the largest file: a longer one counts as damaged.
    std::vector<uint8_t> bytes(onlineFileMaxBytes + 1);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    const bool readable = !std::ferror(file);
    std::fclose(file);
    // The result is not needed: after a failure decode has already reported it and left usable
    // values.
    if (readable) decode(bytes.data(), got);
}

bool RecentHosts::save(const char* fileName, int* error) const {
    return saveBytes(fileName, encode(), error);
}
