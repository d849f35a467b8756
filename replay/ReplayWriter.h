// ReplayWriter: writes a live match's replay as it goes, a few bytes a tick, buffered.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/TickRecorder.h"

struct ReplayHeader;

// Ticks between two writes to the file: about two seconds at the default speed, so a crash or a
// kill loses at most that much of the match.
constexpr int replayFlushTicks = 25;

class ReplayWriter : public TickRecorder {
public:
    ReplayWriter();
    // Closes the file; a match that did not end leaves it without its end record (a cut replay).
    ~ReplayWriter() override;
    ReplayWriter(const ReplayWriter&) = delete;
    ReplayWriter& operator=(const ReplayWriter&) = delete;

    // Creates the file and writes the header at once. False (with one stderr line) when it
    // cannot: the match then goes on without a replay.
    bool open(const char* fileName, const ReplayHeader& header);
    void recordTick(int tick, const TickCommands& commands) override;
    // Players (bit p for player p) handed to the computer before the tick recorded next. Only a
    // replay of format version 2 holds them; a version 1 replay says so once on stderr.
    void recordHandOver(uint32_t players);
    // Writes the end record and closes the file.
    void recordEnd(int ticks, int winner) override;

    bool isOpen() const { return file_ != nullptr; }
    const std::string& fileName() const { return name_; }
    // Ticks recorded so far (every tick counts, also after a failed write).
    int ticksRecorded() const { return ticks_; }

private:
    void closeEmptyRun();
    void flush();
    void writeBytes(const std::vector<uint8_t>& bytes);
    void close();

    std::string name_;
    FILE* file_;  // owned, null when closed or after a failed write
    std::vector<uint8_t> pending_;  // records not written yet
    std::vector<uint8_t> framed_;   // from version 3 on: the blocks they are written as
    uint64_t chain_;                // from version 3 on: the checksum chain so far
    int emptyRun_;        // ticks without commands not encoded yet
    int ticksUnflushed_;  // ticks since the last write
    int ticks_;
    int formatVersion_;
    bool handOverRefused_;  // said on stderr
};
