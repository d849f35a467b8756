// ReplayRecords: writing the header and the tick records, little-endian.
#include "replay/ReplayRecords.h"

#include <string>

#include "replay/ReplayHeader.h"

namespace {

// Turns a replay header and its tick records into bytes appended to a caller's vector, mirroring
// what ReplayReader decodes. Everything goes through putByte, with wider numbers built from it low
// half first. The level is stored in whichever of two layouts is smaller, and a tick in the
// shortest record that holds its commands. Any change to the order or packing of fields needs the
// same change in the reader.
void putByte(std::vector<uint8_t>* out, int value) { out->push_back(static_cast<uint8_t>(value)); }

// Shifting out the bytes gives the same file whatever the machine's own byte order.
void putU16(std::vector<uint8_t>* out, uint32_t value) {
    putByte(out, value & 0xFF);
    putByte(out, (value >> 8) & 0xFF);
}

void putU32(std::vector<uint8_t>* out, uint32_t value) {
    putU16(out, value & 0xFFFF);
    putU16(out, value >> 16);
}

void putU64(std::vector<uint8_t>* out, uint64_t value) {
    putU32(out, static_cast<uint32_t>(value));
    putU32(out, static_cast<uint32_t>(value >> 32));
}

// Longer strings are cut: a name or file name past 255 bytes is no name the game shows.
void putString(std::vector<uint8_t>* out, const std::string& text) {
    // The length has to fit the single byte in front of the text.
    const size_t n = text.size() < replayMaxStringBytes ? text.size() : replayMaxStringBytes;
    putByte(out, static_cast<int>(n));
    out->insert(out->end(), text.begin(), text.begin() + static_cast<long>(n));
}

// Runs of equal cells, column by column, suit open arenas; three cells a byte suit mazes.
std::vector<uint8_t> levelRuns(const int32_t* cells) {
    std::vector<uint8_t> runs;
    for (int i = 0; i < arenaCellCount;) {
        int n = 1;
        while (i + n < arenaCellCount && cells[i + n] == cells[i] && n < replayMaxRunLength) ++n;
        // The length is stored less one, as a run has at least one cell; the reader gets both
        // parts back by division and remainder.
        putByte(&runs, replayCellNumber(cells[i]) * replayMaxRunLength + n - 1);
        i += n;
    }
    return runs;
}

void putLevel(std::vector<uint8_t>* out, const int32_t* cells) {
    const std::vector<uint8_t> runs = levelRuns(cells);
    // The 2 is the run count's own two bytes. The layout byte is in both forms and so left out; on
    // a tie the cells are packed.
    if (runs.size() + 2 < static_cast<size_t>(replayPackedLevelBytes)) {
        putByte(out, replayLevelRuns);
        putU16(out, static_cast<uint32_t>(runs.size()));
        out->insert(out->end(), runs.begin(), runs.end());
        return;
    }
    putByte(out, replayLevelPacked);
    for (int i = 0; i < arenaCellCount; i += 3) {
        int packed = 0;
        // Going from the third cell down leaves the first as the lowest digit, the one the reader
        // takes off first. Places past the arena's end count as 0; only the last byte has them.
        for (int k = 2; k >= 0; --k)
            packed = packed * replayLevelCodes +
                     (i + k < arenaCellCount ? replayCellNumber(cells[i + k]) : 0);
        putByte(out, packed);
    }
}

void putCommands(std::vector<uint8_t>* out, const TickCommands& commands, size_t n) {
    // The command must fit the low three bits: player 3 with command 2 gives 26, and reading back
    // 26 >> 3 is 3 and 26 & 7 is 2.
    for (size_t k = 0; k < n; ++k) putByte(out, (commands[k].player << 3) | commands[k].command);
}

}  // namespace

// Number 0 is a free cell and 1 is cellHardWallA, with the codes after it following in order.
int replayCellCode(int number) { return number == 0 ? cellFree : cellHardWallA + number - 1; }

// The inverse of replayCellCode; -1 marks a code that has no number in a replay's level.
int replayCellNumber(int code) {
    if (code == cellFree) return 0;
    if (code >= cellHardWallA && code <= cellSoftWallB) return code - cellHardWallA + 1;
    return -1;
}

// The fields carry no tags, so their order here must stay that of readHeader and readPlayer.
void encodeReplayHeader(const ReplayHeader& h, std::vector<uint8_t>* out) {
    out->insert(out->end(), replayMagic, replayMagic + sizeof replayMagic);
    putU16(out, static_cast<uint32_t>(h.formatVersion));
    putString(out, h.gameVersion);
    putU32(out, static_cast<uint32_t>(h.seed));
    for (int32_t option : h.options) putU32(out, static_cast<uint32_t>(option));
    putU32(out, static_cast<uint32_t>(h.maxAmmo));
    putString(out, h.levelName);
    putLevel(out, h.cells);
    putString(out, h.themeName);
    putU64(out, h.themeHash);
    putByte(out, static_cast<int>(h.players.size()));
    for (const ReplayPlayer& p : h.players) {
        putString(out, p.name);
        putByte(out, p.slot);
        putByte(out, p.device);
        putByte(out, p.steering);
        putByte(out, p.computer ? 1 : 0);
        putString(out, p.snakeBank);
        putU64(out, p.snakeHash);
    }
    encodeReplaySkill(h, out);
}

void encodeReplaySkill(const ReplayHeader& h, std::vector<uint8_t>* out) {
    // Below version 4 no byte may be written: readSkill would not take it, and it would be read as
    // the start of what follows.
    if (h.formatVersion >= replaySkillFormatVersion) putByte(out, h.computerSkill);
}

void encodeReplayTick(const TickCommands& commands, std::vector<uint8_t>* out) {
    size_t n = commands.size();
    // Commands past the limit are dropped, and the count written is the shortened one, so the
    // record stays whole.
    if (n > static_cast<size_t>(replayMaxTickCommands)) n = replayMaxTickCommands;
    if (n == 0) {
        encodeReplayEmptyRun(1, out);
        return;
    }
    if (n == 1) {
        putByte(out, replaySingleFirst | (commands[0].player << 3) | commands[0].command);
        return;
    }
    if (n <= static_cast<size_t>(replayMaxShortTick)) {
        // Two commands give 0xC0, three 0xC1; the reader subtracts the same 0xBE.
        putByte(out, 0xBE + static_cast<int>(n));
    } else {
        putByte(out, replayLongTick);
        putU16(out, static_cast<uint32_t>(n));
    }
    putCommands(out, commands, n);
}

// n must be at least 1: a run of one tick is the byte 0, a run of four the byte 3.
void encodeReplayEmptyRun(int n, std::vector<uint8_t>* out) { putByte(out, n - 1); }

// The record of the tick it applies to must be written straight after it; the reader refuses
// another hand-over or the end there.
void encodeReplayHandOver(uint32_t players, std::vector<uint8_t>* out) {
    putByte(out, replayHandOver);
    putByte(out, static_cast<int>(players & 0xFF));
}

void encodeReplayEnd(int ticks, int winner, std::vector<uint8_t>* out) {
    putByte(out, replayEnd);
    putU32(out, static_cast<uint32_t>(ticks));
    // A winner of -1 becomes 0xFF, which the reader turns back through a signed byte.
    putByte(out, winner & 0xFF);
}
