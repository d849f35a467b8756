// ReplayReader: reads a replay file, checking every length, count and value it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/TickCommand.h"
#include "replay/ReplayBlocks.h"
#include "replay/ReplayHeader.h"

// A replay is small (a long match a few tens of kilobytes); a bigger file is not one.
constexpr size_t replayMaxFileBytes = 16u << 20;
// Some 250 days of play at the default speed; it keeps every tick count well inside an int.
constexpr int replayMaxTicks = 1 << 28;
// The largest value an option (or the shots in hand) may have in a replay; speed is at least 1.
constexpr uint32_t replayMaxOptionValue = 10000;

enum ReplayTickResult {
    replayTickRead,  // *out holds the next tick's commands (maybe none)
    replayFinished,  // the end record: the match ended there (see endWinner)
    replayCut,       // the file stops before its end record: every complete tick has been read
    replayDamaged,   // see error()
};

class ReplayReader {
public:
    ReplayReader();

    // Reads the whole file and its header. False with error() set for a file that cannot be
    // read, is too big, is no replay, has another format version or a damaged header (from
    // version 3 on: one whose checksum does not match). A version 3 file's blocks are checked
    // here too; a damaged one is reported by nextTick when play reaches it, so the ticks before
    // it play.
    bool open(const char* fileName);
    // The same on bytes in memory (copied); `name` stands for the file in messages.
    bool openBytes(const uint8_t* data, size_t size, const char* name);
    // The commands of the next tick.
    ReplayTickResult nextTick(TickCommands* out);
    // The players (bit p for player p) handed to the computer before the tick nextTick just
    // gave, 0 for none: a joiner of an online match who quit or dropped.
    uint32_t handOver() const { return handOver_; }

    const ReplayHeader& header() const { return header_; }
    int ticksRead() const { return ticks_; }
    const std::string& fileName() const { return name_; }
    // The winner the end record names (-1: the match was quit); only after replayFinished.
    int endWinner() const { return endWinner_; }
    // "FILE: what is wrong at byte N".
    const std::string& error() const { return error_; }

private:
    bool fail(const std::string& what);       // what is wrong at the byte being read
    bool failWhole(const std::string& what);  // what is wrong with the whole file
    bool readByte(int* value, const char* what);
    bool readU16(uint32_t* value, const char* what);
    bool readU32(uint32_t* value, const char* what);
    bool readU64(uint64_t* value, const char* what);
    bool readString(std::string* text, const char* what);
    bool readHeader();
    bool readOptions();
    bool readLevel();
    bool readPackedLevel();
    bool readPlayer(ReplayPlayer* player);
    bool readSkill();
    ReplayTickResult readNextTick(TickCommands* out);
    ReplayTickResult readTickRecord(TickCommands* out);
    ReplayTickResult readHandOver(TickCommands* out);
    ReplayTickResult readCommands(size_t count, TickCommands* out, int single);
    ReplayTickResult readEnd();
    bool takeBlocks();
    size_t left() const { return bytes_.size() - at_; }
    bool checksummed() const { return header_.formatVersion >= replayChecksumFormatVersion; }

    std::string name_;
    // The bytes being read: the whole file, and from version 3 on, once the header is read, the
    // records of its blocks (blocks_ then maps their positions back to the file's).
    std::vector<uint8_t> bytes_;
    size_t at_;
    ReplayBlockRecords blocks_;
    ReplayHeader header_;
    int ticks_;
    int emptyTicks_;  // ticks left of the empty run being read
    bool finished_;
    uint32_t handOver_;   // of the tick just read
    uint32_t computers_;  // the players steered by the computer so far
    int endWinner_;
    std::string error_;
};
