// ReplayRecords: the byte layout of a replay file, shared by its writer and its reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/LevelMap.h"
#include "game/TickCommand.h"

struct ReplayHeader;

constexpr char replayMagic[8] = {'T', 'A', 'V', 'R', 'P', 'L', 'A', 'Y'};
// Tick records: the first byte says what follows.
constexpr int replayEmptyRunLast = 0x7F;  // 0x00..0x7F: byte + 1 ticks without commands
constexpr int replaySingleFirst = 0x80;   // 0x80..0xBF: one tick of the one command byte & 0x3F
constexpr int replaySingleLast = 0xBF;
constexpr int replayTickLast = 0xFC;  // 0xC0..0xFC: one tick of byte - 0xBE commands (2 to 62)
constexpr int replayLongTick = 0xFD;  // one tick, u16 command count (63 and more) follows
// Version 2 only: a byte of players (bit p for player p) steered by the computer from the next
// tick on; a tick record follows.
constexpr int replayHandOver = 0xFE;
constexpr int replayEnd = 0xFF;       // u32 ticks played, i8 winner (-1: quit); the file ends
// A command is one byte: player * 8 + command.
constexpr int replayMaxEmptyRun = replayEmptyRunLast + 1;
constexpr int replayMaxShortTick = replayTickLast - 0xBE;
constexpr int replayMaxTickCommands = 65535;
constexpr int replayMaxStringBytes = 255;
constexpr int replayMaxLevelRuns = arenaCellCount;
// The level is stored in whichever of two layouts is smaller. Cells are numbered by their code:
// 0 free, 1 to 4 the walls 10 to 13.
constexpr int replayLevelRuns = 0;  // u16 run count, then a byte per run: number * 51 + length - 1
constexpr int replayLevelPacked = 1;  // three cells a byte: first + 5 * second + 25 * third
constexpr int replayLevelCodes = 5;
constexpr int replayMaxRunLength = 51;
constexpr int replayPackedLevelBytes = (arenaCellCount + 2) / 3;
// The code of cell number n, and the number of a code (-1 for one no level holds).
int replayCellCode(int number);
int replayCellNumber(int code);

// Appends the header's bytes.
void encodeReplayHeader(const ReplayHeader& header, std::vector<uint8_t>* out);
// Its last field from version 4 on: the computer players' skill, one byte.
void encodeReplaySkill(const ReplayHeader& header, std::vector<uint8_t>* out);
// Appends the record of one tick with at least one command (at most replayMaxTickCommands).
void encodeReplayTick(const TickCommands& commands, std::vector<uint8_t>* out);
// Appends a record of n (1 to replayMaxEmptyRun) ticks without commands.
void encodeReplayEmptyRun(int n, std::vector<uint8_t>* out);
void encodeReplayEnd(int ticks, int winner, std::vector<uint8_t>* out);
// Appends the hand-over of `players` (bit p for player p, not 0) to the computer.
void encodeReplayHandOver(uint32_t players, std::vector<uint8_t>* out);
