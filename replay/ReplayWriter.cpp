// ReplayWriter: the header at once, then the tick records in small buffered writes.
#include "replay/ReplayWriter.h"

#include <cerrno>
#include <cstring>

#include "replay/ReplayBlocks.h"
#include "replay/ReplayHeader.h"
#include "replay/ReplayRecords.h"

ReplayWriter::ReplayWriter()
    : file_(nullptr), chain_(0), emptyRun_(0), ticksUnflushed_(0), ticks_(0),
      formatVersion_(replayFormatVersion), handOverRefused_(false) {}

ReplayWriter::~ReplayWriter() { close(); }

bool ReplayWriter::open(const char* fileName, const ReplayHeader& header) {
    close();
    name_ = fileName;
    file_ = std::fopen(fileName, "wb");
    if (!file_) {
        std::fprintf(stderr, "RPL : %s: cannot create the replay (%s); the match goes unrecorded\n",
                     fileName, std::strerror(errno));
        return false;
    }
    pending_.clear();
    emptyRun_ = 0;
    ticksUnflushed_ = 0;
    ticks_ = 0;
    formatVersion_ = header.formatVersion;
    handOverRefused_ = false;
    std::vector<uint8_t> headerBytes;
    encodeReplayHeader(header, &headerBytes);
    if (formatVersion_ >= replayChecksumFormatVersion)
        chain_ = appendReplayHeaderChecksum(&headerBytes);
    writeBytes(headerBytes);
    return file_ != nullptr;
}

void ReplayWriter::recordTick(int tick, const TickCommands& commands) {
    ticks_ = tick + 1;
    if (!file_) return;
    if (commands.empty()) {
        if (++emptyRun_ == replayMaxEmptyRun) closeEmptyRun();
    } else {
        closeEmptyRun();
        encodeReplayTick(commands, &pending_);
    }
    if (++ticksUnflushed_ >= replayFlushTicks) flush();
}

void ReplayWriter::recordHandOver(uint32_t players) {
    if (!file_ || players == 0) return;
    if (formatVersion_ < replayOnlineFormatVersion) {
        if (!handOverRefused_)
            std::fprintf(stderr,
                         "RPL : %s: a version %d replay cannot hold a hand-over to the computer\n",
                         name_.c_str(), formatVersion_);
        handOverRefused_ = true;
        return;
    }
    // The runs so far end before the hand-over; the tick record that follows belongs to it, and
    // a write never comes between the two (writes come after tick records).
    closeEmptyRun();
    encodeReplayHandOver(players, &pending_);
}

void ReplayWriter::recordEnd(int ticks, int winner) {
    if (!file_) return;
    closeEmptyRun();
    encodeReplayEnd(ticks, winner, &pending_);
    close();
}

void ReplayWriter::closeEmptyRun() {
    if (emptyRun_ > 0) encodeReplayEmptyRun(emptyRun_, &pending_);
    emptyRun_ = 0;
}

void ReplayWriter::flush() {
    if (!file_) return;
    // Every write ends on a whole record, so the file is readable up to its last complete tick.
    closeEmptyRun();
    ticksUnflushed_ = 0;
    if (pending_.empty()) return;
    if (formatVersion_ >= replayChecksumFormatVersion) {
        framed_.clear();
        chain_ = appendReplayBlocks(chain_, pending_.data(), pending_.size(), &framed_);
        writeBytes(framed_);
    } else {
        writeBytes(pending_);
    }
    pending_.clear();
}

// One write, flushed; a failed one says so on stderr and closes the file.
void ReplayWriter::writeBytes(const std::vector<uint8_t>& bytes) {
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size() &&
                         std::fflush(file_) == 0;
    if (!written) {
        std::fprintf(stderr,
                     "RPL : %s: cannot write the replay (%s); the match goes on unrecorded\n",
                     name_.c_str(), std::strerror(errno));
        std::fclose(file_);
        file_ = nullptr;
    }
}

void ReplayWriter::close() {
    if (!file_) return;
    flush();
    if (file_) std::fclose(file_);
    file_ = nullptr;
}
