// TestBank: sprite bank files for tests, written with the project's bank encoder.
#include "tests/support/TestBank.h"

// Builds sprite bank input for tests, either as BankFrame pictures that writeTestBank passes to
// the encoder or as raw words that bankBytes turns into bytes. The font builders take their glyphs
// from solidFrame and then clear a column for the spacing.
bool writeTestBank(const std::string& path, const std::vector<BankFrame>& frames) {
    return writeSpriteBank(path, frames);
}

void appendWords(std::vector<uint8_t>* bytes, const std::vector<int32_t>& words) {
    for (int32_t word : words) {
        // Unsigned shifts keep the byte split well defined for negative words: -2 becomes FE FF FF
        // FF.
        uint32_t v = static_cast<uint32_t>(word);
        for (int i = 0; i < 4; i++) bytes->push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

std::vector<uint8_t> bankBytes(const std::vector<int32_t>& words) {
    std::vector<uint8_t> bytes;
    appendWords(&bytes, words);
    return bytes;
}

BankFrame solidFrame(int width, int height, uint32_t colour, int hotX, int hotY) {
    BankFrame frame;
    frame.width = width;
    frame.height = height;
    frame.hotX = hotX;
    frame.hotY = hotY;
    // A negative size counts as 0 here, since the cast to size_t would turn it into a huge count.
    // The frame itself keeps the size it was given.
    frame.pixels.assign(static_cast<size_t>(width > 0 ? width : 0) * (height > 0 ? height : 0),
                        colour);
    return frame;
}

BankFrame frameFromRows(const std::vector<std::vector<uint32_t>>& rows, int hotX, int hotY) {
    BankFrame frame;
    frame.height = static_cast<int>(rows.size());
    frame.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    frame.hotX = hotX;
    frame.hotY = hotY;
    for (const std::vector<uint32_t>& row : rows) {
        frame.pixels.insert(frame.pixels.end(), row.begin(), row.end());
        // Short rows are padded with transparency so the frame stays rectangular.
        for (size_t i = row.size(); i < static_cast<size_t>(frame.width); i++)
            frame.pixels.push_back(bankTransparent);
    }
    return frame;
}

std::vector<BankFrame> fontFrames(const std::function<int(int code)>& widthOf, int height,
                                  uint32_t colour) {
    std::vector<BankFrame> frames;
    // The frame index is the code minus 32, so 'A' (65) is frame 33.
    for (int code = 32; code < 128; code++) {
        int width = widthOf(code);
        BankFrame glyph = solidFrame(width, height, code == 32 ? bankTransparent : colour);
        // Clears the last pixel of each row: at width 5, row 2 clears index 14. A glyph without
        // width has no such pixel, hence the test on width.
        for (int row = 0; row < height && width > 0; row++)
            glyph.pixels[static_cast<size_t>(row) * width + width - 1] = bankTransparent;
        frames.push_back(glyph);
    }
    return frames;
}

std::vector<BankFrame> monospaceFontFrames(int glyphWidth, int height, uint32_t colour) {
    return fontFrames([glyphWidth](int) { return glyphWidth; }, height, colour);
}
