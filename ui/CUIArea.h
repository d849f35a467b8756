// CUIArea: an empty focusable rectangle that its owner draws into.
#pragma once

#include "ui/CUIWidget.h"

class CUIArea : public CUIWidget {
public:
    CUIArea(int x, int y, int w, int h, UiStyle* style);

    bool handleEvent(unsigned message, UiParam param1, UiParam param2,
                     SDL_Surface* surface) override;
};
