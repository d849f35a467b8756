// NetMessage: the encoder and the bounded decoder of the online-play protocol.
#include "net/NetMessage.h"

#include "game/LevelMap.h"
#include "game/MatchState.h"
#include "game/PlayerState.h"
#include "net/ByteReader.h"
#include "net/ByteWriter.h"

// The wire sizes are the match's own.
static_assert(netMaxTickCommands == maxQueuedCommands);
// readTickCommands refuses a code above netMaxCommand, so the limit has to follow commandFire: too
// low and the decoder drops valid commands, too high and it lets through codes past the last one.
static_assert(netMaxCommand == commandFire);
static_assert(netLevelCells == arenaCellCount);
static_assert(netMaxPlayers == maxPlayers);

namespace {

constexpr uint8_t magic0 = 'T';
constexpr uint8_t magic1 = 'V';

// Writes a count byte and then exactly that many commands. The count is capped before it is
// written, so a count of 12 travels as 9 with the first nine commands, and the reader stays
// aligned with what follows.
void writeTickCommands(ByteWriter& out, const NetTickCommands& tick) {
    const uint8_t count = tick.count <= netMaxTickCommands ? tick.count : netMaxTickCommands;
    out.u8(count);
    for (int c = 0; c < count; ++c) out.u8(tick.commands[c]);
}

bool readTickCommands(ByteReader& in, NetTickCommands& tick) {
    tick.count = in.u8();
    // Checked before the loop because the count comes off the wire and commands has room for only
    // netMaxTickCommands entries.
    if (tick.count > netMaxTickCommands) return false;
    for (int c = 0; c < tick.count; ++c) {
        tick.commands[c] = in.u8();
        if (tick.commands[c] > netMaxCommand) return false;
    }
    return in.ok();
}

// A stream's ticks share a shape, written once before them: the players a joiner's commands are
// for, or the computer mask and player count of the host's bundles.
void writeShape(ByteWriter& out, const NetMessage::Commands& tick) {
    // The loop has no cap of its own: writeStream keeps only ticks whose playerCount is at most
    // netMaxPlayers, and calls this only when it kept at least one.
    out.u8(tick.playerCount);
    for (int p = 0; p < tick.playerCount; ++p) out.u8(tick.players[p]);
}

void writeShape(ByteWriter& out, const NetMessage::TickBundle& bundle) {
    out.u8(bundle.computerMask);
    out.u8(bundle.playerCount);
}

// Each tick is then its own head (a bundle's input delay, which may change from one tick to the
// next without ending the message) and one player's commands after another, in the shape's order.
void writeTickHead(ByteWriter&, const NetMessage::Commands&) {}
// This one byte is the 1 that streamTickBytes adds for a bundle; a longer head has to be counted
// there and read in the bundle's readTickHead.
void writeTickHead(ByteWriter& out, const NetMessage::TickBundle& bundle) { out.u8(bundle.inputDelay); }

// The commands go out by position with no player number before them, so the reader can only assign
// them through the shape sent earlier. Bytes added here must also be counted in tickBytes.
template <typename Tick>
void writeTickBody(ByteWriter& out, const Tick& tick) {
    writeTickHead(out, tick);
    for (int p = 0; p < tick.playerCount; ++p) writeTickCommands(out, tick.commands[p]);
}

// Both tick streams: the match serial, what the sender holds of the other stream, then the
// ticks, consecutive (only the first one's number travels), each of the shape of the first:
// only the leading ticks of one shape are written.
template <typename Tick>
void writeStream(ByteWriter& out, uint8_t match, const NetMessage::StreamLink& link,
                 uint32_t held, const Tick* ticks, uint8_t count) {
    const int limit = count <= netMaxStreamTicks ? count : netMaxStreamTicks;
    int kept = 0;
    // The first tick is compared with itself, so only a playerCount above netMaxPlayers can stop
    // the loop at 0. Ticks of shapes A, A, B, A give 2: the stream ends at the first change, since
    // later ticks would be read in the shape of A and under consecutive numbers.
    while (kept < limit && ticks[kept].playerCount <= netMaxPlayers && sameStreamShape(ticks[0], ticks[kept]))
        ++kept;
    // From here to the tick count the fields take 1 + 4 + 4 + 4 + 1 bytes, which with the four of
    // the message header make up netStreamHeaderBytes.
    out.u8(match);
    out.u16(link.datagram);
    // Capped because readStream refuses the whole message when missed is above netLossWindow.
    out.u8(link.missed <= netLossWindow ? link.missed : netLossWindow);
    // The sign survives the trip as a byte: a lead of -3 travels as 253, and readStream casts it
    // back to -3.
    out.u8(static_cast<uint8_t>(link.lead));
    out.u32(held);
    out.u32(kept > 0 ? ticks[0].tick : 0);
    out.u8(static_cast<uint8_t>(kept));
    // An empty stream carries no shape either; readStream returns at the same point when the count
    // is 0.
    if (kept == 0) return;
    writeShape(out, ticks[0]);
    for (int k = 0; k < kept; ++k) writeTickBody(out, ticks[k]);
}

// The size is written as it is, without a limit here. readBank refuses a bank above
// netMaxBankBytes and with it the whole match start, so the limit has to be kept before encoding.
void writeBank(ByteWriter& out, const NetMessage::Bank& bank) {
    out.shortBytes(bank.fileName);
    out.u32(static_cast<uint32_t>(bank.bytes.size()));
    out.bytes(bank.bytes.data(), bank.bytes.size());
}

bool readBank(ByteReader& in, NetMessage::Bank& bank) {
    bank.fileName = in.shortBytes();
    const uint32_t size = in.u32();
    // The length is checked against what is really there before anything is allocated.
    if (!in.ok() || size > netMaxBankBytes || size > in.left()) return false;
    if (!isPlainFileName(bank.fileName)) return false;
    const uint8_t* bytes = in.take(size);
    bank.bytes.assign(bytes, bytes + size);
    return true;
}

// The order has to mirror readStart exactly, as no field carries a tag. Players go before the
// banks they index, which is why the reader can check those indexes only at the end.
void writeStart(ByteWriter& out, const NetMessage::MatchStart& start) {
    out.u8(start.match);
    out.i32(start.seed);
    for (int32_t option : start.options) out.i32(option);
    out.i32(start.gameSpeed);
    out.u8(start.inputDelay);
    out.u8(start.computerSkill);
    out.u8(start.rollbackWindow);
    out.u8(static_cast<uint8_t>(start.players.size()));
    for (const NetMessage::MatchPlayer& player : start.players) {
        out.u8(player.slot);
        out.u8(player.steering);
        // Bit 0 is computer and bit 1 is local, so the four combinations are 0 to 3 and readPlayer
        // refuses a larger value.
        out.u8(static_cast<uint8_t>((player.computer ? 1 : 0) | (player.local ? 2 : 0)));
        out.shortBytes(player.name);
        out.u8(player.bank);
    }
    // Cells are signed but travel as raw bytes: a cell of -1 goes out as 255 and readStart casts
    // it back. The length is fixed, so no count comes first.
    out.bytes(reinterpret_cast<const uint8_t*>(start.level), netLevelCells);
    writeBank(out, start.theme);
    out.u8(static_cast<uint8_t>(start.banks.size()));
    for (const NetMessage::Bank& bank : start.banks) writeBank(out, bank);
}

// slotsSeen holds one bit per slot already taken and is shared by the calls for one match start.
// The slot is range-checked before it is used as a shift: slot 3 tests and then sets the bit of
// value 8, so a second player in slot 3 fails.
bool readPlayer(ByteReader& in, NetMessage::MatchPlayer& player, unsigned& slotsSeen) {
    player.slot = in.u8();
    player.steering = in.u8();
    const uint8_t flags = in.u8();
    player.name = cleanPlayerName(in.shortBytes());
    player.bank = in.u8();
    if (!in.ok() || player.slot >= netMaxPlayers || flags > 3) return false;
    // Two players in one setup row would be two snakes steered by one row's device.
    if (slotsSeen & 1u << player.slot) return false;
    slotsSeen |= 1u << player.slot;
    player.computer = flags & 1;
    player.local = flags & 2;
    return true;
}

bool readStart(ByteReader& in, NetMessage::MatchStart& start) {
    start.match = in.u8();
    start.seed = in.i32();
    for (int32_t& option : start.options) option = in.i32();
    start.gameSpeed = in.i32();
    start.inputDelay = in.u8();
    if (start.inputDelay > netMaxInputDelay) return false;
    if (start.gameSpeed < 1 || start.gameSpeed > netMaxGameSpeed) return false;
    start.computerSkill = in.u8();
    start.rollbackWindow = in.u8();
    if (!in.ok() || start.computerSkill > netLastComputerSkill ||
        start.rollbackWindow > netMaxRollbackWindow)
        return false;
    const uint8_t playerCount = in.u8();
    // The count is bounded before the list is sized by it, and a match without players is refused.
    if (!in.ok() || playerCount < 1 || playerCount > netMaxPlayers) return false;
    start.players.assign(playerCount, NetMessage::MatchPlayer());
    unsigned slotsSeen = 0;
    for (NetMessage::MatchPlayer& player : start.players)
        if (!readPlayer(in, player, slotsSeen)) return false;
    const uint8_t* level = in.take(netLevelCells);
    if (!level) return false;
    for (int c = 0; c < netLevelCells; ++c) start.level[c] = static_cast<int8_t>(level[c]);
    if (!readBank(in, start.theme)) return false;
    const uint8_t bankCount = in.u8();
    if (!in.ok() || bankCount < 1 || bankCount > netMaxPlayers) return false;
    start.banks.assign(bankCount, NetMessage::Bank());
    for (NetMessage::Bank& bank : start.banks)
        if (!readBank(in, bank)) return false;
    // Player bank indexes can be checked only now that the bank count is known. With two banks, 0
    // and 1 pass and 2 fails, so a decoded start can index banks directly.
    for (const NetMessage::MatchPlayer& player : start.players)
        if (player.bank >= bankCount) return false;
    return true;
}

bool readLobby(ByteReader& in, std::vector<NetMessage::LobbySlot>& lobby) {
    const uint8_t count = in.u8();
    // A count of 0 passes and gives an empty lobby; only the upper limit is enforced.
    if (!in.ok() || count > netMaxPlayers) return false;
    lobby.assign(count, NetMessage::LobbySlot());
    for (NetMessage::LobbySlot& slot : lobby) {
        const uint8_t kind = in.u8();
        slot.name = cleanPlayerName(in.shortBytes());
        slot.snakeFile = in.shortBytes();
        if (!in.ok() || kind > netLastSlotKind) return false;
        // An empty snake file is accepted for a slot, unlike in a hello, where isPlainFileName
        // refuses the empty name.
        if (!slot.snakeFile.empty() && !isPlainFileName(slot.snakeFile)) return false;
        slot.kind = static_cast<NetSlotKind>(kind);
    }
    return true;
}

// Reads the players into the first tick of a stream. Each number must be below netMaxPlayers,
// tested before the shift that uses it, and may appear once: 2, 5, 2 fails at the third. Zero
// players is a valid shape here, though not for a bundle.
bool readShape(ByteReader& in, NetMessage::Commands& tick) {
    tick.playerCount = in.u8();
    if (!in.ok() || tick.playerCount > netMaxPlayers) return false;
    unsigned seen = 0;
    for (int p = 0; p < tick.playerCount; ++p) {
        tick.players[p] = in.u8();
        if (!in.ok() || tick.players[p] >= netMaxPlayers || (seen & 1u << tick.players[p])) return false;
        seen |= 1u << tick.players[p];
    }
    return true;
}

bool readShape(ByteReader& in, NetMessage::TickBundle& bundle) {
    bundle.computerMask = in.u8();
    bundle.playerCount = in.u8();
    return in.ok() && bundle.playerCount >= 1 && bundle.playerCount <= netMaxPlayers;
}

bool readTickHead(ByteReader&, NetMessage::Commands&) { return true; }

// Read for each tick, so this overwrites the delay that readStream copied over from the first tick
// along with the shape.
bool readTickHead(ByteReader& in, NetMessage::TickBundle& bundle) {
    bundle.inputDelay = in.u8();
    return in.ok() && bundle.inputDelay <= netMaxInputDelay;
}

// Reads what writeStream wrote; false when the count passes a stream's limit, the ticks would
// reach the last tick number, or the shape or a tick is damaged.
template <typename Tick>
bool readStream(ByteReader& in, uint8_t& match, NetMessage::StreamLink& link, uint32_t& held,
                Tick* ticks, uint8_t& count) {
    match = in.u8();
    link.datagram = in.u16();
    link.missed = in.u8();
    link.lead = static_cast<int8_t>(in.u8());
    held = in.u32();
    const uint32_t first = in.u32();
    count = in.u8();
    // The last condition keeps first + count from wrapping. With a count of 3, the highest first
    // accepted is UINT32_MAX - 3, which gives ticks up to UINT32_MAX - 1. Testing the count here
    // also protects the ticks array in the loop below.
    if (!in.ok() || link.missed > netLossWindow || count > netMaxStreamTicks ||
        first > UINT32_MAX - count)
        return false;
    if (count == 0) return true;
    if (!readShape(in, ticks[0])) return false;
    for (int k = 0; k < count; ++k) {
        // The copy brings the first tick's commands along too. If that tick had three commands for
        // a player and this one has one, entries 1 and 2 still hold the old values, so only the
        // entries below count mean anything.
        if (k > 0) ticks[k] = ticks[0];  // the shape; the commands follow
        ticks[k].tick = first + static_cast<uint32_t>(k);
        if (!readTickHead(in, ticks[k])) return false;
        for (int p = 0; p < ticks[k].playerCount; ++p)
            if (!readTickCommands(in, ticks[k].commands[p])) return false;
    }
    return true;
}

// Relies on out.type being set already and fills only the fields of that type; the others keep
// what they held. Enum fields are stored even when their value is out of range, so the result must
// be checked before out is used.
bool readBody(ByteReader& in, NetMessage& out) {
    switch (out.type) {
        case NetMessageType::hello:
            out.hello.name = cleanPlayerName(in.shortBytes());
            out.hello.snakeFile = in.shortBytes();
            out.hello.steering = in.u8();
            out.hello.device = in.u8();
            return in.ok() && isPlainFileName(out.hello.snakeFile);
        case NetMessageType::refuse: {
            const uint8_t reason = in.u8();
            out.refuse.hostVersion = in.u8();
            out.refuse.reason = static_cast<NetRefusal>(reason);
            return in.ok() && reason <= netLastRefusal;
        }
        case NetMessageType::welcome:
            out.welcomeSlot = in.u8();
            return in.ok() && out.welcomeSlot < netMaxPlayers;
        case NetMessageType::lobby:
            return readLobby(in, out.lobby);
        case NetMessageType::matchStart:
            return readStart(in, out.start);
        case NetMessageType::commands:
            return readStream(in, out.commands.match, out.commands.link, out.commands.bundlesHeld,
                              out.commands.ticks, out.commands.tickCount);
        case NetMessageType::tickBundle:
            return readStream(in, out.bundles.match, out.bundles.link, out.bundles.commandsHeld,
                              out.bundles.bundles, out.bundles.bundleCount);
        case NetMessageType::stateHash:
            out.stateHash.tick = in.u32();
            out.stateHash.hash = in.u64();
            return in.ok();
        case NetMessageType::pause: {
            const uint8_t paused = in.u8();
            out.pause.name = cleanPlayerName(in.shortBytes());
            out.pause.seconds = in.u8();
            // Only 0 and 1 are accepted: a 2 sets paused to false, but the next line then rejects
            // the message.
            out.pause.paused = paused == 1;
            return in.ok() && paused <= 1;
        }
        case NetMessageType::matchEnd: {
            const uint8_t reason = in.u8();
            out.end.tick = in.u32();
            out.end.reason = static_cast<NetEndReason>(reason);
            return in.ok() && reason <= netLastEndReason;
        }
        case NetMessageType::notice: {
            const uint8_t what = in.u8();
            out.notice = static_cast<NetNotice>(what);
            return in.ok() && what <= netLastNotice;
        }
    }
    return false;
}

}  // namespace

// The order of the players counts: 1, 2 and 2, 1 are different shapes, because commands are
// matched to players by position. The second loop bound keeps the comparison inside the arrays
// when a caller passes a count that is too large.
bool sameStreamShape(const NetMessage::Commands& a, const NetMessage::Commands& b) {
    if (a.playerCount != b.playerCount) return false;
    for (int p = 0; p < a.playerCount && p < netMaxPlayers; ++p)
        if (a.players[p] != b.players[p]) return false;
    return true;
}

// inputDelay is left out on purpose of the format: it travels in each tick's head, so bundles with
// different delays can share a message.
bool sameStreamShape(const NetMessage::TickBundle& a, const NetMessage::TickBundle& b) {
    return a.computerMask == b.computerMask && a.playerCount == b.playerCount;
}

size_t streamShapeBytes(const NetMessage::Commands& tick) { return 1 + tick.playerCount; }
size_t streamShapeBytes(const NetMessage::TickBundle&) { return 2; }

namespace {

// Has to agree with writeTickBody, including the cap on the count. Two players with 0 and 3
// commands take 1 + 4 = 5 bytes, since a player without commands still costs the count byte.
template <typename Tick>
size_t tickBytes(const Tick& tick) {
    size_t bytes = 0;
    for (int p = 0; p < tick.playerCount && p < netMaxPlayers; ++p)
        bytes += 1 + (tick.commands[p].count <= netMaxTickCommands ? tick.commands[p].count : netMaxTickCommands);
    return bytes;
}

}  // namespace

size_t streamTickBytes(const NetMessage::Commands& tick) { return tickBytes(tick); }
// The extra 1 is the input delay in the tick's head, so the 5 bytes of commands in the example
// above make a bundle of 6.
size_t streamTickBytes(const NetMessage::TickBundle& bundle) { return 1 + tickBytes(bundle); }

std::string cleanPlayerName(const std::string& name) {
    std::string clean;
    for (char c : name) {
        // Names are Latin-1 as the fonts draw them: the letters from 160 on travel too.
        const unsigned char code = static_cast<unsigned char>(c);
        // Tested on the unsigned value: where char is signed, a letter such as 0xE9 is negative
        // and would fail both ranges. Other bytes are dropped rather than replaced, so a name of
        // control characters alone comes out empty.
        if ((code >= ' ' && code <= '~') || code >= 0xA0) clean += c;
        if (clean.size() == 255) break;
    }
    return clean;
}

// No path separator is among the accepted characters, and refusing a leading dot rules out "." and
// "..", so the name cannot lead out of a directory. Dots further in are fine, as in "a..b". The
// empty test comes first because name[0] is read after it.
bool isPlainFileName(const std::string& name) {
    if (name.empty() || name.size() > netMaxFileName || name[0] == '.') return false;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!plain) return false;
    }
    return true;
}

std::vector<uint8_t> encodeNetMessage(const NetMessage& message) {
    ByteWriter out;
    out.u8(magic0);
    out.u8(magic1);
    // The version comes from the message, not from the constant, so a caller can send another one
    // by setting the field.
    out.u8(message.version);
    out.u8(static_cast<uint8_t>(message.type));
    switch (message.type) {
        case NetMessageType::hello:
            out.shortBytes(message.hello.name);
            out.shortBytes(message.hello.snakeFile);
            out.u8(message.hello.steering);
            out.u8(message.hello.device);
            break;
        case NetMessageType::refuse:
            out.u8(static_cast<uint8_t>(message.refuse.reason));
            out.u8(message.refuse.hostVersion);
            break;
        case NetMessageType::welcome:
            out.u8(message.welcomeSlot);
            break;
        case NetMessageType::lobby:
            // The size is cut to one byte and not checked; readLobby refuses more than
            // netMaxPlayers entries.
            out.u8(static_cast<uint8_t>(message.lobby.size()));
            for (const NetMessage::LobbySlot& slot : message.lobby) {
                out.u8(static_cast<uint8_t>(slot.kind));
                out.shortBytes(slot.name);
                out.shortBytes(slot.snakeFile);
            }
            break;
        case NetMessageType::matchStart:
            writeStart(out, message.start);
            break;
        case NetMessageType::commands:
            writeStream(out, message.commands.match, message.commands.link,
                        message.commands.bundlesHeld, message.commands.ticks,
                        message.commands.tickCount);
            break;
        case NetMessageType::tickBundle:
            writeStream(out, message.bundles.match, message.bundles.link,
                        message.bundles.commandsHeld, message.bundles.bundles,
                        message.bundles.bundleCount);
            break;
        case NetMessageType::stateHash:
            out.u32(message.stateHash.tick);
            out.u64(message.stateHash.hash);
            break;
        case NetMessageType::pause:
            out.u8(message.pause.paused ? 1 : 0);
            out.shortBytes(message.pause.name);
            out.u8(message.pause.seconds);
            break;
        case NetMessageType::matchEnd:
            out.u8(static_cast<uint8_t>(message.end.reason));
            out.u32(message.end.tick);
            break;
        case NetMessageType::notice:
            out.u8(static_cast<uint8_t>(message.notice));
            break;
    }
    return out.data();
}

NetDecodeResult decodeNetMessage(const uint8_t* data, size_t size, NetMessage& out) {
    if (size > netMaxMessageBytes) return NetDecodeResult::malformed;
    ByteReader in(data, size);
    const uint8_t first = in.u8();
    const uint8_t second = in.u8();
    out.version = in.u8();
    const uint8_t type = in.u8();
    if (!in.ok() || first != magic0 || second != magic1) return NetDecodeResult::malformed;
    // A type outside the known range is judged by the version: type 12 is malformed from a peer of
    // this version, but otherVersion from a different one, which may have more types. out.type
    // keeps its earlier value in both cases.
    if (type < 1 || type > netLastMessageType) {
        return out.version == netProtocolVersion ? NetDecodeResult::malformed
                                                 : NetDecodeResult::otherVersion;
    }
    out.type = static_cast<NetMessageType>(type);
    // A peer of another version may lay out any message differently: only the header counts.
    if (out.version != netProtocolVersion) return NetDecodeResult::otherVersion;
    // Bytes left over after the body make the message malformed as well, so a body has to be
    // exactly as long as its fields say.
    if (!readBody(in, out) || !in.finished()) return NetDecodeResult::malformed;
    return NetDecodeResult::decoded;
}
