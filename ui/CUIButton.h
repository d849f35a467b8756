// CUIButton: a push button with a one-line text caption.
#pragma once

#include "ui/CUIWidget.h"

class Vrek_Sprite;

class CUIButton : public CUIWidget {
public:
    CUIButton(int x, int y, int w, int h, UiStyle* style, Vrek_Sprite* font, const char* text,
              bool centred);

    bool handleEvent(unsigned message, UiParam param1, UiParam param2,
                     SDL_Surface* surface) override;
    // Shows another caption (kept by pointer, not copied) and recomputes textX; no redraw.
    void setText(const char* newText);

    Vrek_Sprite* font;  // borrowed
    const char* text;   // borrowed: must outlive the button's use of it; null shows nothing
    int textX;          // caption offset from the left edge; negative when centred and too wide
    bool centred;
};
