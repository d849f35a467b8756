// CUIImageCycler: a button whose value is the frame it shows, advanced by a click or Return.
#include "ui/CUIImageCycler.h"

#include "gfx/Vrek_Sprite.h"
#include "ui/ButtonLook.h"
#include "ui/ImageFace.h"

namespace {

// The next frame index among the first `count`, wrapping; a bank without frames keeps the index
// where it is.
int nextIndex(const Vrek_Sprite* bank, int count, int index) {
    if (bank == nullptr || bank->frameCount == 0) return index;
    int next = (index + 1) % count;
    if (next < 0) next += count;
    return next;
}

}  // namespace

CUIImageCycler::CUIImageCycler(int x, int y, int w, int h, UiStyle* style, Vrek_Sprite* bank,
                               bool zoomed)
    : CUIWidget(x, y, w, h, style), bank(bank), index(0), choices(0), zoomed(zoomed) {}

int CUIImageCycler::choiceCount() const {
    const int frames = bank ? static_cast<int>(bank->frameCount) : 0;
    const int count = choices > 0 && choices < frames ? choices : frames;
    return count > 0 ? count : 1;
}

bool CUIImageCycler::handleEvent(unsigned message, UiParam param1, UiParam param2,
                                 SDL_Surface* surface) {
    switch (message) {
        case UI_MSG_PAINT:
            CUIWidget::handleEvent(UI_MSG_PAINT, 0, 0, surface);
            fillFace(surface, x, y, w, h);
            // The bevel never touches the inside, so the face can be saved before it.
            saveRegion(face, surface, x + 1, y + 1, w - 2, h - 2);
            drawBevel(surface, bevelNormal, x, y, w, h);
            return handleEvent(UI_MSG_REDRAW, 0, 0, surface);
        case UI_MSG_REDRAW:
            face.restore(surface);
            drawImageFace(*this, bank, index, zoomed, surface);
            return true;
        case UI_MSG_MOUSE_DOWN:
            index = nextIndex(bank, choiceCount(), index);
            buttonBevelEvent(*this, message, param1, param2, surface);
            return handleEvent(UI_MSG_REDRAW, 0, 0, surface);
        case UI_MSG_KEY:
            // Return steps the value instead of activating the cycler.
            if (param1 != SDLK_RETURN) return false;
            index = nextIndex(bank, choiceCount(), index);
            return handleEvent(UI_MSG_REDRAW, 0, 0, surface);
        default:
            if (buttonBevelEvent(*this, message, param1, param2, surface)) return true;
            return CUIWidget::handleEvent(message, param1, param2, surface);
    }
}
