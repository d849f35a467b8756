// Fuzz target: the sprite bank loader fed arbitrary file contents, then every frame drawn; the
// bank tool's reader must keep the same frames, and a match's pixel limit must hold.
#include <SDL.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "gfx/Vrek_Sprite.h"
#include "gfx/text.h"
#include "tools/SpriteBankReader.h"

namespace {

// Banks are loaded by file name, so each input goes through a file of this process's own.
const std::string& bankPath() {
    static const std::string path = "/tmp/tavrin-sprite-fuzz-" + std::to_string(getpid()) + ".spr";
    return path;
}

// The game's display format: 16 bits, 5-6-5. No SDL_Init is needed for software surfaces.
SDL_Surface* screen() {
    static SDL_Surface* surface =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 64, 48, 16, 0xF800, 0x07E0, 0x001F, 0);
    return surface;
}

bool writeBank(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(bankPath().c_str(), "wb");
    if (!file) return false;
    bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SDL_Surface* display = screen();
    if (!display || !writeBank(data, size)) return 0;
    Vrek_Sprite bank;
    bank.load(bankPath().c_str(), display->format);
    // Within a match's limit (here one the input's first byte picks) the bank keeps some of the
    // same frames, and the limit is never overdrawn.
    int64_t matchLeft = size > 0 ? int64_t(data[0]) * 64 : 0;
    Vrek_Sprite shared;
    shared.load(bankPath().c_str(), display->format, &matchLeft);
    if (matchLeft < 0 || shared.frameCount > bank.frameCount) __builtin_trap();
    for (uint32_t i = 0; i < shared.frameCount; i++)
        if (shared.frames[i].surface->w != bank.frames[i].surface->w ||
            shared.frames[i].surface->h != bank.frames[i].surface->h)
            __builtin_trap();
    // Removed at once: libFuzzer may end the process without running exit handlers.
    std::remove(bankPath().c_str());
    // The bank tool keeps exactly the frames the game keeps, of the same sizes.
    BankContents contents;
    if (!decodeBankAsGame(std::vector<uint8_t>(data, data + size), &contents, nullptr) ||
        contents.frames.size() != bank.frameCount)
        __builtin_trap();
    for (uint32_t i = 0; i < bank.frameCount; i++)
        if (contents.frames[i].width != bank.frames[i].surface->w ||
            contents.frames[i].height != bank.frames[i].surface->h)
            __builtin_trap();
    for (uint32_t i = 0; i < bank.frameCount; i++) {
        bank.drawFrame(display, 32, 24, i);
        bank.drawFramePart(display, 3, 5, 7, 2, i);
        bank.drawFrameAlpha(display, -4, 40, i, 128);
        // Source areas taken from the frame's own header values, so that the fuzzer reaches
        // negative, overhanging and empty pieces of a frame.
        const SpriteFrame& frame = bank.frames[i];
        bank.drawFrameArea(display, frame.hotX, frame.hotY, frame.extra, frame.hotX, 8, 8, i);
        bank.drawFrameArea(display, 60, 44, 0, 0, 8, 8, i);
    }
    // A bank is also a font: measuring and drawing walk the glyph frames.
    const char text[] = " AZaz~\x7F\x80\xFF\x01";
    drawText(display, &bank, 1, 1, text);
    drawTextCentred(display, &bank, 0, 30, 64, text);
    textWidth(&bank, text);
    return 0;
}
