// SpriteBankReader: decodes ".spr" bank files back into frames of 0xRRGGBB pixels.
#include "tools/SpriteBankReader.h"

#include <cstdio>

namespace {

class WordCursor {
public:
    explicit WordCursor(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    bool next(int32_t* value) {
        if (bytes_.size() - offset_ < 4) return false;
        uint32_t v = 0;
        for (int i = 0; i < 4; i++) v |= uint32_t(bytes_[offset_ + i]) << (8 * i);
        offset_ += 4;
        *value = static_cast<int32_t>(v);
        return true;
    }
    size_t wordsLeft() const { return (bytes_.size() - offset_) / 4; }

private:
    const std::vector<uint8_t>& bytes_;
    size_t offset_ = 0;
};

bool decodeRow(WordCursor& in, BankFrame& frame, int row) {
    int32_t count;
    if (!in.next(&count) || count < 0 || static_cast<size_t>(count) > in.wordsLeft()) return false;
    uint32_t* line = &frame.pixels[static_cast<size_t>(row) * frame.width];
    int x = 0;
    int32_t used = 0;
    while (used < count) {
        int32_t run = 0;
        in.next(&run);
        used++;
        if (x >= frame.width) continue;  // words after the row is full are skipped
        if (run < 0) {
            // Transparent run: the pixels already hold magenta. -run cannot overflow past INT_MIN
            // because it is only compared.
            x = (run < -(frame.width - x)) ? frame.width : x - run;
            continue;
        }
        if (run > count - used) return false;
        for (int32_t i = 0; i < run; i++) {
            int32_t colour = 0;
            in.next(&colour);
            used++;
            if (x < frame.width) line[x++] = static_cast<uint32_t>(colour) & 0xFFFFFF;
        }
    }
    return true;
}

}  // namespace

bool decodeSpriteBank(const std::vector<uint8_t>& bytes, std::vector<BankFrame>* frames,
                      std::string* error) {
    WordCursor in(bytes);
    int32_t count;
    if (!in.next(&count) || count < 0 || static_cast<uint32_t>(count) > bankMaxFrames) {
        if (error) *error = "bad frame count";
        return false;
    }
    std::vector<BankFrame> decoded;
    size_t totalPixels = 0;
    for (int32_t f = 0; f < count; f++) {
        int32_t header[6];
        for (int32_t& word : header) {
            if (!in.next(&word)) {
                if (error) *error = "frame " + std::to_string(f) + ": file ends in the header";
                return false;
            }
        }
        BankFrame frame;
        frame.width = header[1];
        frame.height = header[2];
        frame.extra = static_cast<int16_t>(header[3]);
        frame.hotX = static_cast<int16_t>(header[4]);
        frame.hotY = static_cast<int16_t>(header[5]);
        // Every row costs at least one word, so a height beyond the words left is damage too.
        if (frame.width < 0 || frame.height < 0 || frame.width > bankMaxSide ||
            frame.height > bankMaxSide || static_cast<size_t>(frame.height) > in.wordsLeft()) {
            if (error) *error = "frame " + std::to_string(f) + ": bad size";
            return false;
        }
        totalPixels += static_cast<size_t>(frame.width) * frame.height;
        if (totalPixels > bankMaxPixels) {
            if (error) *error = "bank too large";
            return false;
        }
        frame.pixels.assign(static_cast<size_t>(frame.width) * frame.height, bankTransparent);
        for (int row = 0; row < frame.height; row++) {
            if (!decodeRow(in, frame, row)) {
                if (error)
                    *error = "frame " + std::to_string(f) + ": damaged row " + std::to_string(row);
                return false;
            }
        }
        decoded.push_back(std::move(frame));
    }
    *frames = std::move(decoded);
    return true;
}

bool readSpriteBank(const std::string& path, std::vector<BankFrame>* frames, std::string* error) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (bytes.size() > (1u << 30)) break;
    }
    std::fclose(file);
    return decodeSpriteBank(bytes, frames, error);
}
