// ByteReader: bounded little-endian reads.
#include "net/ByteReader.h"

// All reads go through take, which either advances by the whole length or fails without moving.
// Since ok_ then stays false, later reads also yield zero or an empty string.
const uint8_t* ByteReader::take(size_t n) {
    // Subtracting avoids the overflow pos_ + n could have; pos_ never exceeds size_.
    if (!ok_ || n > size_ - pos_) {
        ok_ = false;
        return nullptr;
    }
    const uint8_t* at = data_ + pos_;
    pos_ += n;
    return at;
}

uint8_t ByteReader::u8() {
    const uint8_t* at = take(1);
    return at ? at[0] : 0;
}

uint16_t ByteReader::u16() {
    const uint8_t* at = take(2);
    return at ? static_cast<uint16_t>(at[0] | at[1] << 8) : 0;
}

uint32_t ByteReader::u32() {
    const uint8_t* at = take(4);
    if (!at) return 0;
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

uint64_t ByteReader::u64() {
    const uint64_t low = u32();
    const uint64_t high = u32();
    return low | high << 32;
}

std::string ByteReader::shortBytes() {
    const uint8_t length = u8();
    const uint8_t* at = take(length);
    return at ? std::string(reinterpret_cast<const char*>(at), length) : std::string();
}
