// ByteReader: reads little-endian numbers and byte strings from a bounded buffer, never past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Every read checks the bytes left first. A read that does not fit marks the reader failed and
// returns zero or an empty value, and every later read fails too, so a decoder can read a whole
// message and check ok() once at the end.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size), pos_(0), ok_(true) {}

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    uint64_t u64();
    int32_t i32() { return static_cast<int32_t>(u32()); }
    // A string with a one-byte length, its bytes kept as they are.
    std::string shortBytes();
    // Points at the next n bytes and skips them; null (and failed) when fewer are left.
    const uint8_t* take(size_t n);
    // Marks the reader failed, for a value that fits but is out of range.
    void fail() { ok_ = false; }

    bool ok() const { return ok_; }
    size_t left() const { return ok_ ? size_ - pos_ : 0; }
    size_t position() const { return pos_; }
    // True when every byte was read and nothing failed: a message with trailing bytes is damaged.
    bool finished() const { return ok_ && pos_ == size_; }

private:
    const uint8_t* data_;  // borrowed
    size_t size_;
    size_t pos_;
    bool ok_;
};
