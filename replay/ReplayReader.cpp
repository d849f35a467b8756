// ReplayReader: the header and the tick records read back with a bound on every step.
#include "replay/ReplayReader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "game/PlayerState.h"
#include "replay/ReplayRecords.h"

// Reads a whole replay into memory, checks its header, then hands out its ticks one by one. open
// and openBytes reset all state and leave at_ on the first tick record; from version 3 on the
// file's bytes are by then swapped for the records taken out of its blocks. Each nextTick goes
// through readNextTick, which either counts down a run of empty ticks or decodes the record at
// at_. The first error is kept in error_ and makes later ticks come back as damaged.
ReplayReader::ReplayReader()
    : at_(0), ticks_(0), emptyTicks_(0), finished_(false), handOver_(0), computers_(0),
      endWinner_(-1) {}

bool ReplayReader::open(const char* fileName) {
    name_ = fileName ? fileName : "";
    FILE* file = std::fopen(name_.c_str(), "rb");
    if (!file) return failWhole(std::string("cannot open it: ") + std::strerror(errno));
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    size_t got;
    bool tooBig = false;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        // Tested before the chunk is added, so a huge file never takes more memory than the limit.
        if (bytes.size() + got > replayMaxFileBytes) {
            tooBig = true;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // Has to be asked before fclose, after which the stream may no longer be used.
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError) return failWhole("cannot read it");
    if (tooBig) return failWhole("bigger than a replay can be (16 MB)");
    return openBytes(bytes.data(), bytes.size(), name_.c_str());
}

bool ReplayReader::openBytes(const uint8_t* data, size_t size, const char* name) {
    name_ = name ? name : "";
    if (size > replayMaxFileBytes) return failWhole("bigger than a replay can be (16 MB)");
    bytes_.assign(data, data + size);
    // Everything is reset so that one reader can open several replays in turn. error_ must be
    // empty before the header is read, as fail keeps an older message and a leftover one would
    // also make nextTick report damage.
    at_ = 0;
    ticks_ = 0;
    emptyTicks_ = 0;
    finished_ = false;
    handOver_ = 0;
    computers_ = 0;
    endWinner_ = -1;
    error_.clear();
    header_ = ReplayHeader();
    blocks_ = ReplayBlockRecords();
    if (!readHeader() || !takeBlocks()) return false;
    // Starts the set of computer players from the header; readHandOver adds to it and refuses a
    // player already in it.
    for (size_t p = 0; p < header_.players.size(); ++p)
        if (header_.players[p].computer) computers_ |= 1u << p;
    return true;
}

// Names the byte at at_, so callers step back to the start of a bad value before calling. Once the
// blocks are taken at_ counts within the records, and the position is mapped back to the file's.
// Only the first message is kept, since later ones would merely follow from it. Returns false so
// that callers can return it directly.
bool ReplayReader::fail(const std::string& what) {
    const size_t position = checksummed() ? replayBlockFilePosition(blocks_, at_) : at_;
    if (error_.empty()) error_ = name_ + ": " + what + " at byte " + std::to_string(position);
    return false;
}

// From version 3 on: the header's checksum, then the records out of their blocks.
bool ReplayReader::takeBlocks() {
    if (!checksummed()) return true;
    std::string what;
    // at_ stands just past the header here, which is where the blocks are looked for.
    if (!takeReplayBlocks(bytes_, at_, &blocks_, &what)) return failWhole(what);
    // The records take the place of the file's bytes, so the tick code reads every version alike.
    // The rest of blocks_ is kept: fail, nextTick and readEnd still use it.
    bytes_.swap(blocks_.records);
    blocks_.records.clear();
    at_ = 0;
    return true;
}

bool ReplayReader::failWhole(const std::string& what) {
    if (error_.empty()) error_ = name_ + ": " + what;
    return false;
}

bool ReplayReader::readByte(int* value, const char* what) {
    if (left() < 1) return fail(std::string("the file ends inside ") + what);
    *value = bytes_[at_++];
    return true;
}

// Low byte first: the bytes 0x34 0x12 give 0x1234.
bool ReplayReader::readU16(uint32_t* value, const char* what) {
    if (left() < 2) return fail(std::string("the file ends inside ") + what);
    *value = uint32_t(bytes_[at_]) | (uint32_t(bytes_[at_ + 1]) << 8);
    at_ += 2;
    return true;
}

// All four bytes are checked for up front, so the two inner reads cannot fail and their results
// need no test, and a failure leaves at_ where the value starts. readU64 works the same way with
// eight.
bool ReplayReader::readU32(uint32_t* value, const char* what) {
    uint32_t low, high;
    if (left() < 4) return fail(std::string("the file ends inside ") + what);
    readU16(&low, what);
    readU16(&high, what);
    *value = low | (high << 16);
    return true;
}

bool ReplayReader::readU64(uint64_t* value, const char* what) {
    uint32_t low, high;
    if (left() < 8) return fail(std::string("the file ends inside ") + what);
    readU32(&low, what);
    readU32(&high, what);
    *value = uint64_t(low) | (uint64_t(high) << 32);
    return true;
}

// A length byte, then that many bytes, so at most 255. Bytes of 0x80 and above pass, which lets
// UTF-8 text through.
bool ReplayReader::readString(std::string* text, const char* what) {
    int n;
    if (!readByte(&n, what)) return false;
    if (left() < static_cast<size_t>(n)) return fail(std::string("the file ends inside ") + what);
    for (int k = 0; k < n; ++k)
        if (bytes_[at_ + static_cast<size_t>(k)] < 0x20)
            return fail(std::string("a control character in ") + what);
    text->assign(reinterpret_cast<const char*>(&bytes_[at_]), static_cast<size_t>(n));
    at_ += static_cast<size_t>(n);
    return true;
}

bool ReplayReader::readHeader() {
    // The length is tested first, so memcmp never looks past a file shorter than the mark.
    if (left() < sizeof replayMagic || std::memcmp(&bytes_[0], replayMagic, sizeof replayMagic))
        return fail("not a replay (no TAVRPLAY mark)");
    at_ = sizeof replayMagic;
    uint32_t version;
    if (!readU16(&version, "the format version")) return false;
    header_.formatVersion = static_cast<int>(version);
    if (version < replayFormatVersion || version > replayNewestFormatVersion) {
        at_ -= 2;
        return fail("format version " + std::to_string(version) + ", this game reads versions " +
                    std::to_string(replayFormatVersion) + " to " +
                    std::to_string(replayNewestFormatVersion));
    }
    uint32_t seed;
    if (!readString(&header_.gameVersion, "the game version") || !readU32(&seed, "the seed"))
        return false;
    // The seed is stored as its bit pattern: -1 is written as 0xFFFFFFFF and comes back as -1.
    header_.seed = static_cast<int32_t>(seed);
    if (!readOptions() || !readString(&header_.levelName, "the level name") || !readLevel())
        return false;
    if (!readString(&header_.themeName, "the theme name") ||
        !readU64(&header_.themeHash, "the theme hash"))
        return false;
    int count;
    if (!readByte(&count, "the player count")) return false;
    // The limit of 8 also lets each player have a bit in the one-byte mask of a hand-over record.
    if (count > replayMaxPlayers) {
        --at_;
        return fail(std::to_string(count) + " players, at most 8 can play");
    }
    header_.players.resize(static_cast<size_t>(count));
    for (ReplayPlayer& player : header_.players)
        if (!readPlayer(&player)) return false;
    return readSkill();
}

bool ReplayReader::readSkill() {
    // Versions 1 to 3 have no skill byte, so for them nothing is read and the normal skill stands.
    header_.computerSkill = skillNormal;
    if (header_.formatVersion < replaySkillFormatVersion) return true;
    int skill;
    if (!readByte(&skill, "the computer skill")) return false;
    if (skill > skillLastValue) {
        --at_;
        return fail("the unknown computer skill " + std::to_string(skill));
    }
    header_.computerSkill = skill;
    return true;
}

bool ReplayReader::readOptions() {
    uint32_t value = 0;
    // Runs one past the options: the last value, at k equal to replayOptionCount, is maxAmmo and
    // shares their range check. The compare is unsigned, so it also refuses negative values: -1
    // reads as 4294967295, far over the limit, and the message casts it back to show -1.
    for (int k = 0; k <= replayOptionCount; ++k) {
        if (!readU32(&value, "the options")) return false;
        // Far beyond what the options screen offers, and small enough that no count of items,
        // segments or points can make the match take much memory or overflow.
        if (value > replayMaxOptionValue || (k == 0 && value == 0)) {
            at_ -= 4;
            return fail("option " + std::to_string(k) + " is " +
                        std::to_string(static_cast<int32_t>(value)));
        }
        if (k < replayOptionCount)
            header_.options[k] = static_cast<int32_t>(value);
        else
            header_.maxAmmo = static_cast<int32_t>(value);
    }
    return true;
}

bool ReplayReader::readLevel() {
    int layout;
    if (!readByte(&layout, "the level")) return false;
    if (layout == replayLevelPacked) return readPackedLevel();
    if (layout != replayLevelRuns) {
        --at_;
        return fail("the unknown level layout " + std::to_string(layout));
    }
    uint32_t runs;
    if (!readU16(&runs, "the level")) return false;
    if (runs == 0 || runs > replayMaxLevelRuns) {
        at_ -= 2;
        return fail(std::to_string(runs) + " runs of cells in the level");
    }
    int filled = 0;
    for (uint32_t r = 0; r < runs; ++r) {
        int run;
        if (!readByte(&run, "the level")) return false;
        // One byte holds both parts: the quotient is the cell number, the remainder the length
        // less one, so a run is never empty.
        const int number = run / replayMaxRunLength;
        const int length = run % replayMaxRunLength + 1;
        // Comparing with the cells still free keeps the loop below from writing past the end of
        // header_.cells.
        if (number >= replayLevelCodes || length > arenaCellCount - filled) {
            --at_;
            return fail("a run of " + std::to_string(length) + " cells numbered " +
                        std::to_string(number) + " after " + std::to_string(filled) + " cells");
        }
        for (int k = 0; k < length; ++k) header_.cells[filled++] = replayCellCode(number);
    }
    // Runs may not stop short either: the cells must add up to the arena exactly.
    if (filled != arenaCellCount)
        return fail("the level holds " + std::to_string(filled) + " of the arena's 4480 cells");
    return true;
}

bool ReplayReader::readPackedLevel() {
    // One test covers the whole loop, which then reads its bytes without checking each.
    if (left() < static_cast<size_t>(replayPackedLevelBytes))
        return fail("the file ends inside the level");
    for (int i = 0; i < arenaCellCount; i += 3) {
        int packed = bytes_[at_];
        // at_ has not moved yet, so the message names this very byte.
        if (packed >= replayLevelCodes * replayLevelCodes * replayLevelCodes)
            return fail("the packed cells " + std::to_string(packed) + " in the level");
        // The first cell is the lowest digit in base replayLevelCodes. With 4480 cells there are
        // 1493 full bytes and a last one holding a single cell, which is why i + k is tested.
        for (int k = 0; k < 3 && i + k < arenaCellCount; ++k) {
            header_.cells[i + k] = replayCellCode(packed % replayLevelCodes);
            packed /= replayLevelCodes;
        }
        ++at_;
    }
    return true;
}

bool ReplayReader::readPlayer(ReplayPlayer* p) {
    int slot, device, steering, computer;
    if (!readString(&p->name, "a player's name") || !readByte(&slot, "a player") ||
        !readByte(&device, "a player") || !readByte(&steering, "a player") ||
        !readByte(&computer, "a player"))
        return false;
    // Only an online match (version 2) has players on other machines.
    const int lastDevice = header_.formatVersion >= replayOnlineFormatVersion
                               ? replayDeviceRemote
                               : replayLastLocalDevice;
    if (slot >= replayMaxPlayers || device > lastDevice || steering > 1 || computer > 1) {
        // Back over the four single bytes, to the slot.
        at_ -= 4;
        return fail("a player with slot " + std::to_string(slot) + ", device " +
                    std::to_string(device) + ", steering " + std::to_string(steering));
    }
    p->slot = slot;
    p->device = device;
    p->steering = steering;
    p->computer = computer == 1;
    return readString(&p->snakeBank, "a snake bank name") &&
           readU64(&p->snakeHash, "a snake bank hash");
}

ReplayTickResult ReplayReader::nextTick(TickCommands* out) {
    const ReplayTickResult read = readNextTick(out);
    // The records of a version 3 file stop before its first damaged block: what looks cut there
    // is the damage.
    if (read != replayCut || blocks_.damage.empty()) return read;
    // Puts the block's damage into error_, so calls after this one report damage at once instead
    // of a cut.
    failWhole(blocks_.damage);
    return replayDamaged;
}

// Error and end are tested before anything is read, so both results repeat on further calls. A cut
// repeats too, because no path that returns it leaves at_ moved. handOver_ is cleared first, so it
// only ever speaks of the tick this call gives.
ReplayTickResult ReplayReader::readNextTick(TickCommands* out) {
    out->clear();
    handOver_ = 0;
    if (!error_.empty()) return replayDamaged;
    if (finished_) return replayFinished;
    // The rest of an empty run takes no more bytes: a record byte of 3 stands for four empty
    // ticks, one given when the byte was read and three given here.
    if (emptyTicks_ > 0) {
        --emptyTicks_;
        ++ticks_;
        return replayTickRead;
    }
    if (left() == 0) return replayCut;
    if (ticks_ >= replayMaxTicks) {
        fail("more ticks than a replay holds");
        return replayDamaged;
    }
    // Version 1 has no hand-over record, so there the byte goes through the ordinary tick
    // decoding.
    if (bytes_[at_] == replayHandOver && header_.formatVersion >= replayOnlineFormatVersion)
        return readHandOver(out);
    return readTickRecord(out);
}

ReplayTickResult ReplayReader::readTickRecord(TickCommands* out) {
    const int kind = bytes_[at_];
    if (kind == replayEnd) return readEnd();
    if (kind <= replayEmptyRunLast) {
        ++at_;
        emptyTicks_ = kind;  // this tick and kind more
        ++ticks_;
        return replayTickRead;
    }
    // The low six bits are the command itself: 17 is player 2 (17 >> 3) with command 1 (17 & 7).
    if (kind <= replaySingleLast) return readCommands(1, out, kind & 0x3F);
    if (kind > replayLongTick) {
        fail("the unknown tick record " + std::to_string(kind));
        return replayDamaged;
    }
    // Short records count from two commands: 0xC0 - 0xBE is 2. The long form below replaces this
    // count with the two bytes after the kind.
    size_t count = static_cast<size_t>(kind - 0xBE);
    size_t recordBytes = 1;
    if (kind == replayLongTick) {
        if (left() < 3) return replayCut;
        count = size_t(bytes_[at_ + 1]) | (size_t(bytes_[at_ + 2]) << 8);
        recordBytes = 3;
    }
    // A tick is played only whole: one cut inside its record ends the replay before it.
    if (left() < recordBytes + count) return replayCut;
    at_ += recordBytes;
    return readCommands(count, out, -1);
}

// The hand-over belongs to the tick record after it: both are read, or neither.
ReplayTickResult ReplayReader::readHandOver(TickCommands* out) {
    if (left() < 3) return replayCut;
    const size_t start = at_;
    const uint32_t players = bytes_[at_ + 1];
    // One bit for each player: three players give 7. An empty mask, a bit outside this one or a
    // player the computer already steers is refused.
    const uint32_t everyone = (1u << header_.players.size()) - 1;
    if (players == 0 || (players & ~everyone) != 0 || (players & computers_) != 0) {
        // Onto the mask byte, so that the message points at it.
        ++at_;
        char what[96];
        std::snprintf(what, sizeof what,
                      "a hand-over to the computer of players 0x%02x (the computer's already: "
                      "0x%02x; %zu players)",
                      players, computers_, header_.players.size());
        fail(what);
        return replayDamaged;
    }
    // The test for three bytes above guarantees that the byte after the mask can be read.
    at_ += 2;
    const int next = bytes_[at_];
    if (next == replayHandOver || next == replayEnd) {
        fail("a hand-over to the computer without a tick after it");
        return replayDamaged;
    }
    const ReplayTickResult read = readTickRecord(out);
    // Back to the hand-over byte, so the reader stands before the pair as if neither had been
    // read. The two player masks change only below, once the tick has been read whole.
    if (read == replayCut) at_ = start;
    if (read != replayTickRead) return read;
    handOver_ = players;
    computers_ |= players;
    return read;
}

// The callers have made sure that count bytes are there. With single at -1 the commands are read
// from bytes_; otherwise single is the one command and the step of at_ in the loop passes the
// record byte it came from.
ReplayTickResult ReplayReader::readCommands(size_t count, TickCommands* out, int single) {
    const int players = static_cast<int>(header_.players.size());
    out->reserve(count);
    for (size_t k = 0; k < count; ++k) {
        // A single command stands in its record's first byte; others follow it.
        const int b = single >= 0 ? single : bytes_[at_];
        const int player = b >> 3;
        const int command = b & 7;
        if (player >= players || command > commandFire) {
            fail("a command " + std::to_string(command) + " for player " + std::to_string(player) +
                 " of " + std::to_string(players));
            // Drops the commands already taken, so a damaged tick is never handed out in part.
            out->clear();
            return replayDamaged;
        }
        out->push_back(TickCommand{player, command});
        ++at_;
    }
    ++ticks_;
    return replayTickRead;
}

// The record is six bytes: the kind, four for the tick count and one for the winner. With fewer
// left it counts as a cut and at_ stays put.
ReplayTickResult ReplayReader::readEnd() {
    if (left() < 6) return replayCut;
    ++at_;
    uint32_t ticks;
    readU32(&ticks, "the end");
    // The winner is a signed byte: 0xFF becomes -1, no winner.
    const int winner = static_cast<int8_t>(bytes_[at_]);
    // The count must match the ticks actually read, which shows up a lost or doubled record even
    // where each one decodes well.
    if (ticks != static_cast<uint32_t>(ticks_)) {
        at_ -= 4;
        fail("the end names " + std::to_string(ticks) + " ticks after " + std::to_string(ticks_));
        return replayDamaged;
    }
    if (winner < -1 || winner >= static_cast<int>(header_.players.size())) {
        fail("the end names player " + std::to_string(winner) + " the winner");
        return replayDamaged;
    }
    ++at_;
    const size_t after = left() + blocks_.trailing;
    if (after > 0) {
        fail(std::to_string(after) + " bytes after the end");
        return replayDamaged;
    }
    // Set only after every check has passed, so endWinner_ never comes from a refused end record.
    finished_ = true;
    endWinner_ = winner;
    return replayFinished;
}
