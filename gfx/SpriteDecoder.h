// SpriteDecoder: the ".spr" bank decoder that the game's loader and the bank tool share.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

// The colour of the pixels a frame leaves transparent: skipped ones, and literal magenta.
constexpr uint32_t spriteTransparent = 0xFF00FF;

// One decoded frame: its header values and width x height pixels, row by row.
struct DecodedFrame {
    int32_t width = 0;
    int32_t height = 0;
    int16_t extra = 0;  // the low 16 bits of the header words, as the game keeps them
    int16_t hotX = 0;
    int16_t hotY = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB
};

// Reads the frames of a bank one after another as 0xRRGGBB pixels, and says where and why a
// damaged bank stops.
class SpriteDecoder {
public:
    // Reads the frame count from the start of the file; the file stays open for next().
    explicit SpriteDecoder(FILE* file);
    SpriteDecoder(const SpriteDecoder&) = delete;
    SpriteDecoder& operator=(const SpriteDecoder&) = delete;

    // The count the file states, and the most frames its size can hold of them (each takes at
    // least a header), so that no count taken from the file sizes an allocation on its own.
    uint32_t declaredCount() const { return declared_; }
    uint32_t frameRoom() const { return room_; }
    // Decodes the next frame into frame, reusing its pixel buffer. False once every declared
    // frame is read, or when the next one is damaged: damage() then says why, no later frame is
    // read, and what frame holds is no frame of the bank.
    bool next(DecodedFrame* frame);
    uint32_t decodedCount() const { return decoded_; }
    // Why the bank stops before its declared count; null while nothing is damaged.
    const char* damage() const { return damage_; }

private:
    bool readWords(int32_t* words, long count);
    bool readFrame(DecodedFrame* frame, std::vector<int32_t>* words,
                   std::vector<int32_t>* rowLength);

    FILE* file_;                      // borrowed
    std::vector<int32_t> words_;      // the current frame's row words, one row after another
    std::vector<int32_t> rowLength_;  // the current frame's word count of each row
    long left_;                       // bytes not read yet
    uint32_t declared_;
    uint32_t room_;
    uint32_t decoded_;
    const char* damage_;  // a static text
};
