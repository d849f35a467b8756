// CUITextEntry: a one-line text field of at most 255 characters, editable or read-only.
#pragma once

#include <cstdint>

#include "gfx/Vrek_RegionSaver.h"
#include "ui/CUIWidget.h"

class Vrek_Sprite;

constexpr int textEntryCapacity = 255;  // characters a text entry holds, without the zero

class CUITextEntry : public CUIWidget {
public:
    CUITextEntry(int x, int y, int w, int h, UiStyle* style, Vrek_Sprite* font, const char* text,
                 bool readOnly);

    bool handleEvent(unsigned message, UiParam param1, UiParam param2,
                     SDL_Surface* surface) override;
    // Copies the text (its first 255 characters; null gives the empty text), puts the cursor at
    // its end; no redraw.
    void setText(const char* text);

    char buffer[textEntryCapacity + 1];  // the text, zero-terminated
    bool readOnly;                       // a display: no typing, no cursor
    Vrek_RegionSaver face;               // background of the inside of the field
    Vrek_Sprite* font;                   // borrowed
    uint8_t cursor;                      // insertion position, 0 to length
    uint8_t length;                      // characters in buffer

private:
    void redraw(SDL_Surface* surface);
    bool handleKey(int symbol, SDL_Surface* surface);
    bool handleChar(int code, SDL_Surface* surface);
};
