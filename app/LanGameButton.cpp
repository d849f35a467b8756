// LanGameButton: a list row that can be greyed out.
#include "app/LanGameButton.h"

#include "gfx/draw.h"

LanGameButton::LanGameButton(int x, int y, int w, int h, UiStyle* style, Vrek_Sprite* font)
    : CUIButton(x, y, w, h, style, font, "", false), greyed(false) {}

bool LanGameButton::handleEvent(unsigned message, UiParam param1, UiParam param2,
                                SDL_Surface* surface) {
    const bool handled = CUIButton::handleEvent(message, param1, param2, surface);
    // Grey, with a little of the caption showing through; the bevel stays as it is.
    if (message == UI_MSG_PAINT && greyed)
        fillRectBlend(surface, x + 2, y + 2, w - 4, h - 4, SDL_Color{96, 96, 96, 110});
    return handled;
}
