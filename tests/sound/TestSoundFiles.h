// TestSoundFiles: tiny ProTracker modules and PCM WAV files built in memory for the sound tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace testsound {

inline void putBigEndian16(std::vector<uint8_t>& bytes, size_t offset, unsigned value) {
    bytes[offset] = uint8_t(value >> 8);
    bytes[offset + 1] = uint8_t(value);
}

inline void putLittleEndian(std::vector<uint8_t>& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
}

// A valid four-channel "M.K." module: one pattern played once, one 32-byte square-wave sample.
// Row 0 sets one tick per row and breaks to the next (absent) order, so the song lasts a single
// row, about 20 ms of audio.
inline std::vector<uint8_t> tinyModule() {
    constexpr size_t headerSize = 1084;
    constexpr size_t patternSize = 64 * 4 * 4;
    constexpr unsigned sampleWords = 16;
    std::vector<uint8_t> bytes(headerSize + patternSize, 0);
    std::memcpy(&bytes[0], "tavrin test", 11);

    const size_t sample1 = 20;  // the first of the 31 sample records of 30 bytes
    std::memcpy(&bytes[sample1], "square", 6);
    putBigEndian16(bytes, sample1 + 22, sampleWords);
    bytes[sample1 + 25] = 64;                // volume
    putBigEndian16(bytes, sample1 + 28, 1);  // loop length 1: no loop
    for (int s = 1; s < 31; ++s) putBigEndian16(bytes, 20 + 30 * s + 28, 1);

    bytes[950] = 1;    // song length: one order
    bytes[951] = 127;  // restart byte
    bytes[952] = 0;    // order 0 plays pattern 0
    std::memcpy(&bytes[1080], "M.K.", 4);

    // Row 0: channel 0 plays sample 1 at C-2 (period 428) with speed 1 (effect F01);
    // channel 1 breaks the pattern (effect D00).
    const size_t row0 = headerSize;
    const unsigned period = 428;
    bytes[row0 + 0] = uint8_t((1 & 0xF0) | ((period >> 8) & 0x0F));
    bytes[row0 + 1] = uint8_t(period & 0xFF);
    bytes[row0 + 2] = uint8_t(((1 & 0x0F) << 4) | 0x0F);
    bytes[row0 + 3] = 0x01;
    bytes[row0 + 4 + 2] = 0x0D;
    bytes[row0 + 4 + 3] = 0x00;

    for (unsigned i = 0; i < sampleWords * 2; ++i) bytes.push_back(i % 8 < 4 ? 0x40 : 0xC0);
    return bytes;
}

// A mono 16-bit 22050 Hz PCM WAV of a few samples: a square wave of the given peak.
inline std::vector<uint8_t> tinyWav(int sampleCount = 64, int peak = 0x2000) {
    std::vector<uint8_t> data;
    for (int i = 0; i < sampleCount; ++i)
        putLittleEndian(data, uint32_t(i % 16 < 8 ? peak : -peak) & 0xFFFF, 2);
    std::vector<uint8_t> bytes;
    const auto tag = [&bytes](const char* text) { bytes.insert(bytes.end(), text, text + 4); };
    tag("RIFF");
    putLittleEndian(bytes, uint32_t(36 + data.size()), 4);
    tag("WAVE");
    tag("fmt ");
    putLittleEndian(bytes, 16, 4);
    putLittleEndian(bytes, 1, 2);  // PCM
    putLittleEndian(bytes, 1, 2);  // mono
    putLittleEndian(bytes, 22050, 4);
    putLittleEndian(bytes, 22050 * 2, 4);
    putLittleEndian(bytes, 2, 2);
    putLittleEndian(bytes, 16, 2);
    tag("data");
    putLittleEndian(bytes, uint32_t(data.size()), 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

}  // namespace testsound
