// CUISlider: a translucent bar whose length shows the value; its right end can be dragged.
#include "ui/CUISlider.h"

#include <cstdlib>

CUISlider::CUISlider(int x, int y, int w, int h, UiStyle* style, int min, int max)
    : CUIHRange(x, y, w, h, style, min, max, min, h),
      trackLen(w - 2 * h),
      barLen(0),
      dragging(false),
      hot(false) {}

void CUISlider::increment() {
    if (value < max) ++value;
}

void CUISlider::decrement() {
    if (value > min) --value;
}

bool CUISlider::bodyEvent(unsigned message, UiParam param1, UiParam, SDL_Surface* surface) {
    switch (message) {
        case UI_MSG_PAINT:
            trackLen = w - 2 * arrowSize;
            saveRegion(track, surface, x + arrowSize, y, trackLen, h);
            redraw(surface);
            return true;
        case UI_MSG_REDRAW:
            redraw(surface);
            return true;
        case UI_MSG_MOUSE_DOWN:
            // Only a press within 3 pixels of the bar's end grabs it.
            if (std::abs(positionX(param1) - (x + arrowSize + barLen)) < 4) dragging = true;
            return true;
        case UI_MSG_MOUSE_MOVE:
            if (!dragging) return false;
            dragTo(positionX(param1), surface);
            return true;
        case UI_MSG_MOUSE_UP:
            dragging = false;
            return false;
        case UI_MSG_FOCUS_OUT:
            dragging = false;
            return true;
        case UI_MSG_HOVER_IN:
        case UI_MSG_HOVER_OUT:
            hot = message == UI_MSG_HOVER_IN;
            redraw(surface);
            return true;
        default:
            return false;
    }
}

void CUISlider::redraw(SDL_Surface* surface) {
    track.restore(surface);
    const int span = max - min;
    const int usable = trackLen > 0 ? trackLen : 0;
    // A slider with a single value (or an empty range) is at its end: the bar fills the track.
    barLen = span > 0 ? (value - min) * usable / span : usable;
    // The owner may set any value; the bar never leaves the track.
    if (barLen < 0) barLen = 0;
    if (barLen > usable) barLen = usable;
    fillFace(surface, x + arrowSize, y, barLen, h);
    drawBevel(surface, hot ? bevelHighlight : bevelNormal, x + arrowSize, y, barLen, h);
}

void CUISlider::dragTo(int px, SDL_Surface* surface) {
    // Clamped one pixel inside the track, so a drag never reaches max; the arrows do.
    if (x + arrowSize >= px) px = x + arrowSize + 1;
    if (x + w - arrowSize <= px) px = x + w - arrowSize - 1;
    if (trackLen > 0) {
        const int candidate = min + (px - x - arrowSize) * (max - min) / trackLen;
        if (candidate >= min && candidate <= max) value = candidate;
    }
    redraw(surface);
}
