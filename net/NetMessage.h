// NetMessage: every message of the online-play protocol, with its encoder and bounded decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The layout of each message is documented in docs/NETWORK.md; a change of any layout raises the
// version, and a peer of another version is refused with both versions named.
constexpr uint8_t netProtocolVersion = 5;
constexpr uint16_t netDefaultPort = 26420;
constexpr int netMaxPlayers = 8;
constexpr int netMaxTickCommands = 9;   // a player's command queue holds nine
constexpr int netMaxCommand = 6;        // commands are 0 (right) to 6 (fire)
constexpr int netOptionCount = 13;      // the game options a match copies
constexpr int netLevelCells = 4480;     // 80 x 56 cell codes
constexpr int netLastComputerSkill = 1;  // the skills a match start may name, 0 to this
constexpr int netMinInputDelay = 2;     // ticks between a key and the tick that carries it (lockstep)
constexpr int netMaxInputDelay = 30;
// Unconfirmed ticks a machine may play ahead on guesses in a match played with rollback; a match
// start naming 0 is played in lockstep. Beyond 12 a correction would replay too many ticks.
constexpr int netMaxRollbackWindow = 12;
// A match start's game speed, in ticks per second: the joiner times its stream's resends by it,
// so a tick is never shorter than 10 ms.
constexpr int32_t netMaxGameSpeed = 100;
constexpr size_t netMaxBankBytes = 512 * 1024;  // a bank file larger than this is not sent
constexpr size_t netMaxFileName = 64;
// A match start carries the level and up to nine banks; nothing larger is accepted.
constexpr size_t netMaxMessageBytes = 6 * 1024 * 1024;
// A tick stream message carries at most this many ticks, and a sender keeps it within
// netMaxStreamBytes so that it travels in one datagram (a larger unreliable packet would be
// fragmented, and ENet sends fragments reliably).
constexpr int netMaxStreamTicks = 32;
// The stream datagrams a loss report covers: the ones before the newest 16 of 64 numbers, which
// may still be on the way (a jittery link reorders them).
constexpr int netLossWindow = 48;
constexpr size_t netMaxStreamBytes = 1100;

enum class NetMessageType : uint8_t {
    hello = 1,    // joiner -> host: who plays on the joining machine
    refuse,       // host -> joiner: not admitted, and why
    welcome,      // host -> joiner: admitted to a slot
    lobby,        // host -> joiners: the slots of the setup screen
    matchStart,   // host -> joiners: everything a match needs, the banks included
    commands,     // joiner -> host: its players' commands for the ticks the host lacks
    tickBundle,   // host -> joiner: every player's commands for the ticks the joiner lacks
    stateHash,    // both ways: the match state hash after a tick
    pause,        // both ways: paused or resumed, by whom
    matchEnd,     // host -> joiners: the match is over for everyone, and why
    notice,       // host -> joiner: something the host does about this joiner
};
constexpr uint8_t netLastMessageType = static_cast<uint8_t>(NetMessageType::notice);

enum class NetRefusal : uint8_t { otherVersion = 0, full, matchRunning, badHello };
// parted: sent to one joiner alone, whose match state differs from the host's; the others play
// on with the computer steering its snake.
enum class NetEndReason : uint8_t { hostQuit = 0, stateMismatch, timeout, winner, parted };
enum class NetSlotKind : uint8_t { empty = 0, local, computer, remote };
constexpr uint8_t netLastEndReason = static_cast<uint8_t>(NetEndReason::parted);
// What a notice tells a joiner: its commands come so late that the host no longer waits for
// them, and plays each when it comes, at the next tick still open; or its pauses of the match are
// used up, so its pause request was refused.
enum class NetNotice : uint8_t { commandsLate = 0, pausesUsedUp };
constexpr uint8_t netLastNotice = static_cast<uint8_t>(NetNotice::pausesUsedUp);
constexpr uint8_t netLastRefusal = static_cast<uint8_t>(NetRefusal::badHello);
constexpr uint8_t netLastSlotKind = static_cast<uint8_t>(NetSlotKind::remote);

// What decoding found.
enum class NetDecodeResult { decoded, malformed, otherVersion };

// The commands one player queued before one tick, oldest first.
struct NetTickCommands {
    uint8_t count = 0;
    uint8_t commands[netMaxTickCommands] = {};
};

struct NetMessage {
    struct Hello {
        std::string name;       // printable, at most 255 bytes
        std::string snakeFile;  // the bank the player chose, a plain file name
        uint8_t steering = 0;
        uint8_t device = 0;
    };
    struct Refuse {
        NetRefusal reason = NetRefusal::badHello;
        uint8_t hostVersion = netProtocolVersion;
    };
    struct LobbySlot {
        NetSlotKind kind = NetSlotKind::empty;
        std::string name;
        std::string snakeFile;
    };
    struct MatchPlayer {
        uint8_t slot = 0;
        uint8_t steering = 0;
        bool computer = false;
        bool local = false;  // steered on the machine this message goes to
        std::string name;
        uint8_t bank = 0;  // index into banks
    };
    struct Bank {
        std::string fileName;
        std::vector<uint8_t> bytes;
    };
    struct MatchStart {
        uint8_t match = 0;  // a serial the tick streams of this match carry
        int32_t seed = 0;
        int32_t options[netOptionCount] = {};
        int32_t gameSpeed = 12;
        uint8_t inputDelay = netMinInputDelay;
        uint8_t computerSkill = 1;  // 0 easy, 1 normal (see game/ComputerSkill.h)
        // 0: every machine plays a tick once its bundle is here (lockstep); else each plays
        // ahead on guesses, at most this many ticks beyond the last bundle it has.
        uint8_t rollbackWindow = 0;
        std::vector<MatchPlayer> players;
        int8_t level[netLevelCells] = {};
        Bank theme;
        std::vector<Bank> banks;  // the snake banks, each sent once
    };
    // One tick of a machine's own players' commands.
    struct Commands {
        uint32_t tick = 0;
        uint8_t playerCount = 0;
        uint8_t players[netMaxPlayers] = {};
        NetTickCommands commands[netMaxPlayers];
    };
    // One tick of every player's commands, as every machine plays it.
    struct TickBundle {
        uint32_t tick = 0;
        // The delay every machine sends its commands ahead with once it played this tick.
        uint8_t inputDelay = netMinInputDelay;
        uint8_t computerMask = 0;  // players steered by the computer from this tick on
        uint8_t playerCount = 0;
        NetTickCommands commands[netMaxPlayers];
    };
    // What each tick stream datagram says of the link: its own number, and how many of the
    // other side's stream datagrams did not arrive, so that a side whose datagrams are lost
    // learns it and sends each one twice.
    struct StreamLink {
        uint16_t datagram = 0;  // counts the sender's stream datagrams to this peer, wrapping
        uint8_t missed = 0;     // of the other side's last netLossWindow settled ones
        // From the host: how many ticks before the host played it the newest tick of this
        // joiner's commands arrived (negative: after), for the joiner's pace. Joiners send 0.
        int8_t lead = 0;
    };
    // A joiner's tick stream: its commands for every tick the host has not confirmed, and its
    // own confirmation of the bundles. With no ticks it is the joiner's keep-alive.
    struct CommandStream {
        uint8_t match = 0;         // the match the ticks belong to (the match start's serial)
        StreamLink link;
        uint32_t bundlesHeld = 0;  // the joiner holds every bundle of the ticks below this one
        uint8_t tickCount = 0;
        Commands ticks[netMaxStreamTicks];  // consecutive ticks, oldest first
    };
    // The host's tick stream to one joiner: the bundles it has not confirmed, and the host's
    // confirmation of its commands. With no bundles it is the host's keep-alive.
    struct BundleStream {
        uint8_t match = 0;
        StreamLink link;
        uint32_t commandsHeld = 0;  // the host holds the joiner's commands of the ticks below this
        uint8_t bundleCount = 0;
        TickBundle bundles[netMaxStreamTicks];  // consecutive ticks, oldest first
    };
    struct StateHash {
        uint32_t tick = 0;
        uint64_t hash = 0;
    };
    struct Pause {
        bool paused = false;
        std::string name;
        // From the host: the seconds this pause lasts at most before the match goes on by
        // itself, 0 for a pause that lasts until someone resumes it. Joiners send 0.
        uint8_t seconds = 0;
    };
    struct MatchEnd {
        NetEndReason reason = NetEndReason::hostQuit;
        uint32_t tick = 0;
    };

    NetMessageType type = NetMessageType::hello;
    uint8_t version = netProtocolVersion;  // what the sender speaks
    Hello hello;
    Refuse refuse;
    uint8_t welcomeSlot = 0;
    std::vector<LobbySlot> lobby;  // one entry per setup row, at most eight
    MatchStart start;
    CommandStream commands;
    BundleStream bundles;
    StateHash stateHash;
    Pause pause;
    MatchEnd end;
    NetNotice notice = NetNotice::commandsLate;
};

// The message's bytes: header (magic "TV", version, type) and the fields of its type.
std::vector<uint8_t> encodeNetMessage(const NetMessage& message);
// Reads one message. Anything short, long, out of range or of an unknown type is malformed and
// leaves `out` partly filled; a message of another version sets only out.version and out.type.
NetDecodeResult decodeNetMessage(const uint8_t* data, size_t size, NetMessage& out);

// The ticks of one stream message share a shape: the same players (a joiner's commands), or
// the same computer mask and player count (the host's bundles; each bundle carries its own input
// delay, so a change of delay does not end a message). A sender ends a
// message before the first tick of another shape; the encoder writes only the leading ticks of
// the first one's shape.
bool sameStreamShape(const NetMessage::Commands& a, const NetMessage::Commands& b);
bool sameStreamShape(const NetMessage::TickBundle& a, const NetMessage::TickBundle& b);
// The bytes of a stream message: its head, the shape once when there are ticks, then each
// tick's own bytes; a sender adds them up to keep the message to one datagram.
constexpr size_t netStreamHeaderBytes = 4 + 1 + 4 + 4 + 4 + 1;
size_t streamShapeBytes(const NetMessage::Commands& tick);
size_t streamShapeBytes(const NetMessage::TickBundle& bundle);
size_t streamTickBytes(const NetMessage::Commands& tick);
size_t streamTickBytes(const NetMessage::TickBundle& bundle);

// Keeps the printable Latin-1 bytes of a player's name (32 to 126, 160 to 255), at most 255.
std::string cleanPlayerName(const std::string& name);
// A bank file name is safe to create in a private directory: 1 to 64 bytes of letters, digits,
// '.', '_' and '-', not starting with '.'.
bool isPlainFileName(const std::string& name);
