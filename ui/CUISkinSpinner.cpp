// CUISkinSpinner: chooses a snake bank, previewed as a small snake between the arrows.
#include "ui/CUISkinSpinner.h"

#include "gfx/List.h"
#include "gfx/Vrek_Sprite.h"

namespace {

// The preview is the match panel's snake: a head, four straight segments and a tail.
constexpr unsigned headFrame = 14;
constexpr unsigned bodyFrame = 2;
constexpr unsigned tailFrame = 18;

// A null or empty list gives 0, which makes the spinner's range 0 to -1; three banks give 0 to 2.
int bankCount(const List* banks) { return banks != nullptr ? banks->count : 0; }

}  // namespace

// The count is read once, here, so banks added to the list later do not extend the range. The list
// is borrowed and must outlive the spinner.
CUISkinSpinner::CUISkinSpinner(int x, int y, int w, int h, UiStyle* style, List* banks,
                               int arrowSize)
    : CUIHRange(x, y, w, h, style, 0, bankCount(banks) - 1, 0, arrowSize),
      trackLen(w - 2 * arrowSize),
      banks(banks) {
    wrap = true;
}

bool CUISkinSpinner::bodyEvent(unsigned message, UiParam, UiParam, SDL_Surface* surface) {
    switch (message) {
        case UI_MSG_PAINT:
            trackLen = w - 2 * arrowSize;
            // The background has to be saved before the first snake is drawn, since redraw
            // restores it to erase the previous one.
            saveRegion(preview, surface, x + arrowSize, y, trackLen, h);
            redraw(surface);
            return true;
        case UI_MSG_REDRAW:
            redraw(surface);
            return true;
        default:
            return false;
    }
}

void CUISkinSpinner::redraw(SDL_Surface* surface) {
    preview.restore(surface);
    if (banks == nullptr) return;
    Vrek_Sprite* bank = static_cast<Vrek_Sprite*>(banks->at(value));
    // The old preview is already erased by now, so a missing bank leaves the space blank.
    if (bank == nullptr) return;
    const int left = x + arrowSize;
    const int top = y + 5;
    bank->drawFrame(surface, left + 10, top, headFrame);
    // Draws at 18, 26, 34 and 42, which with the head at 10 and the tail at 50 spaces the six
    // frames 8 pixels apart.
    for (int offset = 18; offset <= 42; offset += 8) {
        bank->drawFrame(surface, left + offset, top, bodyFrame);
    }
    bank->drawFrame(surface, left + 50, top, tailFrame);
}
