// CUISkinSpinner: steps through the snake sprite banks, showing a small snake between the arrows.
#pragma once

#include "gfx/Vrek_RegionSaver.h"
#include "ui/CUIHRange.h"

class List;

class CUISkinSpinner : public CUIHRange {
public:
    // Range [0, number of banks - 1], value 0, wrapping. A null list counts as empty.
    CUISkinSpinner(int x, int y, int w, int h, UiStyle* style, List* banks, int arrowSize);

    bool bodyEvent(unsigned message, UiParam param1, UiParam param2, SDL_Surface* surface) override;

    Vrek_RegionSaver preview;  // background of the space between the arrows
    int trackLen;              // w - 2 * arrowSize
    List* banks;               // borrowed: Vrek_Sprite pointers, indexed by value

private:
    void redraw(SDL_Surface* surface);
};
