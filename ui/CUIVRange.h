// CUIVRange: the abstract vertical range: a value between two arrows, Up and Down keys.
#pragma once

#include "ui/CUIWidget.h"

class CUIArrowButton;

class CUIVRange : public CUIWidget {
public:
    // A value outside [min, max] starts at min.
    CUIVRange(int x, int y, int w, int h, UiStyle* style, int min, int max, int value,
              int arrowSize);
    ~CUIVRange() override;

    // Slot 1: the arrows, the arrow keys and the routing of everything else to the body.
    bool handleEvent(unsigned message, UiParam param1, UiParam param2,
                     SDL_Surface* surface) override;
    // Slot 2: the concrete class's body between the arrows.
    virtual bool bodyEvent(unsigned message, UiParam param1, UiParam param2,
                           SDL_Surface* surface) = 0;
    // Slots 3 and 4: one step up or down, wrapping when wrap is set.
    virtual void increment();
    virtual void decrement();

    // Sets both ends; when max >= min the value becomes min.
    void setRange(int newMin, int newMax);

    int min;
    int max;  // may be below min: an empty range
    int value;
    int arrowSize;             // height of each arrow button
    bool wrap;                 // stepping past one end jumps to the other
    CUIArrowButton* decArrow;  // owned: the top arrow
    CUIArrowButton* incArrow;  // owned: the bottom arrow
};
