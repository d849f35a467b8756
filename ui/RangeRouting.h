// RangeRouting: the message routing that horizontal and vertical ranges share.
#pragma once

#include <SDL.h>

#include "ui/CUIArrowButton.h"
#include "ui/UiMessages.h"

// Handles one message for a range (CUIHRange or CUIVRange): the arrows, the two step keys, and
// the body (bodyEvent) for everything between the arrows. Characters never reach the body.
template <class Range>
bool routeRangeEvent(Range& range, int decrementKey, int incrementKey, unsigned message,
                     UiParam param1, UiParam param2, SDL_Surface* surface) {
    CUIArrowButton* dec = range.decArrow;
    CUIArrowButton* inc = range.incArrow;
    // The coordinates mean something only for messages whose param1 is a position. The key case
    // compares param1 itself and leaves them unused.
    const int px = positionX(param1);
    const int py = positionY(param1);
    switch (message) {
        case UI_MSG_KEY:
            if (param1 == decrementKey) {
                // The step comes before the redraw, so that the body shows the new value. It goes
                // through the virtual method, so a derived class can change what a step does. The
                // redraw is sent even when the value is already at its end and stays the same.
                range.decrement();
                range.bodyEvent(UI_MSG_REDRAW, 0, 0, surface);
                return true;
            }
            if (param1 == incrementKey) {
                range.increment();
                range.bodyEvent(UI_MSG_REDRAW, 0, 0, surface);
                return true;
            }
            return range.bodyEvent(message, param1, param2, surface);
        case UI_MSG_PAINT:
            // The class name in the call bypasses virtual dispatch. A plain handleEvent would lead
            // back into this routing and never end.
            range.CUIWidget::handleEvent(UI_MSG_PAINT, 0, 0, surface);
            dec->handleEvent(UI_MSG_PAINT, 0, 0, surface);
            inc->handleEvent(UI_MSG_PAINT, 0, 0, surface);
            range.bodyEvent(UI_MSG_PAINT, 0, 0, surface);
            return true;
        case UI_MSG_MOUSE_DOWN:
            if (dec->containsPoint(px, py)) {
                // The value steps once on the press; the release changes nothing here.
                range.decrement();
                range.bodyEvent(UI_MSG_REDRAW, 0, 0, surface);
                dec->handleEvent(UI_MSG_MOUSE_DOWN, param1, param2, surface);
                return true;
            }
            if (inc->containsPoint(px, py)) {
                range.increment();
                range.bodyEvent(UI_MSG_REDRAW, 0, 0, surface);
                inc->handleEvent(UI_MSG_MOUSE_DOWN, param1, param2, surface);
                return true;
            }
            return range.bodyEvent(message, param1, param2, surface);
        case UI_MSG_MOUSE_UP:
            // A release over an arrow also goes to the body, so the body can end whatever an
            // earlier press began there. If the range is so short that the arrows overlap, the
            // decrement arrow wins, as it does for the press.
            if (dec->containsPoint(px, py) || inc->containsPoint(px, py)) {
                CUIArrowButton* arrow = dec->containsPoint(px, py) ? dec : inc;
                arrow->handleEvent(UI_MSG_MOUSE_UP, param1, param2, surface);
                range.bodyEvent(UI_MSG_MOUSE_UP, param1, param2, surface);
                return true;
            }
            return range.bodyEvent(message, param1, param2, surface);
        case UI_MSG_MOUSE_MOVE:
            // Outside the range only the body hears of the move, and its answer is returned. The
            // arrows keep their state until a hover-out arrives.
            if (!range.containsPoint(px, py))
                return range.bodyEvent(message, param1, param2, surface);
            if (dec->containsPoint(px, py)) {
                dec->handleEvent(UI_MSG_HOVER_IN, param1, param2, surface);
                // The arrow away from the pointer gets 0 for the buttons, so a held button
                // concerns only the arrow under the pointer.
                inc->handleEvent(UI_MSG_HOVER_IN, param1, 0, surface);
            } else if (inc->containsPoint(px, py)) {
                inc->handleEvent(UI_MSG_HOVER_IN, param1, param2, surface);
                dec->handleEvent(UI_MSG_HOVER_IN, param1, 0, surface);
            } else {
                dec->handleEvent(UI_MSG_HOVER_IN, param1, 0, surface);
                inc->handleEvent(UI_MSG_HOVER_IN, param1, 0, surface);
                range.bodyEvent(message, param1, param2, surface);
            }
            return true;
        case UI_MSG_HOVER_IN:
            // Both arrows light up while the pointer is anywhere over the range.
            dec->handleEvent(UI_MSG_HOVER_IN, param1, dec->containsPoint(px, py) ? param2 : 0,
                             surface);
            inc->handleEvent(UI_MSG_HOVER_IN, param1, inc->containsPoint(px, py) ? param2 : 0,
                             surface);
            range.bodyEvent(UI_MSG_HOVER_IN, param1, param2, surface);
            return true;
        case UI_MSG_HOVER_OUT:
            inc->handleEvent(UI_MSG_HOVER_OUT, param1, param2, surface);
            dec->handleEvent(UI_MSG_HOVER_OUT, param1, param2, surface);
            range.bodyEvent(UI_MSG_HOVER_OUT, param1, param2, surface);
            return true;
        case UI_MSG_FOCUS_OUT:
            // The body finishes its own drawing first, then the base restores the edge strips and
            // clears the focused flag.
            range.bodyEvent(UI_MSG_FOCUS_OUT, param1, param2, surface);
            range.CUIWidget::handleEvent(UI_MSG_FOCUS_OUT, param1, param2, surface);
            return true;
        default:
            // Focus-in is handled by the base alone, so the body is not told of it. UI_MSG_REDRAW
            // and UI_MSG_SET_TEXT return false here; to redraw the value, the cases above call
            // bodyEvent directly.
            return range.CUIWidget::handleEvent(message, param1, param2, surface);
    }
}

// One step of a range's value, wrapping to the other end when asked. An empty range (max below
// min, a file spinner without files) keeps its value.
inline void stepRangeUp(int* value, int min, int max, bool wrap) {
    if (max < min) return;
    // In a range of 0 to 3, 2 becomes 3. From 3 the value goes to 0 with wrap and stays 3 without
    // it.
    if (*value < max) {
        ++*value;
    } else if (wrap) {
        *value = min;
    }
}

inline void stepRangeDown(int* value, int min, int max, bool wrap) {
    // Without this check, a wrapping range with min 0, max -1 and value 0 would step to -1.
    if (max < min) return;
    if (*value > min) {
        --*value;
    } else if (wrap) {
        *value = max;
    }
}
