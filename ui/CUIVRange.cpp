// CUIVRange: the vertical range's arrows, keys and value steps.
#include "ui/CUIVRange.h"

#include "ui/CUIArrowButton.h"
#include "ui/RangeRouting.h"

// The top arrow starts at the widget's own corner and the bottom arrow ends at its lower edge:
// with y 10, h 100 and arrowSize 16 they cover rows 10 to 25 and 94 to 109, which leaves 26 to 93
// for the body.
CUIVRange::CUIVRange(int x, int y, int w, int h, UiStyle* style, int min, int max, int value,
                     int arrowSize)
    : CUIWidget(x, y, w, h, style),
      min(min),
      max(max),
      value(value >= min && value <= max ? value : min),
      arrowSize(arrowSize),
      wrap(false),
      decArrow(new CUIArrowButton(x, y, w, arrowSize, style, arrowUp)),
      incArrow(new CUIArrowButton(x, y + h - arrowSize, w, arrowSize, style, arrowDown)) {}

CUIVRange::~CUIVRange() {
    delete decArrow;
    delete incArrow;
}

bool CUIVRange::handleEvent(unsigned message, UiParam param1, UiParam param2,
                            SDL_Surface* surface) {
    return routeRangeEvent(*this, SDLK_UP, SDLK_DOWN, message, param1, param2, surface);
}

void CUIVRange::increment() { stepRangeUp(&value, min, max, wrap); }

void CUIVRange::decrement() { stepRangeDown(&value, min, max, wrap); }

// Nothing is redrawn here. An empty range keeps the old value.
void CUIVRange::setRange(int newMin, int newMax) {
    min = newMin;
    max = newMax;
    if (max >= min) value = min;
}
