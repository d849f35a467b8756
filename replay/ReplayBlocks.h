// ReplayBlocks: the checksums of a version 3 replay, over its header and each write of records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// From version 3 on the header is followed by a checksum of its bytes, and the tick records come
// in blocks: u16 length, u16 its complement, the records, and the checksum of the header and the
// records of this block and every block before it. A checksum is the low 32 bits of the 64-bit
// FNV-1a hash (replay/ContentHash.h) over those bytes, so a block cannot be moved or left out. A write of the writer is
// whole blocks, so a file cut off by a crash ends at a block boundary or inside the last block.
constexpr size_t replayBlockMaxRecordBytes = 65535;
constexpr size_t replayChecksumBytes = 4;
constexpr size_t replayBlockFrameBytes = 2 + 2 + replayChecksumBytes;

// Appends the checksum of every byte in *out (the header just encoded) and returns the hash the
// blocks' checksums go on from.
uint64_t appendReplayHeaderChecksum(std::vector<uint8_t>* out);
// Appends records[0, size) as blocks of at most replayBlockMaxRecordBytes records each, chained
// on from `chain`; returns the chain after them.
uint64_t appendReplayBlocks(uint64_t chain, const uint8_t* records, size_t size,
                            std::vector<uint8_t>* out);

// The records of a version 3 file, taken out of their blocks.
struct ReplayBlockRecords {
    std::vector<uint8_t> records;  // of every block whose hash matched, in order
    // Where each block's records start in `records` and in the file, to name file positions.
    std::vector<size_t> recordStarts;
    std::vector<size_t> fileStarts;
    // Empty, or what is wrong with the first block that failed; the records end before it.
    std::string damage;
    // Bytes after the last whole block (the start of a block a crash cut off).
    size_t trailing = 0;
};

// Checks the header's checksum (the header is file[0, headerEnd)), then every block after it.
// False when the header's checksum does not match (*what says so); a damaged block is not a failure
// here: its damage is kept in blocks->damage, for the reader to report when play reaches it. A
// file that ends inside a block ends the records before that block: it is cut, not damaged.
bool takeReplayBlocks(const std::vector<uint8_t>& file, size_t headerEnd,
                      ReplayBlockRecords* blocks, std::string* what);
// The position in the file of byte `at` of blocks.records.
size_t replayBlockFilePosition(const ReplayBlockRecords& blocks, size_t at);
