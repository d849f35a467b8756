// CUIHRange: the horizontal range's arrows, keys and value steps.
#include "ui/CUIHRange.h"

#include "ui/CUIArrowButton.h"
#include "ui/RangeRouting.h"

// Keeps an integer value between two ends, with an arrow button at each side. Messages go through
// routeRangeEvent with Left and Right as the keys, while a derived class supplies the body between
// the arrows. This constructor makes the arrows as wide as the range is high.
CUIHRange::CUIHRange(int x, int y, int w, int h, UiStyle* style, int min, int max, int value)
    : CUIHRange(x, y, w, h, style, min, max, value, h) {}

CUIHRange::CUIHRange(int x, int y, int w, int h, UiStyle* style, int min, int max, int value,
                     int arrowSize)
    : CUIWidget(x, y, w, h, style),
      min(min),
      max(max),
      value(value >= min && value <= max ? value : min),
      arrowSize(arrowSize),
      wrap(false),
      decArrow(new CUIArrowButton(x, y, arrowSize, h, style, arrowLeft)),
      incArrow(new CUIArrowButton(x + w - arrowSize, y, arrowSize, h, style, arrowRight)) {}

CUIHRange::~CUIHRange() {
    delete decArrow;
    delete incArrow;
}

bool CUIHRange::handleEvent(unsigned message, UiParam param1, UiParam param2,
                            SDL_Surface* surface) {
    return routeRangeEvent(*this, SDLK_LEFT, SDLK_RIGHT, message, param1, param2, surface);
}

void CUIHRange::increment() { stepRangeUp(&value, min, max, wrap); }

void CUIHRange::decrement() { stepRangeDown(&value, min, max, wrap); }

void CUIHRange::setRange(int newMin, int newMax) {
    min = newMin;
    max = newMax;
    // An empty range, such as setRange(0, -1) for a file spinner without names, leaves value
    // unchanged.
    if (max >= min) value = min;
}
