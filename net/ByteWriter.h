// ByteWriter: appends little-endian numbers and byte strings to a growing message buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ByteWriter {
public:
    void u8(uint8_t value) { bytes_.push_back(value); }
    void u16(uint16_t value);
    void u32(uint32_t value);
    void u64(uint64_t value);
    void i32(int32_t value) { u32(static_cast<uint32_t>(value)); }
    // A one-byte length and the bytes; a longer string is cut to 255 bytes.
    void shortBytes(const std::string& text);
    void bytes(const uint8_t* data, size_t size) { bytes_.insert(bytes_.end(), data, data + size); }

    const std::vector<uint8_t>& data() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};
