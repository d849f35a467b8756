// CUICheckBox: a 20 x 20 box, sunken green when ticked and raised red when not.
#include "ui/CUICheckBox.h"

#include "gfx/draw.h"
#include "gfx/text.h"

namespace {

// Toggles a flag on a mouse press or Return and shows it by the box's fill colour and bevel. The
// handler sends itself messages to reuse its drawing steps: redraw fills the inside, and the two
// hover messages draw the border. A paint runs both and then adds the label.
constexpr int boxSize = 20;  // the box's size whatever the widget's rectangle

SDL_Color boxColour(bool ticked) {
    SDL_Color colour;
    colour.r = ticked ? 0 : 255;
    colour.g = ticked ? 255 : 0;
    colour.b = 0;
    colour.unused = 0;
    return colour;
}

}  // namespace

CUICheckBox::CUICheckBox(int x, int y, int w, int h, UiStyle* style, Vrek_Sprite* font,
                         const char* label)
    : CUIWidget(x, y, w, h, style), ticked(false), font(font), label(label) {}

bool CUICheckBox::handleEvent(unsigned message, UiParam param1, UiParam param2,
                              SDL_Surface* surface) {
    switch (message) {
        case UI_MSG_PAINT:
            CUIWidget::handleEvent(UI_MSG_PAINT, 0, 0, surface);
            handleEvent(UI_MSG_REDRAW, 0, 0, surface);
            // Draws the resting bevel for the current value, so a fresh paint starts without the
            // hover look.
            handleEvent(UI_MSG_HOVER_OUT, 0, 0, surface);
            if (font != nullptr && label != nullptr)
                drawText(surface, font, x + boxSize, y + 2, label);
            return true;
        case UI_MSG_REDRAW:
            // The one-pixel inset leaves an 18 x 18 fill, so a redraw does not paint over the
            // box's outermost pixels, where the bevel starts.
            fillRect(surface, x + 1, y + 1, boxSize - 2, boxSize - 2, boxColour(ticked));
            return true;
        case UI_MSG_MOUSE_DOWN:
            ticked = !ticked;
            handleEvent(UI_MSG_REDRAW, 0, 0, surface);
            // Runs after the toggle, so a box just ticked gets the pressed bevel and one just
            // cleared the highlighted one.
            return handleEvent(UI_MSG_HOVER_IN, param1, 0, surface);
        case UI_MSG_KEY:
            // Return toggles the box, so the screen does not activate it.
            if (param1 != SDLK_RETURN) return false;
            ticked = !ticked;
            return handleEvent(UI_MSG_REDRAW, 0, 0, surface);
        case UI_MSG_HOVER_IN:
            drawBevel(surface, ticked ? bevelPressed : bevelHighlight, x, y, boxSize, boxSize);
            return true;
        case UI_MSG_HOVER_OUT:
            drawBevel(surface, ticked ? bevelSunken : bevelNormal, x, y, boxSize, boxSize);
            return true;
        default:
            return CUIWidget::handleEvent(message, param1, param2, surface);
    }
}
