// ByteWriter: little-endian appends.
#include "net/ByteWriter.h"

// Each wider number is split into halves, low half first, down to single bytes, so the layout does
// not depend on the machine's byte order: u16(0x1234) appends 0x34, then 0x12.
void ByteWriter::u16(uint16_t value) {
    u8(static_cast<uint8_t>(value));
    u8(static_cast<uint8_t>(value >> 8));
}

void ByteWriter::u32(uint32_t value) {
    u16(static_cast<uint16_t>(value));
    u16(static_cast<uint16_t>(value >> 16));
}

void ByteWriter::u64(uint64_t value) {
    u32(static_cast<uint32_t>(value));
    u32(static_cast<uint32_t>(value >> 32));
}

void ByteWriter::shortBytes(const std::string& text) {
    const size_t length = text.size() < 255 ? text.size() : 255;
    u8(static_cast<uint8_t>(length));
    bytes(reinterpret_cast<const uint8_t*>(text.data()), length);
}
