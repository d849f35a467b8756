// SpriteBankReader: reads ".spr" bank files back into frames of 0xRRGGBB pixels, as the game does.
#include "tools/SpriteBankReader.h"

#include <cstdio>
#include <utility>

#include "gfx/SpriteDecoder.h"

namespace {

bool decodeFile(FILE* file, BankContents* contents, bool keepPixels) {
    SpriteDecoder decoder(file);
    BankContents read;
    read.declared = decoder.declaredCount();
    DecodedFrame decoded;
    while (decoder.next(&decoded)) {
        BankFrame frame;
        frame.width = decoded.width;
        frame.height = decoded.height;
        frame.extra = decoded.extra;
        frame.hotX = decoded.hotX;
        frame.hotY = decoded.hotY;
        // The decoder holds a bank to what the game may decode, so this copy is bounded too.
        if (keepPixels)
            frame.pixels.assign(decoded.pixels.data(), decoded.pixels.data() + decoded.pixels.size());
        read.frames.push_back(std::move(frame));
    }
    if (decoder.damage()) read.damage = decoder.damage();
    *contents = std::move(read);
    return true;
}

}  // namespace

bool readBankAsGame(const std::string& path, BankContents* contents, std::string* error,
                    bool keepPixels) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    bool ok = decodeFile(file, contents, keepPixels);
    std::fclose(file);
    return ok;
}

bool decodeBankAsGame(const std::vector<uint8_t>& bytes, BankContents* contents,
                      std::string* error) {
    // An empty buffer cannot back a stream; a one-byte stream reads as an empty file does, too
    // short for the frame count.
    static uint8_t none = 0;
    FILE* file = bytes.empty() ? fmemopen(&none, 1, "rb")
                               : fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb");
    if (!file) {
        if (error) *error = "cannot read the bank from memory";
        return false;
    }
    bool ok = decodeFile(file, contents, true);
    std::fclose(file);
    return ok;
}

std::string describeDamage(const BankContents& contents) {
    return std::to_string(contents.frames.size()) + " of " + std::to_string(contents.declared) +
           " frames kept, then " + contents.damage;
}

namespace {

bool intact(bool read, BankContents& contents, std::vector<BankFrame>* frames, std::string* error) {
    if (!read) return false;
    if (!contents.damage.empty()) {
        if (error) *error = "damaged bank: " + describeDamage(contents);
        return false;
    }
    *frames = std::move(contents.frames);
    return true;
}

}  // namespace

bool decodeSpriteBank(const std::vector<uint8_t>& bytes, std::vector<BankFrame>* frames,
                      std::string* error) {
    BankContents contents;
    // intact takes contents by reference, so it sees what the read stored whichever argument is
    // evaluated first; a by-value parameter could be copied before the read.
    return intact(decodeBankAsGame(bytes, &contents, error), contents, frames, error);
}

bool readSpriteBank(const std::string& path, std::vector<BankFrame>* frames, std::string* error) {
    BankContents contents;
    return intact(readBankAsGame(path, &contents, error), contents, frames, error);
}
