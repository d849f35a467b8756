// CUIImageButton: a push button showing one frame of a sprite bank, plain or doubled.
#include "ui/CUIImageButton.h"

#include "gfx/Vrek_Sprite.h"
#include "gfx/draw.h"
#include "ui/ButtonLook.h"
#include "ui/ImageFace.h"

// Paints the shared button face with one frame of a sprite bank over it. Messages other than paint
// are offered to the shared bevel code first, and CUIWidget gets those it does not take.
CUIImageButton::CUIImageButton(int x, int y, int w, int h, UiStyle* style, Vrek_Sprite* bank,
                               int frame, bool zoomed)
    : CUIWidget(x, y, w, h, style), bank(bank), frame(frame), zoomed(zoomed) {}

bool CUIImageButton::handleEvent(unsigned message, UiParam param1, UiParam param2,
                                 SDL_Surface* surface) {
    if (message == UI_MSG_PAINT) {
        paintButtonFace(*this, surface);
        // Drawn after the face, whose fill would otherwise go over the picture.
        drawImageFace(*this, bank, frame, zoomed, surface);
        return true;
    }
    if (buttonBevelEvent(*this, message, param1, param2, surface)) return true;
    return CUIWidget::handleEvent(message, param1, param2, surface);
}
