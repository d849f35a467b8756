// SpriteDecoder: the ".spr" bank decoder that the game's loader and the bank tool share.
#pragma once

#include <cstdint>
#include <cstdio>

#include "gfx/CheckedBuffer.h"

// The colour of the pixels a frame leaves transparent: skipped ones, and literal magenta.
constexpr uint32_t spriteTransparent = 0xFF00FF;

// What a bank may decode to, whoever made it (a player's file, a host's, the bank tool's input).
// A skip word stands for any number of transparent pixels, so a few bytes could otherwise ask for
// gigabytes. The game's own banks describe less than one pixel per byte; a frame mostly skipped
// describes up to a few hundred per row word pair.
constexpr int64_t spritePixelsPerByte = 64;             // over the whole bank, of its file size
constexpr int64_t spriteBankMaxPixels = int64_t(8) << 20;  // 8 M pixels: 32 MiB at 32 bpp
// The theme and every snake bank of one match together (a joined match's files come from the
// host): 16 M pixels, 64 MiB at 32 bpp.
constexpr int64_t spriteMatchMaxPixels = int64_t(16) << 20;

// One decoded frame: its header values and width x height pixels, row by row.
struct DecodedFrame {
    int32_t width = 0;
    int32_t height = 0;
    int16_t extra = 0;  // the low 16 bits of the header words, as the game keeps them
    int16_t hotX = 0;
    int16_t hotY = 0;
    CheckedBuffer<uint32_t> pixels;  // 0xRRGGBB, width x height of them
};

// Reads the frames of a bank one after another as 0xRRGGBB pixels, and says where and why a
// damaged bank stops.
class SpriteDecoder {
public:
    // Reads the frame count from the start of the file; the file stays open for next().
    // matchPixelsLeft, when given, is what the match the bank is for may still decode (borrowed;
    // each decoded frame takes its pixels off it).
    explicit SpriteDecoder(FILE* file, int64_t* matchPixelsLeft = nullptr);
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
    bool readFrame(DecodedFrame* frame);
    bool readRows(int32_t height, int64_t buffer, int64_t needed);
    bool withinPixelLimits(int32_t width, int32_t height);

    FILE* file_;                        // borrowed
    int64_t* matchPixelsLeft_;          // borrowed, may be null
    CheckedBuffer<int32_t> words_;      // the current frame's row words, one row after another
    CheckedBuffer<int32_t> rowLength_;  // the current frame's word count of each row
    long left_;                         // bytes not read yet
    int64_t pixelsLeft_;                // what the bank may still decode to
    uint32_t declared_;
    uint32_t room_;
    uint32_t decoded_;
    const char* damage_;  // a static text
};
