// CUIList: rows drawn by the concrete class, a selection border, and a scroll bar on the left.
#include "ui/CUIList.h"

#include "ui/CUIScrollBar.h"

CUIList::CUIList(int x, int y, int w, int h, UiStyle* style, int rows, int rowHeight,
                 int scrollBarWidth)
    : CUIWidget(x, y, w, h, style),
      scrollBar(nullptr),
      rowHeight(rowHeight > 0 ? rowHeight : 1),
      visibleRows(0),
      scrollBarWidth(scrollBarWidth) {
    visibleRows = h / this->rowHeight;
    scrollBar =
        new CUIScrollBar(x, y, scrollBarWidth, h, style, rows, visibleRows, scrollBarWidth * 4 / 5);
}

CUIList::~CUIList() { delete scrollBar; }

int CUIList::selectedRow() const { return scrollBar->value; }

bool CUIList::handleEvent(unsigned message, UiParam param1, UiParam param2, SDL_Surface* surface) {
    const int sbw = scrollBarWidth;
    switch (message) {
        case UI_MSG_PAINT:
            CUIWidget::handleEvent(UI_MSG_PAINT, 0, 0, surface);
            scrollBar->handleEvent(UI_MSG_PAINT, 0, 0, surface);
            fillFace(surface, x + sbw + 1, y + 1, w - sbw - 2, h - 2);
            saveRegion(itemArea, surface, x + sbw + 1, y + 1, w - sbw - 2, h - 2);
            redraw(surface);
            return true;
        case UI_MSG_REDRAW:
            redraw(surface);
            return true;
        case UI_MSG_MOUSE_DOWN:
            return press(positionX(param1), positionY(param1), param1, param2, surface);
        case UI_MSG_MOUSE_UP:
        case UI_MSG_MOUSE_MOVE:
            // A thumb drag scrolls the rows live.
            if (!scrollBar->handleEvent(message, param1, param2, surface)) return false;
            redraw(surface);
            return true;
        case UI_MSG_KEY:
            return handleKey(static_cast<int>(param1), surface);
        case UI_MSG_HOVER_IN:
            drawBevel(surface, bevelHighlight, x + sbw, y, w - sbw, h);
            scrollBar->handleEvent(UI_MSG_HOVER_IN, 0, 0, surface);
            return true;
        case UI_MSG_HOVER_OUT:
            drawBevel(surface, bevelNormal, x + sbw, y, w - sbw, h);
            scrollBar->handleEvent(UI_MSG_HOVER_OUT, 0, 0, surface);
            return true;
        case UI_MSG_FOCUS_OUT:
            // A thumb drag ends with the focus, as a slider's does: the release that would end it
            // goes to the widget that has the focus now.
            scrollBar->dragOffset = -1;
            return CUIWidget::handleEvent(message, param1, param2, surface);
        default:
            return CUIWidget::handleEvent(message, param1, param2, surface);
    }
}

void CUIList::redraw(SDL_Surface* surface) {
    const int sbw = scrollBarWidth;
    const int top = scrollBar->top;
    const int rows = scrollBar->max - scrollBar->min + 1;
    itemArea.restore(surface);
    for (int i = 0; i < visibleRows && i < rows; ++i) {
        drawItem(top + i, x + sbw + 1, y + 1 + i * rowHeight, surface);
    }
    const int shown = scrollBar->value - top;
    if (shown >= 0 && shown < visibleRows) {
        drawBevel(surface, bevelHighlight, x + sbw + 1, y + 1 + shown * rowHeight, w - sbw - 2,
                  rowHeight);
    }
}

bool CUIList::press(int px, int py, UiParam param1, UiParam param2, SDL_Surface* surface) {
    CUIScrollBar& bar = *scrollBar;
    if (px - x >= scrollBarWidth) {
        // A click below the last row of a short list changes nothing; nor does one in the strip
        // below the last shown row, which would select a row the user cannot see.
        // Rows start one pixel below the top border, so a row's last pixel row still selects
        // it; the border itself counts as the first shown row.
        const int offset = py - y - 1;
        const int shown = offset > 0 ? offset / rowHeight : 0;
        const int row = shown + bar.top;
        if (shown < visibleRows && row >= bar.min && row <= bar.max) bar.value = row;
    } else if (bar.max - bar.min >= visibleRows) {
        // The scroll bar only works when there are more rows than fit.
        bar.handleEvent(UI_MSG_MOUSE_DOWN, param1, param2, surface);
    }
    redraw(surface);
    return true;
}

bool CUIList::handleKey(int symbol, SDL_Surface* surface) {
    CUIScrollBar& bar = *scrollBar;
    if (symbol == SDLK_UP) {
        if (bar.value - 1 >= bar.min && bar.value - 1 <= bar.max) --bar.value;
        if (bar.value < bar.top) {
            bar.decrement();
            bar.bodyEvent(UI_MSG_REDRAW, 0, 0, surface);
        }
    } else if (symbol == SDLK_DOWN) {
        if (bar.value + 1 >= bar.min && bar.value + 1 <= bar.max) ++bar.value;
        if (bar.value >= bar.top + visibleRows) {
            bar.increment();
            bar.bodyEvent(UI_MSG_REDRAW, 0, 0, surface);
        }
    } else {
        // Return and the rest reach the screen, which activates the list on Return.
        return false;
    }
    redraw(surface);
    return true;
}
