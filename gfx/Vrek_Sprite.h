// Vrek_Sprite: a sprite bank, the frames of one ".spr" file decoded into display-format surfaces.
#pragma once

#include <cstdint>

#include <SDL.h>

// One frame of a bank: a picture with its hot spot.
struct SpriteFrame {
    int16_t extra;         // kept from the frame header, used by no operation
    int16_t hotX;          // column that lands on the x given to a draw
    int16_t hotY;          // row that lands on the y given to a draw
    SDL_Surface* surface;  // owned by the bank; its w and h are the frame's size
};

class Vrek_Sprite {
public:
    Vrek_Sprite();
    ~Vrek_Sprite();
    Vrek_Sprite(const Vrek_Sprite&) = delete;
    Vrek_Sprite& operator=(const Vrek_Sprite&) = delete;

    // Reads a bank file; false only when it cannot be opened. A damaged file keeps the frames
    // decoded before the damage. Loading into a bank that holds frames replaces them.
    // matchPixelsLeft, when given, is what the match the bank is for may still decode (borrowed;
    // the kept frames take their pixels off it); a frame beyond it is damage like any other.
    bool load(const char* fileName, const SDL_PixelFormat* format,
              int64_t* matchPixelsLeft = nullptr);
    bool drawFrame(SDL_Surface* dest, int x, int y, unsigned frame);
    bool drawFramePart(SDL_Surface* dest, int x, int y, int w, int h, unsigned frame);
    // Copies the w x h part at (sx, sy) of a frame to (x, y) of dest, the hot spot playing no part,
    // as drawFrame draws (per-surface alpha off, colour key in force): a tile of a larger picture.
    bool drawFrameArea(SDL_Surface* dest, int x, int y, int sx, int sy, int w, int h,
                       unsigned frame);
    bool drawFrameAlpha(SDL_Surface* dest, int x, int y, unsigned frame, int alpha);
    void release();

    SpriteFrame* frames;  // owned; frameCount records in file order
    uint32_t frameCount;
};
