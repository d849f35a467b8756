// CUIImageCycler: a button that steps through the frames of a sprite bank on each click or Return.
#pragma once

#include "gfx/Vrek_RegionSaver.h"
#include "ui/CUIWidget.h"

class Vrek_Sprite;

class CUIImageCycler : public CUIWidget {
public:
    CUIImageCycler(int x, int y, int w, int h, UiStyle* style, Vrek_Sprite* bank, bool zoomed);

    bool handleEvent(unsigned message, UiParam param1, UiParam param2,
                     SDL_Surface* surface) override;
    // The number of values a click steps through (at least 1).
    int choiceCount() const;

    Vrek_RegionSaver face;  // background of the inside, for redrawing the picture
    Vrek_Sprite* bank;      // borrowed: the frames cycled through
    int index;              // the frame shown: the cycler's value, read and set by the owner
    int choices;            // the first frames a click steps through; 0: every frame
    bool zoomed;            // drawn at double size
};
