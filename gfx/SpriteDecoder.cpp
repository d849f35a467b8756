// SpriteDecoder: reads ".spr" bank frames as 0xRRGGBB pixels and names the damage that ends a bank.
#include "gfx/SpriteDecoder.h"

namespace {

// Limits for damaged files. A side beyond 8192 or an area beyond 4 M pixels is no picture the
// game can show; they also keep a frame surface's pitch within SDL's 16-bit range.
const int32_t maxFrameSide = 8192;
const int64_t maxFramePixels = int64_t(1) << 22;
const long frameHeaderBytes = 24;

// Decodes one row's runs: a negative word skips that many transparent pixels, a word v >= 0 is
// followed by v colour words. Colour words past the right edge are never looked at, so they need
// not be present. False when the row's words end before the row is complete.
bool decodeRow(const int32_t* words, int32_t count, uint32_t* line, int64_t width) {
    int64_t x = 0;
    int32_t next = 0;
    while (x < width) {
        if (next >= count) return false;
        int32_t v = words[next++];
        if (v < 0) {
            int64_t end = x - int64_t(v);
            for (; x < end && x < width; x++) line[x] = spriteTransparent;
            x = end;
            continue;
        }
        int64_t end = x + v;
        for (; x < end && x < width; x++) {
            if (next >= count) return false;
            line[x] = static_cast<uint32_t>(words[next++]) & 0xFFFFFF;
        }
        x = end;
    }
    return true;
}

int16_t low16(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

}  // namespace

SpriteDecoder::SpriteDecoder(FILE* file, int64_t* matchPixelsLeft)
    : file_(file),
      matchPixelsLeft_(matchPixelsLeft),
      left_(0),
      pixelsLeft_(0),
      declared_(0),
      room_(0),
      decoded_(0),
      damage_(nullptr) {
    if (std::fseek(file, 0, SEEK_END) == 0) {
        long size = std::ftell(file);
        if (size > 0) left_ = size;
    }
    if (std::fseek(file, 0, SEEK_SET) != 0) left_ = 0;
    const int64_t described = spritePixelsPerByte * int64_t(left_);
    pixelsLeft_ = described < spriteBankMaxPixels ? described : spriteBankMaxPixels;
    int32_t count = 0;
    if (!readWords(&count, 1)) {
        damage_ = "the file ends before the frame count";
        return;
    }
    declared_ = static_cast<uint32_t>(count);
    uint32_t fit = static_cast<uint32_t>(left_ / frameHeaderBytes);
    room_ = declared_ < fit ? declared_ : fit;
}

// Reads little-endian words and counts the bytes left, so that no count taken from the file can
// make the decoder allocate more than the file holds.
bool SpriteDecoder::readWords(int32_t* words, long count) {
    if (count < 0 || count > left_ / 4) return false;
    if (count > 0 &&
        std::fread(words, 4, static_cast<size_t>(count), file_) != static_cast<size_t>(count))
        return false;
    left_ -= count * 4;
    for (long i = 0; i < count; i++) {
        const uint8_t* b = reinterpret_cast<const uint8_t*>(&words[i]);
        uint32_t value = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) |
                         (uint32_t(b[3]) << 24);
        words[i] = static_cast<int32_t>(value);
    }
    return true;
}

// Whether a frame of width x height still fits what the bank, and the match it is for, may
// decode to; names the damage when not. Nothing is allocated for a frame before this says yes.
bool SpriteDecoder::withinPixelLimits(int32_t width, int32_t height) {
    const int64_t pixels = int64_t(width) * height;
    if (pixels > pixelsLeft_) {
        damage_ = "the frames describe more pixels than a bank of its size may hold";
        return false;
    }
    if (matchPixelsLeft_ && pixels > *matchPixelsLeft_) {
        damage_ = "the match's pictures together describe more pixels than a match may hold";
        return false;
    }
    return true;
}

// Reads a frame's header and the words of its rows, one after another, with each row's count.
bool SpriteDecoder::readFrame(DecodedFrame* frame) {
    int32_t header[6];  // size value S, width, height, extra, hot spot x, hot spot y
    if (!readWords(header, 6)) {
        damage_ = "the file ends inside a frame header";
        return false;
    }
    int32_t size = header[0], width = header[1], height = header[2];
    if (width < 0 || height < 0 || size < 0) {
        damage_ = "a frame has a negative size";
        return false;
    }
    if (width > maxFrameSide || height > maxFrameSide || int64_t(width) * height > maxFramePixels) {
        damage_ = "a frame is too large";
        return false;
    }
    if (!withinPixelLimits(width, height)) return false;
    // Every row needs at least its word count, so the rows have to fit in what is left.
    if (height > left_ / 4) {
        damage_ = "the file ends inside a frame";
        return false;
    }
    // The working buffer of 2 x S bytes holds the header, 8 bytes per row and every row word.
    int64_t buffer = 2 * int64_t(size);
    int64_t needed = frameHeaderBytes + 8 * int64_t(height);
    if (needed > buffer) {
        damage_ = "a frame's size value is too small for its rows";
        return false;
    }
    if (!readRows(height, buffer, needed)) return false;
    frame->width = width;
    frame->height = height;
    frame->extra = low16(header[3]);
    frame->hotX = low16(header[4]);
    frame->hotY = low16(header[5]);
    return true;
}

// The rows' words, each row's count first; needed is what the frame takes of its buffer so far.
bool SpriteDecoder::readRows(int32_t height, int64_t buffer, int64_t needed) {
    words_.clear();
    if (!rowLength_.resize(static_cast<size_t>(height))) {
        damage_ = "there is no memory for a frame";
        return false;
    }
    for (int32_t row = 0; row < height; row++) {
        int32_t count = 0;
        if (!readWords(&count, 1) || count < 0 || count > left_ / 4) {
            damage_ = "the file ends inside a frame";
            return false;
        }
        needed += 4 * int64_t(count);
        if (needed > buffer) {
            damage_ = "a frame's size value is too small for its rows";
            return false;
        }
        size_t start = words_.size();
        rowLength_[row] = count;
        if (!words_.resize(start + static_cast<size_t>(count))) {
            damage_ = "there is no memory for a frame";
            return false;
        }
        if (!readWords(words_.data() + start, count)) {
            damage_ = "the file ends inside a frame";
            return false;
        }
    }
    return true;
}

bool SpriteDecoder::next(DecodedFrame* frame) {
    if (damage_ || decoded_ == declared_) return false;
    if (decoded_ == room_) {
        damage_ = "the file ends before the last frame";
        return false;
    }
    if (!readFrame(frame)) return false;
    // Every pixel of a complete row is written, so the buffer of the last frame is reused as is.
    const size_t pixels = static_cast<size_t>(frame->width) * static_cast<size_t>(frame->height);
    if (!frame->pixels.resize(pixels)) {
        damage_ = "there is no memory for a frame";
        return false;
    }
    size_t start = 0;
    for (int32_t row = 0; row < frame->height; row++) {
        uint32_t* line = frame->pixels.data() + static_cast<size_t>(row) * frame->width;
        if (!decodeRow(words_.data() + start, rowLength_[row], line, frame->width)) {
            damage_ = "a row of a frame ends too early";
            return false;
        }
        start += static_cast<size_t>(rowLength_[row]);
    }
    pixelsLeft_ -= static_cast<int64_t>(pixels);
    if (matchPixelsLeft_) *matchPixelsLeft_ -= static_cast<int64_t>(pixels);
    decoded_++;
    return true;
}
