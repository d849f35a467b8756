// LanGameButton: a row of the Online screen's list of games on the network, greyed out for a
// game of another version.
#pragma once

#include "ui/CUIButton.h"

class LanGameButton : public CUIButton {
public:
    LanGameButton(int x, int y, int w, int h, UiStyle* style, Vrek_Sprite* font);

    // The button's look, then for a greyed row a dark veil over its caption.
    bool handleEvent(unsigned message, UiParam param1, UiParam param2,
                     SDL_Surface* surface) override;

    bool greyed;  // the game speaks another online protocol version: it cannot be joined
};
