// CUIScreen: hit testing, painting, and the routing of SDL events into widget messages.
#include "ui/CUIScreen.h"

#include "gfx/DisplayPresenter.h"
#include "ui/CUIWidget.h"
#include "ui/JoystickKeys.h"

namespace {

// Two widgets share a row when the middle of either lies within the other's height.
bool middleWithin(const CUIWidget& a, const CUIWidget& b) {
    const int middle = a.y + a.h / 2;
    return middle >= b.y && middle < b.y + b.h;
}

bool sameRow(const CUIWidget& a, const CUIWidget& b) {
    return middleWithin(a, b) || middleWithin(b, a);
}

int middleX(const CUIWidget& widget) { return widget.x + widget.w / 2; }

}  // namespace

CUIScreen::CUIScreen()
    : lastHover(-1),
      hover(-1),
      hitIndex(-1),
      focus(0),
      activated(-1),
      keyTarget(-1),
      resetFocus(true),
      backWidget(-1),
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
            handleKeyDown(event.key.keysym.sym, event.key.keysym.unicode & 0xFF, surface);
            break;
        case SDL_JOYAXISMOTION:
        case SDL_JOYHATMOTION:
        case SDL_JOYBUTTONDOWN: {
            const SDLKey key = JoystickKeys::shared().keyOf(event);
            if (key != SDLK_UNKNOWN) handleKeyDown(key, 0, surface);
            break;
        }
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

void CUIScreen::handleKeyDown(int symbol, int character, SDL_Surface* surface) {
    bool characterGiven = false;
    if (!send(focus, UI_MSG_KEY, symbol, 0, surface))
        characterGiven = handleUnusedKey(symbol, character, surface);
    if (widgetAt(focus) != nullptr) keyTarget = focus;
    if (!characterGiven) send(focus, UI_MSG_CHAR, character, 0, surface);
    updateWholeDisplay(surface);
}

bool CUIScreen::handleUnusedKey(int symbol, int character, SDL_Surface* surface) {
    switch (symbol) {
        case SDLK_TAB: {
            // Only the left Shift key reverses the direction.
            const Uint8* keys = SDL_GetKeyState(nullptr);
            moveFocusInOrder(keys != nullptr && keys[SDLK_LSHIFT] != 0 ? -1 : 1, surface);
            return false;
        }
        case SDLK_DOWN:
            moveFocusInOrder(1, surface);
            return false;
        case SDLK_UP:
            moveFocusInOrder(-1, surface);
            return false;
        case SDLK_RIGHT:
            moveFocusInRow(1, surface);
            return false;
        case SDLK_LEFT:
            moveFocusInRow(-1, surface);
            return false;
        case SDLK_RETURN:
            activateFocus();
            return false;
        case SDLK_SPACE:
            // A text entry types the space; every other widget takes it as Return.
            if (send(focus, UI_MSG_CHAR, character, 0, surface)) return true;
            if (!send(focus, UI_MSG_KEY, SDLK_RETURN, 0, surface)) activateFocus();
            return true;
        case SDLK_ESCAPE:
            if (widgetAt(backWidget) != nullptr) activated = backWidget;
            return false;
        default:
            return false;
    }
}

void CUIScreen::activateFocus() {
    // An empty slot is never reported: the owner would act on a widget that is not there.
    if (widgetAt(focus) != nullptr) activated = focus;
}

void CUIScreen::moveFocusTo(int index, SDL_Surface* surface) {
    if (widgetAt(index) != nullptr) giveFocus(index, surface);
}

void CUIScreen::giveFocus(int index, SDL_Surface* surface) {
    int mouseX = 0;
    int mouseY = 0;
    const Uint8 buttons = gameMouseState(&mouseX, &mouseY);
    send(focus, UI_MSG_FOCUS_OUT, 0, 0, surface);
    focus = index;
    send(focus, UI_MSG_FOCUS_IN, packPosition(mouseX, mouseY), buttons, surface);
}

void CUIScreen::moveFocusInOrder(int step, SDL_Surface* surface) {
    if (widgetCount <= 0) return;
    // Empty slots are stepped over; with none filled the focus ends where it started.
    int next = focus;
    for (int i = 0; i < widgetCount; ++i) {
        next = (next + widgetCount + step) % widgetCount;
        if (widgets[next] != nullptr) break;
    }
    // The focus outline is taken off and put back even when it stays, as Tab always did.
    giveFocus(widgetAt(next) != nullptr ? next : focus, surface);
}

void CUIScreen::moveFocusInRow(int step, SDL_Surface* surface) {
    const CUIWidget* current = widgetAt(focus);
    if (current == nullptr) {
        moveFocusInOrder(step, surface);
        return;
    }
    int nearest = -1;
    int nearestDistance = 0;
    bool rowShared = false;
    for (int i = 0; i < widgetCount; ++i) {
        if (i == focus || widgets[i] == nullptr || !sameRow(*current, *widgets[i])) continue;
        rowShared = true;
        const int distance = (middleX(*widgets[i]) - middleX(*current)) * step;
        if (distance > 0 && (nearest < 0 || distance < nearestDistance)) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    // A widget alone in its row passes Left and Right on as Up and Down, so a stick can leave a
    // list, which keeps Up and Down for its rows. At the end of a shared row the focus stays.
    if (nearest >= 0)
        moveFocusTo(nearest, surface);
    else if (!rowShared)
        moveFocusInOrder(step, surface);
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
