// ReplayBlocks: the header hash and the chained blocks of records of a version 3 replay.
#include "replay/ReplayBlocks.h"

#include <algorithm>

#include "replay/ContentHash.h"

namespace {

// Frames replay records into checksummed blocks and takes them out again. Writing starts with the
// header checksum, whose full 64-bit hash is then passed from one append to the next. Reading
// recomputes the same chain from the file and copies out records until a block is cut off or fails
// its check. The positions noted on the way let an offset in the joined records be turned back
// into a file offset.
void putU16(std::vector<uint8_t>* out, uint32_t value) {
    out->push_back(static_cast<uint8_t>(value & 0xFF));
    out->push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// The checksum of a hash: its low 32 bits, little-endian.
void putChecksum(std::vector<uint8_t>* out, uint64_t hash) {
    for (int shift = 0; shift < 32; shift += 8) out->push_back(static_cast<uint8_t>(hash >> shift));
}

uint32_t u16At(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) | (uint32_t(bytes[at + 1]) << 8);
}

bool checksumAt(const std::vector<uint8_t>& bytes, size_t at, uint64_t hash) {
    const uint32_t stored = u16At(bytes, at) | (u16At(bytes, at + 2) << 16);
    return stored == static_cast<uint32_t>(hash);
}

}  // namespace

uint64_t appendReplayHeaderChecksum(std::vector<uint8_t>* out) {
    // The buffer must hold the header and nothing else here, because the reader hashes exactly the
    // bytes before headerEnd.
    const uint64_t hash = addToContentHash(contentHashStart, out->data(), out->size());
    putChecksum(out, hash);
    return hash;
}

uint64_t appendReplayBlocks(uint64_t chain, const uint8_t* records, size_t size,
                            std::vector<uint8_t>* out) {
    while (size > 0) {
        const size_t n = std::min(size, replayBlockMaxRecordBytes);
        putU16(out, static_cast<uint32_t>(n));
        // The complement lets the reader test a length before relying on it: 3 is stored as 0x0003
        // and 0xFFFC, which XOR to 0xFFFF.
        putU16(out, static_cast<uint32_t>(~n & 0xFFFF));
        out->insert(out->end(), records, records + n);
        // Only the records enter the chain, not the length fields or the stored checksum; the
        // reader has to hash the same bytes.
        chain = addToContentHash(chain, records, n);
        putChecksum(out, chain);
        records += n;
        size -= n;
    }
    return chain;
}

bool takeReplayBlocks(const std::vector<uint8_t>& file, size_t headerEnd,
                      ReplayBlockRecords* blocks, std::string* what) {
    *blocks = ReplayBlockRecords();
    // The subtraction is unsigned, so headerEnd must not lie past the end of the file.
    if (file.size() - headerEnd < replayChecksumBytes) {
        *what = "the file ends inside the header's checksum at byte " + std::to_string(headerEnd);
        return false;
    }
    uint64_t chain = addToContentHash(contentHashStart, file.data(), headerEnd);
    if (!checksumAt(file, headerEnd, chain)) {
        *what = "the header's checksum does not match: the header is damaged";
        return false;
    }
    size_t at = headerEnd + replayChecksumBytes;
    // A frame that does not fit in what is left is the end of a cut file.
    while (file.size() - at >= replayBlockFrameBytes) {
        const uint32_t length = u16At(file, at);
        // The writer never makes an empty block, so a zero length is damage even when its
        // complement fits.
        if ((length ^ u16At(file, at + 2)) != 0xFFFF || length == 0) {
            blocks->damage = "a damaged block length at byte " + std::to_string(at);
            break;
        }
        // A plausible length that runs past the end means a cut file, so no damage is set and the
        // rest is counted as trailing.
        if (file.size() - at < replayBlockFrameBytes + length) break;
        const uint8_t* records = file.data() + at + 4;
        const uint64_t next = addToContentHash(chain, records, length);
        if (!checksumAt(file, at + 4 + length, next)) {
            blocks->damage = "the checksum of the block at byte " + std::to_string(at) +
                             " does not match: its records are damaged";
            break;
        }
        // The chain moves on only after a match, so nothing from a failed block reaches the
        // records.
        chain = next;
        blocks->recordStarts.push_back(blocks->records.size());
        blocks->fileStarts.push_back(at + 4);
        blocks->records.insert(blocks->records.end(), records, records + length);
        at += replayBlockFrameBytes + length;
    }
    if (blocks->damage.empty()) blocks->trailing = file.size() - at;
    return true;
}

size_t replayBlockFilePosition(const ReplayBlockRecords& blocks, size_t at) {
    if (blocks.recordStarts.empty()) return at;
    // The block is the last one starting at or before the offset. With recordStarts 0 and 100 and
    // fileStarts 24 and 132, offset 99 gives 123 and offset 100 gives 132, past the checksum and
    // lengths between the blocks.
    const auto after = std::upper_bound(blocks.recordStarts.begin(), blocks.recordStarts.end(), at);
    const size_t block = static_cast<size_t>(after - blocks.recordStarts.begin()) - 1;
    return blocks.fileStarts[block] + (at - blocks.recordStarts[block]);
}
