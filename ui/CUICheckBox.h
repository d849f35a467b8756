// CUICheckBox: a 20 x 20 box that toggles between red (off) and green (on).
#pragma once

#include "ui/CUIWidget.h"

class Vrek_Sprite;

class CUICheckBox : public CUIWidget {
public:
    CUICheckBox(int x, int y, int w, int h, UiStyle* style, Vrek_Sprite* font, const char* label);

    bool handleEvent(unsigned message, UiParam param1, UiParam param2,
                     SDL_Surface* surface) override;

    bool ticked;        // the box's value, read and set by the owner
    Vrek_Sprite* font;  // borrowed: font of the label
    const char* label;  // borrowed: drawn right of the box; null or empty shows nothing
};
