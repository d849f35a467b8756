// CUIButton: a push button with a text caption.
#include "ui/CUIButton.h"

#include "gfx/text.h"
#include "ui/ButtonLook.h"

CUIButton::CUIButton(int x, int y, int w, int h, UiStyle* style, Vrek_Sprite* font,
                     const char* text, bool centred)
    : CUIWidget(x, y, w, h, style), font(font), text(nullptr), textX(2), centred(centred) {
    setText(text);
}

void CUIButton::setText(const char* newText) {
    text = newText;
    if (!centred) {
        textX = 2;
        return;
    }
    const int width = (font != nullptr && text != nullptr) ? textWidth(font, text) : 0;
    // An arithmetic shift: a caption wider than the button starts left of it.
    textX = (w - width) >> 1;
}

bool CUIButton::handleEvent(unsigned message, UiParam param1, UiParam param2,
                            SDL_Surface* surface) {
    if (message == UI_MSG_PAINT) {
        paintButtonFace(*this, surface);
        if (font != nullptr && text != nullptr) drawText(surface, font, x + textX, y + 2, text);
        return true;
    }
    if (buttonBevelEvent(*this, message, param1, param2, surface)) return true;
    return CUIWidget::handleEvent(message, param1, param2, surface);
}
