// LanDiscovery: encoder and bounded decoder of the discovery query and reply.
#include "net/LanDiscovery.h"

#include "net/ByteReader.h"
#include "net/ByteWriter.h"
#include "net/NetMessage.h"

namespace {

void writeHeader(ByteWriter& out, LanMessageType type) {
    out.u8('T');
    out.u8('D');
    out.u8(lanDiscoveryVersion);
    out.u8(static_cast<uint8_t>(type));
}

bool readHeader(ByteReader& in, LanMessageType type) {
    const uint8_t t = in.u8();
    const uint8_t d = in.u8();
    const uint8_t version = in.u8();
    const uint8_t kind = in.u8();
    return in.ok() && t == 'T' && d == 'D' && version == lanDiscoveryVersion &&
           kind == static_cast<uint8_t>(type);
}

// Printable ASCII, at most limit characters: what the reply carries and the list shows.
std::string cleanText(const std::string& text, size_t limit) {
    std::string clean = cleanPlayerName(text);
    if (clean.size() > limit) clean.resize(limit);
    return clean;
}

// A text of the reply: its length within the limit, every byte printable.
bool readText(ByteReader& in, size_t limit, std::string* text) {
    *text = in.shortBytes();
    if (!in.ok() || text->size() > limit) return false;
    for (char c : *text)
        if (c < ' ' || c > '~') return false;
    return true;
}

}  // namespace

std::vector<uint8_t> encodeLanQuery(uint32_t nonce) {
    ByteWriter out;
    writeHeader(out, LanMessageType::query);
    out.u32(nonce);
    // The rest is padding: the query is as long as the longest reply it may bring.
    while (out.data().size() < lanQueryBytes) out.u8(0);
    return out.data();
}

std::vector<uint8_t> encodeLanReply(const LanReply& reply) {
    ByteWriter out;
    writeHeader(out, LanMessageType::reply);
    out.u32(reply.nonce);
    out.u8(reply.protocolVersion);
    out.u16(reply.gamePort);
    out.u8(reply.remoteRows);
    out.u8(reply.joined);
    out.u8(reply.matchRunning ? 1 : 0);
    out.shortBytes(cleanText(reply.versionText, lanMaxVersionText));
    out.shortBytes(cleanText(reply.hostName, lanMaxHostName));
    return out.data();
}

bool decodeLanQuery(const uint8_t* data, size_t size, uint32_t* nonce) {
    if (!data || size != lanQueryBytes) return false;
    ByteReader in(data, size);
    if (!readHeader(in, LanMessageType::query)) return false;
    *nonce = in.u32();
    // The padding after the nonce is not read: the size says it is there.
    return in.ok();
}

bool decodeLanReply(const uint8_t* data, size_t size, LanReply* reply) {
    if (!data || size > lanQueryBytes) return false;
    ByteReader in(data, size);
    if (!readHeader(in, LanMessageType::reply)) return false;
    LanReply got;
    got.nonce = in.u32();
    got.protocolVersion = in.u8();
    got.gamePort = in.u16();
    got.remoteRows = in.u8();
    got.joined = in.u8();
    const uint8_t running = in.u8();
    if (!in.ok() || got.gamePort == 0 || got.remoteRows > netMaxPlayers ||
        got.joined > got.remoteRows || running > 1)
        return false;
    got.matchRunning = running == 1;
    if (!readText(in, lanMaxVersionText, &got.versionText)) return false;
    if (!readText(in, lanMaxHostName, &got.hostName) || !in.finished()) return false;
    *reply = got;
    return true;
}
