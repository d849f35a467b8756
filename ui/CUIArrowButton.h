// CUIArrowButton: a small button with a filled triangular arrow, used by ranges and scroll bars.
#pragma once

#include "ui/CUIWidget.h"

// Arrow directions; any other value draws no arrow.
constexpr int arrowRight = 1;
constexpr int arrowUp = 2;
constexpr int arrowLeft = 3;
constexpr int arrowDown = 4;

class CUIArrowButton : public CUIWidget {
public:
    CUIArrowButton(int x, int y, int w, int h, UiStyle* style, int direction);

    bool handleEvent(unsigned message, UiParam param1, UiParam param2,
                     SDL_Surface* surface) override;

    int direction;  // 1 right, 2 up, 3 left, 4 down

private:
    void drawArrow(SDL_Surface* surface) const;
};
