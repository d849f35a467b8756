// CUIWidget: the abstract base of all widgets: a rectangle, a style, a focus outline, handleEvent.
#pragma once

#include <SDL.h>

#include "gfx/Vrek_RegionSaver.h"
#include "ui/UiMessages.h"
#include "ui/UiStyle.h"

class CUIWidget {
public:
    CUIWidget();
    CUIWidget(int x, int y, int w, int h, UiStyle* style);
    virtual ~CUIWidget();
    CUIWidget(const CUIWidget&) = delete;
    CUIWidget& operator=(const CUIWidget&) = delete;

    // Receives every message. Pure, but defined: the definition is the base handling that every
    // widget class falls back on (edge copies on paint, the focus outline on focus in and out).
    // True when the message changed the screen or was consumed.
    virtual bool handleEvent(unsigned message, UiParam param1, UiParam param2,
                             SDL_Surface* surface) = 0;

    // The strict inside test of hit testing: the left column and top row are outside.
    bool containsPoint(int px, int py) const;
    // The border of a rectangle in one of the style's bevels, and the translucent face fill
    // (colour7); both draw nothing without a style.
    void drawBevel(SDL_Surface* surface, UiBevel bevel, int bx, int by, int bw, int bh) const;
    void fillFace(SDL_Surface* surface, int fx, int fy, int fw, int fh) const;

    Vrek_RegionSaver edges[4];  // strips just outside the widget: top, bottom, left, right
    bool focused;               // true while the focus outline shows
    int x, y;                   // top-left corner on the display surface
    int w, h;
    UiStyle* style;  // borrowed
};

// The strict inside test on any rectangle (x < px < x + w and y < py < y + h).
bool pointInside(int px, int py, int x, int y, int w, int h);

// Saves (x, y, w, h) of the surface into the saver; an empty or negative size saves nothing, so a
// widget too small for an inner area never asks for a huge copy.
bool saveRegion(Vrek_RegionSaver& saver, SDL_Surface* surface, int x, int y, int w, int h);

// The whole-surface update after a handled event, and the update of one rectangle. Both do
// nothing while SDL video is not initialised (pictures drawn into memory surfaces).
void updateWholeDisplay(SDL_Surface* surface);
void updateDisplayRect(SDL_Surface* surface, int x, int y, int w, int h);
