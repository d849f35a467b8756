// CUIHRange: the abstract horizontal range: a value between two arrows, Left and Right keys.
#pragma once

#include "ui/CUIWidget.h"

class CUIArrowButton;

class CUIHRange : public CUIWidget {
public:
    // arrowSize is h unless given. A value outside [min, max] starts at min.
    CUIHRange(int x, int y, int w, int h, UiStyle* style, int min, int max, int value);
    CUIHRange(int x, int y, int w, int h, UiStyle* style, int min, int max, int value,
              int arrowSize);
    ~CUIHRange() override;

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
    int arrowSize;             // width of each arrow button
    bool wrap;                 // stepping past one end jumps to the other
    CUIArrowButton* decArrow;  // owned: the left arrow
    CUIArrowButton* incArrow;  // owned: the right arrow
};
