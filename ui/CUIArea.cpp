// CUIArea: a focusable rectangle with no look of its own; its owner draws into it.
#include "ui/CUIArea.h"

CUIArea::CUIArea(int x, int y, int w, int h, UiStyle* style) : CUIWidget(x, y, w, h, style) {}

bool CUIArea::handleEvent(unsigned message, UiParam param1, UiParam param2, SDL_Surface* surface) {
    return CUIWidget::handleEvent(message, param1, param2, surface);
}
