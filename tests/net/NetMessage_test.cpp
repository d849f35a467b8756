// Tests of the protocol's messages: every type survives a round trip, and every damage (short,
// long, out of range, another version) is caught without reading past the buffer.
#include "net/NetMessage.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Each bank gets its own fill byte, so banks that changed places in a message would not compare
// equal.
NetMessage::Bank bankOf(const char* name, size_t size, uint8_t fill) {
    NetMessage::Bank bank;
    bank.fileName = name;
    bank.bytes.assign(size, fill);
    return bank;
}

// A valid match start that the damage cases change by one edit. The byte offsets in the bank
// length test depend on its names, so a longer player name here moves the theme there.
NetMessage sampleStart() {
    NetMessage m;
    m.type = NetMessageType::matchStart;
    m.start.match = 200;
    m.start.seed = -12345;
    // Gives -3, 4, 11 and so on: every option differs, and the first is negative, so a swapped
    // option or a lost sign shows.
    for (int k = 0; k < netOptionCount; ++k) m.start.options[k] = k * 7 - 3;
    m.start.gameSpeed = 12;
    m.start.inputDelay = 3;
    m.start.computerSkill = 0;  // easy, not the default
    m.start.rollbackWindow = 9;
    NetMessage::MatchPlayer first;
    first.slot = 0;
    first.name = "Ann";
    // An index into the banks below, counted from 0, so Ann plays with ember.snk.
    first.bank = 1;
    NetMessage::MatchPlayer second;
    second.slot = 5;
    second.steering = 1;
    second.computer = true;
    second.local = true;
    second.name = "Bob";
    m.start.players = {first, second};
    // Runs through -1 to 13, so the cells must keep their sign on the way.
    for (int c = 0; c < netLevelCells; ++c) m.start.level[c] = static_cast<int8_t>(c % 15 - 1);
    // 300 bytes do not fit a one-byte length, so the higher bytes of the length field are put to
    // use.
    m.start.theme = bankOf("meadow.thm", 300, 7);
    // The second bank is empty on purpose: a bank of no bytes is valid and must come back with its
    // name.
    m.start.banks = {bankOf("emerald.snk", 100, 1), bankOf("ember.snk", 0, 0)};
    return m;
}

// One message of every type, with fields away from their defaults.
std::vector<NetMessage> everyType() {
    // The order matters, since other tests pick messages by position: 0 is the hello, 5 the
    // commands with three ticks and 7 the full stream of bundles. New messages belong at the end.
    std::vector<NetMessage> all;
    NetMessage m;
    m.type = NetMessageType::hello;
    m.hello.name = "Player One";
    m.hello.snakeFile = "azure.snk";
    m.hello.steering = 1;
    m.hello.device = 3;
    all.push_back(m);
    // Starts again from defaults for each type. expectSame also compares fields the type does not
    // carry, so a value left over from the message before would fail the round trip.
    m = NetMessage();
    m.type = NetMessageType::refuse;
    m.refuse.reason = NetRefusal::full;
    all.push_back(m);
    m = NetMessage();
    m.type = NetMessageType::welcome;
    m.welcomeSlot = 6;
    all.push_back(m);
    m = NetMessage();
    m.type = NetMessageType::lobby;
    // The middle row keeps its defaults, so a row nobody has taken is covered as well.
    m.lobby.resize(3);
    m.lobby[0].kind = NetSlotKind::local;
    m.lobby[0].name = "Host";
    m.lobby[0].snakeFile = "ember.snk";
    m.lobby[2].kind = NetSlotKind::remote;
    m.lobby[2].name = "Guest";
    all.push_back(m);
    all.push_back(sampleStart());
    m = NetMessage();
    m.type = NetMessageType::commands;
    m.commands.match = 3;
    // Both values are at their upper ends: the largest 16-bit datagram number, and as many missed
    // as the decoder accepts.
    m.commands.link = {65535, netLossWindow};
    m.commands.bundlesHeld = 69998;
    m.commands.tickCount = 3;
    for (int t = 0; t < 3; ++t) {
        // The ticks must follow one another, because the decoder numbers them from the first.
        // 70000 is past 16 bits, so a shortened tick field would show.
        m.commands.ticks[t].tick = 70000 + static_cast<uint32_t>(t);
        // All three ticks name the same players; the encoder would stop before a tick that named
        // others.
        m.commands.ticks[t].playerCount = 2;
        m.commands.ticks[t].players[0] = 3;
        m.commands.ticks[t].players[1] = 7;
    }
    m.commands.ticks[0].commands[0].count = 2;
    m.commands.ticks[0].commands[0].commands[0] = 6;
    m.commands.ticks[0].commands[0].commands[1] = 4;
    m.commands.ticks[2].commands[1].count = 1;  // the middle tick is empty
    m.commands.ticks[2].commands[1].commands[0] = 1;
    all.push_back(m);
    m = NetMessage();  // a keep-alive: a stream of no ticks
    m.type = NetMessageType::commands;
    m.commands.match = 1;
    m.commands.bundlesHeld = 17;
    all.push_back(m);
    m = NetMessage();
    m.type = NetMessageType::tickBundle;
    m.bundles.match = 255;
    m.bundles.link = {513, 7, -3};  // a lead below zero: the joiner's commands came late
    m.bundles.commandsHeld = 123456791;
    // Fills the stream to its limit, which must still decode; one tick more is refused.
    m.bundles.bundleCount = netMaxStreamTicks;
    for (int k = 0; k < netMaxStreamTicks; ++k) {
        NetMessage::TickBundle& bundle = m.bundles.bundles[k];
        bundle.tick = 123456789 + static_cast<uint32_t>(k);
        bundle.inputDelay = 5;
        bundle.computerMask = 0x81;
        bundle.playerCount = 8;
        // Over the stream the count runs from 0 up towards nine and the commands move from player
        // to player, so ticks of different lengths follow each other. A misread length would shift
        // everything after it.
        bundle.commands[k % 8].count = static_cast<uint8_t>(k % 10);
        // Writes all nine places whatever the count says. Those past the count mean nothing, and
        // sameTick leaves them out.
        for (int c = 0; c < 9; ++c) bundle.commands[k % 8].commands[c] = static_cast<uint8_t>((c + k) % 7);
    }
    all.push_back(m);
    m = NetMessage();
    m.type = NetMessageType::stateHash;
    m.stateHash.tick = 29;
    // All eight bytes differ, so a cut or reordered hash cannot pass for the right one.
    m.stateHash.hash = 0xFEDCBA9876543210ull;
    all.push_back(m);
    m = NetMessage();
    m.type = NetMessageType::pause;
    m.pause.paused = true;
    m.pause.name = "Guest";
    m.pause.seconds = 30;
    all.push_back(m);
    m = NetMessage();
    m.type = NetMessageType::matchEnd;
    m.end.reason = NetEndReason::stateMismatch;
    m.end.tick = 59;
    all.push_back(m);
    m = NetMessage();
    m.type = NetMessageType::notice;
    m.notice = NetNotice::commandsLate;
    all.push_back(m);
    return all;
}

// Compares only the first count commands, since the places after them may hold anything.
bool sameTick(const NetTickCommands& a, const NetTickCommands& b) {
    return a.count == b.count && std::memcmp(a.commands, b.commands, a.count) == 0;
}

// The player list counts too, because commands[p] belongs to players[p] and not to player p.
bool sameCommands(const NetMessage::Commands& x, const NetMessage::Commands& y) {
    if (x.tick != y.tick || x.playerCount != y.playerCount) return false;
    for (int p = 0; p < x.playerCount; ++p)
        if (x.players[p] != y.players[p] || !sameTick(x.commands[p], y.commands[p])) return false;
    return true;
}

// Bundles have no player list: commands[p] is player p's own, and playerCount says how many there
// are.
bool sameBundle(const NetMessage::TickBundle& x, const NetMessage::TickBundle& y) {
    if (x.tick != y.tick || x.inputDelay != y.inputDelay || x.computerMask != y.computerMask ||
        x.playerCount != y.playerCount)
        return false;
    for (int p = 0; p < x.playerCount; ++p)
        if (!sameTick(x.commands[p], y.commands[p])) return false;
    return true;
}

// Field by field, for the fields of the message's type.
void expectSame(const NetMessage& a, const NetMessage& b) {
    // A fatal assertion leaves only this function, so the caller's loop goes on to the next
    // message. It is needed here because comparing the fields of two different types would only
    // add noise.
    ASSERT_EQ(a.type, b.type);
    EXPECT_EQ(a.hello.name, b.hello.name);
    EXPECT_EQ(a.hello.snakeFile, b.hello.snakeFile);
    EXPECT_EQ(a.hello.steering, b.hello.steering);
    EXPECT_EQ(a.hello.device, b.hello.device);
    EXPECT_EQ(a.refuse.reason, b.refuse.reason);
    EXPECT_EQ(a.welcomeSlot, b.welcomeSlot);
    // Must be fatal, as the loop below indexes both lists by the length of the first.
    ASSERT_EQ(a.lobby.size(), b.lobby.size());
    for (size_t i = 0; i < a.lobby.size(); ++i) {
        EXPECT_EQ(a.lobby[i].kind, b.lobby[i].kind);
        EXPECT_EQ(a.lobby[i].name, b.lobby[i].name);
        EXPECT_EQ(a.lobby[i].snakeFile, b.lobby[i].snakeFile);
    }
    // The large parts of a match start are compared only for that type. Most other fields are
    // compared for every type, so a decoder that wrote into a field of another type would be
    // caught.
    if (a.type == NetMessageType::matchStart) {
        EXPECT_EQ(a.start.seed, b.start.seed);
        EXPECT_EQ(0, std::memcmp(a.start.options, b.start.options, sizeof a.start.options));
        EXPECT_EQ(a.start.gameSpeed, b.start.gameSpeed);
        EXPECT_EQ(a.start.inputDelay, b.start.inputDelay);
        EXPECT_EQ(a.start.computerSkill, b.start.computerSkill);
        EXPECT_EQ(a.start.rollbackWindow, b.start.rollbackWindow);
        ASSERT_EQ(a.start.players.size(), b.start.players.size());
        for (size_t p = 0; p < a.start.players.size(); ++p) {
            EXPECT_EQ(a.start.players[p].slot, b.start.players[p].slot);
            EXPECT_EQ(a.start.players[p].steering, b.start.players[p].steering);
            EXPECT_EQ(a.start.players[p].computer, b.start.players[p].computer);
            EXPECT_EQ(a.start.players[p].local, b.start.players[p].local);
            EXPECT_EQ(a.start.players[p].name, b.start.players[p].name);
            EXPECT_EQ(a.start.players[p].bank, b.start.players[p].bank);
        }
        EXPECT_EQ(0, std::memcmp(a.start.level, b.start.level, sizeof a.start.level));
        EXPECT_EQ(a.start.theme.fileName, b.start.theme.fileName);
        EXPECT_EQ(a.start.theme.bytes, b.start.theme.bytes);
        ASSERT_EQ(a.start.banks.size(), b.start.banks.size());
        for (size_t k = 0; k < a.start.banks.size(); ++k) {
            EXPECT_EQ(a.start.banks[k].fileName, b.start.banks[k].fileName);
            EXPECT_EQ(a.start.banks[k].bytes, b.start.banks[k].bytes);
        }
    }
    EXPECT_EQ(a.start.match, b.start.match);
    EXPECT_EQ(a.commands.match, b.commands.match);
    EXPECT_EQ(a.commands.bundlesHeld, b.commands.bundlesHeld);
    EXPECT_EQ(a.commands.link.datagram, b.commands.link.datagram);
    EXPECT_EQ(a.commands.link.missed, b.commands.link.missed);
    EXPECT_EQ(a.bundles.match, b.bundles.match);
    EXPECT_EQ(a.bundles.link.datagram, b.bundles.link.datagram);
    EXPECT_EQ(a.bundles.link.missed, b.bundles.link.missed);
    EXPECT_EQ(a.bundles.link.lead, b.bundles.link.lead);
    EXPECT_EQ(a.bundles.commandsHeld, b.bundles.commandsHeld);
    // The count must agree before the loop, which would otherwise compare ticks that one side
    // never received.
    ASSERT_EQ(a.commands.tickCount, b.commands.tickCount);
    for (int t = 0; t < a.commands.tickCount; ++t)
        EXPECT_TRUE(sameCommands(a.commands.ticks[t], b.commands.ticks[t])) << "tick " << t;
    ASSERT_EQ(a.bundles.bundleCount, b.bundles.bundleCount);
    for (int k = 0; k < a.bundles.bundleCount; ++k)
        EXPECT_TRUE(sameBundle(a.bundles.bundles[k], b.bundles.bundles[k])) << "bundle " << k;
    EXPECT_EQ(a.stateHash.tick, b.stateHash.tick);
    EXPECT_EQ(a.stateHash.hash, b.stateHash.hash);
    EXPECT_EQ(a.pause.paused, b.pause.paused);
    EXPECT_EQ(a.pause.name, b.pause.name);
    EXPECT_EQ(a.pause.seconds, b.pause.seconds);
    EXPECT_EQ(a.end.reason, b.end.reason);
    EXPECT_EQ(a.end.tick, b.end.tick);
    EXPECT_EQ(a.notice, b.notice);
}

// The tests reach the decoder through this helper. It also takes an empty vector, which the cut
// test passes as its first case.
NetDecodeResult decode(const std::vector<uint8_t>& bytes, NetMessage& out) {
    // A copy of exactly the message's size, so that AddressSanitizer sees any read past it.
    std::vector<uint8_t> exact(bytes);
    return decodeNetMessage(exact.data(), exact.size(), out);
}

TEST(NetMessageTest, EveryTypeSurvivesARoundTrip) {
    for (const NetMessage& message : everyType()) {
        // Adds the type's number to any failure below; the lines reported from expectSame would
        // not tell which message was being compared.
        SCOPED_TRACE(static_cast<int>(message.type));
        NetMessage decoded;
        ASSERT_EQ(decode(encodeNetMessage(message), decoded), NetDecodeResult::decoded);
        expectSame(message, decoded);
    }
}

// A message must use up its bytes exactly. Each shorter length from 0 to one byte less than the
// whole is tried, and then the whole with one byte more.
TEST(NetMessageTest, EveryCutAndAnyTrailingByteIsMalformed) {
    for (const NetMessage& message : everyType()) {
        SCOPED_TRACE(static_cast<int>(message.type));
        std::vector<uint8_t> bytes = encodeNetMessage(message);
        for (size_t size = 0; size < bytes.size(); ++size) {
            NetMessage decoded;
            std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(size));
            // Stops at the first cut that decodes, since the size in the message already points to
            // the field that was not checked.
            ASSERT_EQ(decode(cut, decoded), NetDecodeResult::malformed) << "cut at " << size;
        }
        bytes.push_back(0);
        NetMessage decoded;
        EXPECT_EQ(decode(bytes, decoded), NetDecodeResult::malformed);
    }
}

// The checks have an order: first the protocol's mark, then the version, then the type and the
// body. A machine with another version can then be told so, instead of being taken for noise.
TEST(NetMessageTest, AnotherVersionIsNamedWhateverItsBody) {
    NetMessage hello = everyType()[0];
    // The encoder writes the version held in the message, which is what lets a test build a
    // message of another version.
    hello.version = netProtocolVersion + 1;
    std::vector<uint8_t> bytes = encodeNetMessage(hello);
    // Four bytes are the header, with the type as its last byte.
    bytes.resize(4);  // another version may lay the body out in any way, even leave it out
    NetMessage decoded;
    EXPECT_EQ(decode(bytes, decoded), NetDecodeResult::otherVersion);
    // The version is filled in even though the message is not decoded, so a caller can report
    // which one it met.
    EXPECT_EQ(decoded.version, netProtocolVersion + 1);
    bytes[3] = 200;  // a type this version does not know
    EXPECT_EQ(decode(bytes, decoded), NetDecodeResult::otherVersion);
    // The version is still another one, but the wrong first byte decides: without the protocol's
    // mark the version means nothing.
    bytes[0] = 'X';  // not this game's protocol at all
    EXPECT_EQ(decode(bytes, decoded), NetDecodeResult::malformed);
}

// A valid message changed by one edit, and what decoding must say.
struct Damage {
    const char* what;
    // A plain function pointer, which lambdas without captures convert to. The message is built
    // only when the test calls it, not while the table is set up.
    NetMessage (*make)();
};

// The command sits in the second bundle, so refusing it shows that the range check goes past the
// first tick. With a count of 0 the message is valid, and other cases use it as a base.
NetMessage withCommand(int command, int count) {
    NetMessage m;
    m.type = NetMessageType::tickBundle;
    m.bundles.bundleCount = 2;
    // Sets every place, not just the two in use, so that both bundles have the same shape and the
    // encoder sends the second one too.
    for (NetMessage::TickBundle& bundle : m.bundles.bundles) bundle.playerCount = 1;
    m.bundles.bundles[1].commands[0].count = static_cast<uint8_t>(count);
    for (int c = 0; c < netMaxTickCommands; ++c)
        m.bundles.bundles[1].commands[0].commands[c] = static_cast<uint8_t>(command);
    return m;
}

// The smallest stream of commands: one tick, one player and no commands. It is valid for players 0
// to 7.
NetMessage commandsOf(int player) {
    NetMessage m;
    m.type = NetMessageType::commands;
    m.commands.tickCount = 1;
    m.commands.ticks[0].playerCount = 1;
    m.commands.ticks[0].players[0] = static_cast<uint8_t>(player);
    return m;
}

// Each entry should break a single rule and leave the rest valid. The test sees only that the
// message was refused, so a second error would hide whether the intended check works.
const Damage damages[] = {
    {"command 7", [] { return withCommand(7, 1); }},
    {"type 0",
     [] {
         // A message with defaults and a type number that stands for no message.
         NetMessage m;
         m.type = static_cast<NetMessageType>(0);
         return m;
     }},
    {"bundle of no players",
     [] {
         NetMessage m = withCommand(0, 0);
         for (NetMessage::TickBundle& bundle : m.bundles.bundles) bundle.playerCount = 0;
         return m;
     }},
    {"input delay past the most",
     [] {
         NetMessage m = withCommand(0, 0);
         // One past the limit; the relay itself never goes above netMaxInputDelay, so an honest
         // host does not send this.
         for (NetMessage::TickBundle& bundle : m.bundles.bundles) bundle.inputDelay = netMaxInputDelay + 1;
         return m;
     }},
    {"match start's input delay past the most",
     [] {
         NetMessage m = sampleStart();
         m.start.inputDelay = netMaxInputDelay + 1;
         return m;
     }},
    {"rollback window past the most",
     [] {
         NetMessage m = sampleStart();
         m.start.rollbackWindow = netMaxRollbackWindow + 1;
         return m;
     }},
    {"commands for player 8", [] { return commandsOf(8); }},
    {"one player twice in a tick",
     [] {
         NetMessage m = commandsOf(2);
         // Both entries name player 2, a valid number, so only the comparison of the players with
         // each other can refuse the tick.
         m.commands.ticks[0].playerCount = 2;
         m.commands.ticks[0].players[1] = 2;
         return m;
     }},
    {"welcome to row 9",
     [] {
         NetMessage m;
         m.type = NetMessageType::welcome;
         // Rows are counted from 0 on the wire, so 8 means the ninth row, and 7 is the last there
         // is.
         m.welcomeSlot = 8;
         return m;
     }},
    {"hello with a path for a bank",
     [] {
         NetMessage m = everyType()[0];
         // The name comes from another machine, so it must be a bare file name; a slash would let
         // it point into other folders.
         m.hello.snakeFile = "../settings.cfg";
         return m;
     }},
    {"game speed 0", [] {
         NetMessage m = sampleStart();
         // Zero is the value just below the range, and the next case takes the value just above
         // it.
         m.start.gameSpeed = 0;
         return m;
     }},
    {"game speed past the bound", [] {
         NetMessage m = sampleStart();
         m.start.gameSpeed = netMaxGameSpeed + 1;
         return m;
     }},
    {"nine lobby rows",
     [] {
         NetMessage m;
         m.type = NetMessageType::lobby;
         // A lobby has eight rows, 0 to 7, so nine is the first length too many.
         m.lobby.resize(9);
         return m;
     }},
    {"two players in one row",
     [] {
         NetMessage m = sampleStart();
         // Each player must have a row of its own; the slot itself is valid, as the first player
         // already uses it.
         m.start.players[1].slot = m.start.players[0].slot;
         return m;
     }},
    {"computer skill 2",
     [] {
         NetMessage m = sampleStart();
         m.start.computerSkill = 2;
         return m;
     }},
    {"a player's bank that was not sent",
     [] {
         NetMessage m = sampleStart();
         // Two banks are sent, with indexes 0 and 1, so 2 is the first index that points past
         // them.
         m.start.players[0].bank = 2;
         return m;
     }},
    {"a bank named with a slash",
     [] {
         NetMessage m = sampleStart();
         m.start.banks[0].fileName = "a/b.snk";
         return m;
     }},
    {"a bank too large",
     [] {
         NetMessage m = sampleStart();
         // The size limit holds for the theme as well as for the snakes' banks, and one byte past
         // it is enough to be refused.
         m.start.theme.bytes.assign(netMaxBankBytes + 1, 0);
         return m;
     }},
    {"no snake bank",
     [] {
         NetMessage m = sampleStart();
         m.start.banks.clear();
         // With the list empty even the lowest index points at nothing.
         m.start.players[0].bank = 0;
         return m;
     }},
    {"end reason 9",
     [] {
         NetMessage m;
         m.type = NetMessageType::matchEnd;
         m.end.reason = static_cast<NetEndReason>(9);
         return m;
     }},
    {"end reason just past the last",
     [] {
         NetMessage m;
         m.type = NetMessageType::matchEnd;
         // Tied to the last reason, so the case stays on the edge when a reason is added, provided
         // that netLastEndReason is moved along.
         m.end.reason = static_cast<NetEndReason>(netLastEndReason + 1);
         return m;
     }},
    {"notice just past the last",
     [] {
         NetMessage m;
         m.type = NetMessageType::notice;
         // Works like the case before it: netLastNotice has to follow when a notice is added.
         m.notice = static_cast<NetNotice>(netLastNotice + 1);
         return m;
     }},
};

// The encoder writes these values as they are, so refusing them falls to the decoder, which cannot
// rely on the sender having checked anything.
TEST(NetMessageTest, OutOfRangeFieldsAreMalformed) {
    for (const Damage& damage : damages) {
        NetMessage decoded;
        EXPECT_EQ(decode(encodeNetMessage(damage.make()), decoded), NetDecodeResult::malformed)
            << damage.what;
    }
}

// The tick counts and the first tick of a stream sit at fixed places after the header.
TEST(NetMessageTest, StreamCountsAndTicksArePastNoLimit) {
    for (NetMessageType type : {NetMessageType::commands, NetMessageType::tickBundle}) {
        SCOPED_TRACE(static_cast<int>(type));
        // The commands message holds one tick and the bundle message two, so the limits below are
        // tried with different counts.
        NetMessage m = type == NetMessageType::commands ? commandsOf(1) : withCommand(1, 1);
        std::vector<uint8_t> bytes = encodeNetMessage(m);
        NetMessage decoded;
        ASSERT_EQ(decode(bytes, decoded), NetDecodeResult::decoded);
        // Header 4, match 1, link report 4 and ticks held 4 put the first tick at byte 13; it
        // takes 4 bytes, so the count is at byte 17. Both stream types share this layout.
        const size_t first = 4 + 1 + 4 + 4;
        const size_t count = first + 4;
        // A loss report beyond the datagrams it covers is damaged.
        std::vector<uint8_t> missed = bytes;
        // Byte 7: after the header, the match and the two bytes of the datagram number.
        missed[4 + 1 + 2] = netLossWindow + 1;
        EXPECT_EQ(decode(missed, decoded), NetDecodeResult::malformed) << "more missed than watched";
        missed[4 + 1 + 2] = netLossWindow;
        EXPECT_EQ(decode(missed, decoded), NetDecodeResult::decoded);
        std::vector<uint8_t> many = bytes;
        many[count] = netMaxStreamTicks + 1;
        EXPECT_EQ(decode(many, decoded), NetDecodeResult::malformed) << "more ticks than a stream holds";
        // The last ticks there are: a stream whose ticks would reach tick 2^32 - 1 is damaged.
        std::vector<uint8_t> late = bytes;
        std::memset(&late[first], 0xFF, 4);
        // The lowest byte comes first. One of the two counts is 0, so the sum is this message's
        // own: with one tick the first is 0xFFFFFFFE, with two bundles 0xFFFFFFFD, and both
        // streams end at 2^32 - 2.
        late[first] = static_cast<uint8_t>(0xFF - m.commands.tickCount - m.bundles.bundleCount);
        ASSERT_EQ(decode(late, decoded), NetDecodeResult::decoded);
        // Moves the stream up by one, so that its last tick would be 2^32 - 1.
        late[first] += 1;
        EXPECT_EQ(decode(late, decoded), NetDecodeResult::malformed);
    }
    // The ticks of a stream are numbered from its first.
    NetMessage decoded;
    ASSERT_EQ(decode(encodeNetMessage(everyType()[5]), decoded), NetDecodeResult::decoded);
    // Only the first tick's number travels, so the third comes out as 70000 + 2.
    EXPECT_EQ(decoded.commands.ticks[2].tick, 70002u);
}

// The ticks of a message share one shape: the encoder stops before the first of another.
TEST(NetMessageTest, AStreamCarriesOnlyItsLeadingTicksOfOneShape) {
    NetMessage commands = everyType()[5];
    // The first tick names players 3 and 7, this one 3 and 6. The third has the first shape again
    // but is not sent either: ticks are numbered without gaps, so none can be skipped.
    commands.commands.ticks[1].players[1] = 6;  // another player set from the second tick on
    NetMessage bundles = everyType()[7];
    bundles.bundles.bundles[2].inputDelay = 6;  // each bundle has its own delay: no new shape
    bundles.bundles.bundles[3].inputDelay = 3;
    // The mask goes from 0x81 to 0x83, which adds player 1. Bundles 0 to 3 still go out together,
    // and the fifth has to start a message of its own.
    bundles.bundles.bundles[4].computerMask = 0x83;  // a player handed over at the fifth
    NetMessage decoded;
    ASSERT_EQ(decode(encodeNetMessage(commands), decoded), NetDecodeResult::decoded);
    // Fatal, since the ticks that were cut off must not be compared.
    ASSERT_EQ(decoded.commands.tickCount, 1);
    EXPECT_TRUE(sameCommands(decoded.commands.ticks[0], commands.commands.ticks[0]));
    ASSERT_EQ(decode(encodeNetMessage(bundles), decoded), NetDecodeResult::decoded);
    ASSERT_EQ(decoded.bundles.bundleCount, 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(sameBundle(decoded.bundles.bundles[k], bundles.bundles.bundles[k])) << k;
    // The first and third ticks have different numbers and commands but the same players, and only
    // the players make the shape here.
    EXPECT_TRUE(sameStreamShape(commands.commands.ticks[0], commands.commands.ticks[2]));
    EXPECT_FALSE(sameStreamShape(commands.commands.ticks[0], commands.commands.ticks[1]));
}

// A sender keeps a stream to one datagram by the byte count of each tick.
TEST(NetMessageTest, StreamTickBytesAddUpToTheEncodedSize) {
    for (const NetMessage& message : everyType()) {
        // A keep-alive has no ticks, so its whole size must be this header and nothing else.
        size_t bytes = netStreamHeaderBytes;
        if (message.type == NetMessageType::commands) {
            // The shape is written once and taken from the first tick, so it is added once however
            // many ticks follow.
            if (message.commands.tickCount > 0) bytes += streamShapeBytes(message.commands.ticks[0]);
            // Ticks differ in size with the commands they hold, so each has to be measured by
            // itself.
            for (int t = 0; t < message.commands.tickCount; ++t) bytes += streamTickBytes(message.commands.ticks[t]);
        } else if (message.type == NetMessageType::tickBundle) {
            if (message.bundles.bundleCount > 0) bytes += streamShapeBytes(message.bundles.bundles[0]);
            for (int k = 0; k < message.bundles.bundleCount; ++k) bytes += streamTickBytes(message.bundles.bundles[k]);
        } else {
            // Other types are not streams, and these byte counts say nothing about them.
            continue;
        }
        EXPECT_EQ(encodeNetMessage(message).size(), bytes) << static_cast<int>(message.type);
    }
}

TEST(NetMessageTest, ABankLengthBeyondTheMessageIsCaughtBeforeAnyAllocation) {
    std::vector<uint8_t> bytes = encodeNetMessage(sampleStart());
    // The theme's length field follows the level; claim 4 GB.
    // Header, serial, seed, options, speed, input delay, skill, window, player count, two players.
    const size_t themeName = 4 + 1 + 4 + 4 * netOptionCount + 4 + 1 + 1 + 1 + 1 + (3 + 4 + 1) +
                             (3 + 4 + 1) + netLevelCells;
    // Proves that the sum above landed on the theme's name length, 10 for meadow.thm. If the
    // layout changes, the test stops here instead of damaging some other field.
    ASSERT_EQ(bytes[themeName], std::strlen("meadow.thm"));
    // Skips the length byte and the name itself, which leads to the four bytes of the bank's size.
    const size_t length = themeName + 1 + bytes[themeName];
    // The lowest byte of 300 is 44, which confirms the place and the byte order before the field
    // is overwritten.
    ASSERT_EQ(bytes[length], 300 & 255);
    std::memset(&bytes[length], 0xFF, 4);
    NetMessage decoded;
    // The claimed length must be checked before memory is set aside for it, or a short message
    // could make the receiver ask for gigabytes.
    EXPECT_EQ(decode(bytes, decoded), NetDecodeResult::malformed);
}

// Names are Latin-1, one byte a character, as the fonts draw them and the setup file keeps them.
TEST(NetMessageTest, NamesKeepPrintableLatin1BytesUpTo255) {
    // Unprintable bytes are removed, not replaced: those below 0x20 and those from 0x7F to 0x9F.
    // The space and the tilde are the two ends of the plain range and stay.
    EXPECT_EQ(cleanPlayerName("A\tb\x01\x7F\x80\x9F c~"), "Ab c~");
    // 0xA0 and 0xFF are the ends of the upper range. A hex escape runs on while hex digits follow,
    // so a name with a letter from a to f after one would need its literal split.
    EXPECT_EQ(cleanPlayerName("J\xFCrgen \xA0\xBF\xDF\xFF"), "J\xFCrgen \xA0\xBF\xDF\xFF");
    // Longer names are cut rather than refused; 255 is the most that a one-byte length can state.
    EXPECT_EQ(cleanPlayerName(std::string(300, 'x')).size(), 255u);
    NetMessage hello = everyType()[0];
    // The line break and the escape byte go, but the printable rest of the sequence stays. An
    // unclean name is repaired on the way and does not make the message malformed.
    hello.hello.name = "Eve\n\x1B[2J";
    NetMessage decoded;
    ASSERT_EQ(decode(encodeNetMessage(hello), decoded), NetDecodeResult::decoded);
    EXPECT_EQ(decoded.hello.name, "Eve[2J");
    hello.hello.name = "Mu\xF1oz M\xFC\xDF";
    ASSERT_EQ(decode(encodeNetMessage(hello), decoded), NetDecodeResult::decoded);
    EXPECT_EQ(decoded.hello.name, "Mu\xF1oz M\xFC\xDF");
}

TEST(NetMessageTest, PlainFileNames) {
    // Letters, digits, the underscore, the hyphen and dots inside the name pass. An empty name, a
    // leading dot, either slash, a colon, a space or an unprintable byte is refused.
    const struct {
        const char* name;
        bool plain;
    } cases[] = {
        {"emerald.snk", true}, {"My_Snake-2.snk", true}, {"", false},       {".hidden", false},
        {"..", false},         {"a/b", false},           {"a\\b", false},   {"sp ace.snk", false},
        {"c:x", false},        {"x\x7F", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isPlainFileName(c.name), c.plain) << c.name;
    // The limit itself is allowed, and one character more is not.
    EXPECT_TRUE(isPlainFileName(std::string(netMaxFileName, 'a')));
    EXPECT_FALSE(isPlainFileName(std::string(netMaxFileName + 1, 'a')));
}

}  // namespace
