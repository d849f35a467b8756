// CUISlider: a horizontal range shown as a translucent bar whose right end can be dragged.
#pragma once

#include "gfx/Vrek_RegionSaver.h"
#include "ui/CUIHRange.h"

class CUISlider : public CUIHRange {
public:
    // arrowSize h, value min.
    CUISlider(int x, int y, int w, int h, UiStyle* style, int min, int max);

    bool bodyEvent(unsigned message, UiParam param1, UiParam param2, SDL_Surface* surface) override;
    void increment() override;  // no wrap
    void decrement() override;  // no wrap

    int trackLen;            // w - 2 * arrowSize: the track between the arrows
    int barLen;              // length of the bar for the current value
    bool dragging;           // the bar's end is being dragged
    bool hot;                // the pointer is over the widget: highlight bevel on the bar
    Vrek_RegionSaver track;  // background of the track

private:
    void redraw(SDL_Surface* surface);
    void dragTo(int px, SDL_Surface* surface);
};
