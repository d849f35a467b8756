// CUIScrollBar: the vertical range of a list: value is the selected row, top the first row shown.
#include "ui/CUIScrollBar.h"

CUIScrollBar::CUIScrollBar(int x, int y, int w, int h, UiStyle* style, int rows, int pageSize,
                           int arrowSize)
    : CUIVRange(x, y, w, h, style, 0, rows - 1, 0, arrowSize),
      thumbLen(-1),
      thumbPos(0),
      trackLen(0),
      pageSize(pageSize),
      range(0),
      top(0),
      dragOffset(-1),
      hot(false) {
    // Measured now as well as on paint, so a press before the first paint finds a sane thumb.
    measure();
}

int CUIScrollBar::lastTop() const {
    const int last = max - pageSize + 1;
    return last > min ? last : min;
}

void CUIScrollBar::increment() {
    if (top < max - pageSize + 1) ++top;
}

void CUIScrollBar::decrement() {
    if (top > min) --top;
}

void CUIScrollBar::measure() {
    trackLen = h - 2 * arrowSize;
    range = max - min;
    // A thumb only when there are more rows than a page; range + 1 is then at least 2.
    if (range > pageSize && range + 1 > 0 && trackLen > 0) {
        thumbLen = trackLen * pageSize / (range + 1);
    } else {
        thumbLen = -1;
    }
}

bool CUIScrollBar::bodyEvent(unsigned message, UiParam param1, UiParam, SDL_Surface* surface) {
    switch (message) {
        case UI_MSG_PAINT:
            measure();
            saveRegion(track, surface, x, y + arrowSize, w, trackLen);
            redraw(surface);
            return true;
        case UI_MSG_REDRAW:
            if (thumbLen < 0) return false;
            redraw(surface);
            return true;
        case UI_MSG_MOUSE_DOWN:
            return press(positionY(param1), surface);
        case UI_MSG_MOUSE_MOVE:
            if (dragOffset < 0) return false;
            return dragTo(positionY(param1), surface);
        case UI_MSG_MOUSE_UP:
            if (dragOffset < 0) return false;
            dragOffset = -1;
            return true;
        case UI_MSG_FOCUS_OUT:
            dragOffset = -1;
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

void CUIScrollBar::redraw(SDL_Surface* surface) {
    if (thumbLen < 0) return;
    track.restore(surface);
    // range > pageSize whenever there is a thumb, so the divisor is at least 2.
    thumbPos = (top - min) * (trackLen - thumbLen) / (range - pageSize + 1);
    fillFace(surface, x, y + arrowSize + thumbPos, w, thumbLen);
    drawBevel(surface, hot ? bevelHighlight : bevelNormal, x, y + arrowSize + thumbPos, w,
              thumbLen);
}

bool CUIScrollBar::press(int py, SDL_Surface* surface) {
    const int thumbTop = y + arrowSize + thumbPos;
    if (py < thumbTop) {
        top = top - pageSize > min ? top - pageSize : min;
    } else if (py > thumbTop + thumbLen) {
        const int last = max - pageSize + 1;
        top = top + pageSize < last ? top + pageSize : last;
        // A bar with fewer rows than a page has no last full page: stay on the first row.
        if (top < min) top = min;
    } else {
        dragOffset = py - thumbTop;
    }
    redraw(surface);
    return true;
}

bool CUIScrollBar::dragTo(int py, SDL_Surface* surface) {
    if (y + arrowSize >= py) py = y + arrowSize + 1;
    if (y + h - arrowSize <= py) py = y + h - arrowSize - 1;
    const int thumbTop = py - dragOffset - y - arrowSize;
    const int travel = trackLen - thumbLen;
    if (travel > 0) {
        // A fast drag past either end of the track still lands on the first or last page.
        int candidate = min + thumbTop * (range - pageSize + 1) / travel;
        if (candidate < min) candidate = min;
        if (candidate > lastTop()) candidate = lastTop();
        top = candidate;
    }
    redraw(surface);
    return true;
}
