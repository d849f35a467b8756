// CUIScreen: hit testing, painting, and the routing of SDL events into widget messages.
#include "ui/CUIScreen.h"

#include "gfx/DisplayPresenter.h"
#include "ui/CUIWidget.h"

// Owns a fixed number of widget slots and translates SDL events into widget messages. Keys and
// button messages go to the focused slot, while hover messages follow the pointer; a press on
// another widget moves the focus there first. An owner calls handleEvent and then reads activated
// and keyTarget at once, since the next event clears both. Slots may be empty: messages pass
// through send, which ignores them. The first draw puts the focus on slot 0.
CUIScreen::CUIScreen()
    : lastHover(-1),
      hover(-1),
      hitIndex(-1),
      focus(0),
      activated(-1),
      keyTarget(-1),
      resetFocus(true),
      widgets(nullptr),
      widgetCount(0) {}

CUIScreen::CUIScreen(int count) : CUIScreen() {
    if (count <= 0) return;
    // The trailing parentheses set the slots to null, which the other methods take to mean empty.
    widgets = new CUIWidget*[count]();
    widgetCount = count;
}

CUIScreen::~CUIScreen() {
    for (int i = 0; i < widgetCount; ++i) delete widgets[i];
    delete[] widgets;
}

void CUIScreen::setWidget(int index, CUIWidget* widget) {
    if (index < 0 || index >= widgetCount) {
        delete widget;
        return;
    }
    // Storing the same widget again must not destroy it. A null widget empties the slot.
    if (widgets[index] != widget) delete widgets[index];
    widgets[index] = widget;
}

CUIWidget* CUIScreen::widgetAt(int index) const {
    if (index < 0 || index >= widgetCount) return nullptr;
    return widgets[index];
}

int CUIScreen::hitTest(int px, int py) {
    hitIndex = -1;
    // Where widgets overlap, the lowest index wins, although draw paints higher indexes later and
    // so on top.
    for (int i = 0; i < widgetCount; ++i) {
        if (widgets[i] != nullptr && widgets[i]->containsPoint(px, py)) {
            hitIndex = i;
            break;
        }
    }
    return hitIndex;
}

void CUIScreen::draw(SDL_Surface* surface) {
    for (int i = 0; i < widgetCount; ++i) send(i, UI_MSG_PAINT, 0, 0, surface);
    // Cleared after use, so later draws keep the focus where the user moved it.
    if (resetFocus) {
        resetFocus = false;
        focus = 0;
    }
    // Sent after all the painting, so that no neighbouring widget paints over the focus outline.
    send(focus, UI_MSG_FOCUS_IN, 0, 0, surface);
}

void CUIScreen::handleEvent(const SDL_Event& event, SDL_Surface* surface) {
    activated = -1;
    keyTarget = -1;
    switch (event.type) {
        case SDL_KEYDOWN:
            handleKeyDown(event.key, surface);
            break;
        case SDL_MOUSEMOTION:
            handleMotion(event.motion, surface);
            break;
        case SDL_MOUSEBUTTONDOWN:
            handleButtonDown(event.button, surface);
            break;
        case SDL_MOUSEBUTTONUP:
            handleButtonUp(event.button, surface);
            break;
        default:
            break;
    }
}

bool CUIScreen::send(int index, unsigned message, UiParam param1, UiParam param2,
                     SDL_Surface* surface) {
    CUIWidget* widget = widgetAt(index);
    if (widget == nullptr) return false;
    return widget->handleEvent(message, param1, param2, surface);
}

void CUIScreen::handleKeyDown(const SDL_KeyboardEvent& key, SDL_Surface* surface) {
    const int symbol = key.keysym.sym;
    // The focused widget has first claim on the key. Tab and Return act on the screen only if it
    // returns false, as a text entry does for both.
    if (!send(focus, UI_MSG_KEY, symbol, 0, surface)) {
        if (symbol == SDLK_TAB) moveFocusByTab(surface);
        // An empty slot is never reported: the owner would act on a widget that is not there.
        if (symbol == SDLK_RETURN && widgetAt(focus) != nullptr) activated = focus;
    }
    if (widgetAt(focus) != nullptr) keyTarget = focus;
    // After a Tab, focus is already the new widget, so that one gets the character, code 9, which
    // a text entry drops. SDL leaves unicode at 0 unless its translation is enabled.
    send(focus, UI_MSG_CHAR, key.keysym.unicode & 0xFF, 0, surface);
    updateWholeDisplay(surface);
}

void CUIScreen::moveFocusByTab(SDL_Surface* surface) {
    // Also keeps the modulo below from dividing by zero.
    if (widgetCount <= 0) return;
    int mouseX = 0;
    int mouseY = 0;
    const Uint8 buttons = gameMouseState(&mouseX, &mouseY);
    const Uint8* keys = SDL_GetKeyState(nullptr);
    // Only the left Shift key reverses the direction.
    const bool backwards = keys != nullptr && keys[SDLK_LSHIFT] != 0;
    send(focus, UI_MSG_FOCUS_OUT, 0, 0, surface);
    // Empty slots are stepped over; with none filled the focus ends where it started.
    for (int step = 0; step < widgetCount; ++step) {
        // Adding widgetCount before subtracting keeps the operand from going negative: with 3
        // slots, backwards from 0 gives (0 + 3 - 1) % 3 = 2, and forwards from 2 gives 0.
        focus = backwards ? (focus + widgetCount - 1) % widgetCount : (focus + 1) % widgetCount;
        if (widgets[focus] != nullptr) break;
    }
    send(focus, UI_MSG_FOCUS_IN, packPosition(mouseX, mouseY), buttons, surface);
}

void CUIScreen::handleMotion(const SDL_MouseMotionEvent& motion, SDL_Surface* surface) {
    const UiParam position = packPosition(motion.x, motion.y);
    const UiParam state = motion.state;
    hover = hitTest(motion.x, motion.y);
    if (hover == lastHover) {
        // The focused widget hears of motion even when the pointer is outside it, which lets a
        // drag continue beyond its edges.
        if (send(focus, UI_MSG_MOUSE_MOVE, position, state, surface)) updateWholeDisplay(surface);
        return;
    }
    if (lastHover >= 0) send(lastHover, UI_MSG_HOVER_OUT, position, state, surface);
    // Only the focused widget is told about held buttons: a press elsewhere is not its press.
    if (hover >= 0) send(hover, UI_MSG_HOVER_IN, position, hover == focus ? state : 0, surface);
    lastHover = hover;
    send(focus, UI_MSG_MOUSE_MOVE, position, state, surface);
    updateWholeDisplay(surface);
}

void CUIScreen::handleButtonDown(const SDL_MouseButtonEvent& button, SDL_Surface* surface) {
    const int index = hitTest(button.x, button.y);
    // A press on empty space leaves the focus where it was.
    if (index < 0) return;
    const UiParam position = packPosition(button.x, button.y);
    const UiParam state = button.state;
    if (index != focus) {
        // The old widget must lose the focus before the index changes, because send addresses it
        // through focus.
        send(focus, UI_MSG_FOCUS_OUT, position, state, surface);
        focus = index;
        send(focus, UI_MSG_FOCUS_IN, position, state, surface);
    }
    send(focus, UI_MSG_MOUSE_DOWN, position, state, surface);
    updateWholeDisplay(surface);
}

void CUIScreen::handleButtonUp(const SDL_MouseButtonEvent& button, SDL_Surface* surface) {
    // A press has moved the focus to the widget under it, so releasing over a different widget or
    // over none activates nothing. A hit is a filled slot, so activated cannot name an empty one.
    if (hitTest(button.x, button.y) == focus) activated = focus;
    const UiParam position = packPosition(button.x, button.y);
    if (send(focus, UI_MSG_MOUSE_UP, position, button.state, surface)) updateWholeDisplay(surface);
}
