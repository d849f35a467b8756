// SpriteBankWriter: encodes frames of 0xRRGGBB pixels into the ".spr" bank format.
#include "tools/SpriteBankWriter.h"

#include <cstdio>

namespace {

void putWord(std::vector<uint8_t>& out, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; i++) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The words of one row: a negative word skips that many transparent pixels, a positive one is
// followed by that many colour words.
std::vector<int32_t> encodeRow(const BankFrame& frame, int row) {
    std::vector<int32_t> words;
    int x = 0;
    while (x < frame.width) {
        const uint32_t* line = &frame.pixels[static_cast<size_t>(row) * frame.width];
        int start = x;
        bool transparent = (line[x] & 0xFFFFFF) == bankTransparent;
        while (x < frame.width && ((line[x] & 0xFFFFFF) == bankTransparent) == transparent) x++;
        if (transparent) {
            words.push_back(-(x - start));
        } else {
            words.push_back(x - start);
            for (int i = start; i < x; i++)
                words.push_back(static_cast<int32_t>(line[i] & 0xFFFFFF));
        }
    }
    return words;
}

}  // namespace

std::vector<uint8_t> encodeSpriteBank(const std::vector<BankFrame>& frames) {
    std::vector<uint8_t> out;
    putWord(out, static_cast<int32_t>(frames.size()));
    for (const BankFrame& frame : frames) {
        std::vector<std::vector<int32_t>> rows;
        size_t words = 0;
        for (int row = 0; row < frame.height; row++) {
            rows.push_back(encodeRow(frame, row));
            words += rows.back().size();
        }
        // The size value is the record's own length, which always covers the loader's buffer.
        int32_t size = static_cast<int32_t>(24 + 4 * frame.height + 4 * words);
        putWord(out, size);
        putWord(out, frame.width);
        putWord(out, frame.height);
        putWord(out, frame.extra);
        putWord(out, frame.hotX);
        putWord(out, frame.hotY);
        for (const std::vector<int32_t>& row : rows) {
            putWord(out, static_cast<int32_t>(row.size()));
            for (int32_t w : row) putWord(out, w);
        }
    }
    return out;
}

bool writeSpriteBank(const std::string& path, const std::vector<BankFrame>& frames) {
    std::vector<uint8_t> bytes = encodeSpriteBank(frames);
    std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written = (std::fclose(file) == 0) && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
