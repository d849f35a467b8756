// ButtonLook: the face and bevel behaviour the four push-button kinds share.
#include "ui/ButtonLook.h"

#include "ui/CUIWidget.h"

// Draws a push button's face, then redraws only its bevel as mouse messages arrive. A button
// paints through the first function and puts its own content on top. It offers other messages to
// the second, and a false result sends them on to CUIWidget.
void paintButtonFace(CUIWidget& button, SDL_Surface* surface) {
    // The qualified call skips the button's own handleEvent, which calls this function on
    // UI_MSG_PAINT and would recurse without end.
    button.CUIWidget::handleEvent(UI_MSG_PAINT, 0, 0, surface);
    button.fillFace(surface, button.x, button.y, button.w, button.h);
    button.drawBevel(surface, bevelNormal, button.x, button.y, button.w, button.h);
}

bool buttonBevelEvent(CUIWidget& button, unsigned message, UiParam param1, UiParam param2,
                      SDL_Surface* surface) {
    UiBevel bevel;
    switch (message) {
        case UI_MSG_MOUSE_DOWN:
            bevel = bevelPressed;
            break;
        case UI_MSG_MOUSE_UP:
            bevel = button.containsPoint(positionX(param1), positionY(param1)) ? bevelHighlight
                                                                               : bevelNormal;
            break;
        case UI_MSG_HOVER_IN:
            // Coming back in with the button still held shows the press again.
            bevel = param2 != 0 ? bevelPressed : bevelHighlight;
            break;
        case UI_MSG_HOVER_OUT:
            bevel = bevelNormal;
            break;
        default:
            return false;
    }
    button.drawBevel(surface, bevel, button.x, button.y, button.w, button.h);
    return true;
}
