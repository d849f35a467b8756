// CUIScrollBar: a vertical range whose value is a list's selected row, with a draggable thumb.
#pragma once

#include "gfx/Vrek_RegionSaver.h"
#include "ui/CUIVRange.h"

class CUIScrollBar : public CUIVRange {
public:
    // Range [0, rows - 1], value 0, top 0.
    CUIScrollBar(int x, int y, int w, int h, UiStyle* style, int rows, int pageSize, int arrowSize);

    bool bodyEvent(unsigned message, UiParam param1, UiParam param2, SDL_Surface* surface) override;
    void increment() override;  // scrolls down by one row
    void decrement() override;  // scrolls up by one row

    // The last row that can be the first one shown: max - pageSize + 1, never below min.
    int lastTop() const;

    int thumbLen;            // thumb length in pixels; -1 when there is no thumb
    int thumbPos;            // thumb offset from the top of the track
    int trackLen;            // h - 2 * arrowSize
    int pageSize;            // rows the list shows at once
    int range;               // max - min
    int top;                 // first row shown
    int dragOffset;          // pointer offset from the thumb's top while dragging; -1 otherwise
    bool hot;                // the pointer is over the list: highlight bevel on the thumb
    Vrek_RegionSaver track;  // background of the track

private:
    void measure();
    void redraw(SDL_Surface* surface);
    bool press(int py, SDL_Surface* surface);
    bool dragTo(int py, SDL_Surface* surface);
};
