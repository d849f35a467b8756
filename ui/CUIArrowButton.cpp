// CUIArrowButton: a push button with a filled isosceles triangle drawn in one-pixel lines.
#include "ui/CUIArrowButton.h"

#include "gfx/draw.h"
#include "ui/ButtonLook.h"

namespace {

// Halving that rounds toward minus infinity, the arithmetic shift the arrow layout relies on.
int half(int value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

}  // namespace

CUIArrowButton::CUIArrowButton(int x, int y, int w, int h, UiStyle* style, int direction)
    : CUIWidget(x, y, w, h, style), direction(direction) {}

bool CUIArrowButton::handleEvent(unsigned message, UiParam param1, UiParam param2,
                                 SDL_Surface* surface) {
    if (message == UI_MSG_PAINT) {
        paintButtonFace(*this, surface);
        drawArrow(surface);
        return true;
    }
    if (buttonBevelEvent(*this, message, param1, param2, surface)) return true;
    return CUIWidget::handleEvent(message, param1, param2, surface);
}

void CUIArrowButton::drawArrow(SDL_Surface* surface) const {
    if (style == nullptr) return;
    const SDL_Color colour = style->colour1;
    if (direction == arrowRight || direction == arrowLeft) {
        // Columns of 1, 3, 5 ... pixels centred on the middle row; 4 pixels of margin each side.
        int n = half(h - 8) + 1;
        if (w - 8 < n) n = w - 8;
        const int cy = y + half(h);
        const int x0 = x + half(w - n);
        for (int i = 0; i < n; ++i) {
            const int column = direction == arrowRight ? x0 + n - 1 - i : x0 + i;
            drawVLine(surface, column, cy - i, 2 * i + 1, colour);
        }
    } else if (direction == arrowUp || direction == arrowDown) {
        int n = half(w - 8) + 1;
        if (h - 8 < n) n = h - 8;
        const int cx = x + half(w);
        const int y0 = y + half(h - n);
        for (int i = 0; i < n; ++i) {
            const int row = direction == arrowUp ? y0 + i : y0 + n - 1 - i;
            drawHLine(surface, cx - i, row, 2 * i + 1, colour);
        }
    }
}
