// CUIImageButton: a push button showing one frame of a sprite bank.
#pragma once

#include "ui/CUIWidget.h"

class Vrek_Sprite;

class CUIImageButton : public CUIWidget {
public:
    CUIImageButton(int x, int y, int w, int h, UiStyle* style, Vrek_Sprite* bank, int frame,
                   bool zoomed);

    bool handleEvent(unsigned message, UiParam param1, UiParam param2,
                     SDL_Surface* surface) override;

    Vrek_Sprite* bank;  // borrowed
    int frame;          // the frame shown
    bool zoomed;        // drawn at double size
};
