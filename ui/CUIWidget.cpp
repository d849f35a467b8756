// CUIWidget: construction and the base handling every widget falls back on.
#include "ui/CUIWidget.h"

#include "gfx/DisplayPresenter.h"
#include "gfx/draw.h"

CUIWidget::CUIWidget() : focused(false), x(0), y(0), w(0), h(0), style(nullptr) {}

CUIWidget::CUIWidget(int x, int y, int w, int h, UiStyle* style)
    : focused(false), x(x), y(y), w(w), h(h), style(style) {}

CUIWidget::~CUIWidget() {}

// A paint must come before the first focus-in, and while the outline is not showing. Otherwise the
// edge copies are missing or hold the outline itself.
bool CUIWidget::handleEvent(unsigned message, UiParam, UiParam, SDL_Surface* surface) {
    switch (message) {
        case UI_MSG_PAINT:
            // The focus outline is drawn on these strips, so a later focus-out can erase it.
            saveRegion(edges[0], surface, x - 1, y - 1, w + 2, 1);
            // The top and bottom strips are w + 2 wide and include the corners, so the side strips
            // need only h rows.
            saveRegion(edges[1], surface, x - 1, y + h, w + 2, 1);
            saveRegion(edges[2], surface, x - 1, y, 1, h);
            saveRegion(edges[3], surface, x + w, y, 1, h);
            return true;
        case UI_MSG_FOCUS_IN:
            // This frame lies on the four saved strips. Without a style nothing is drawn, but the
            // widget still counts as focused.
            drawBevel(surface, bevelHighlight, x - 1, y - 1, w + 2, h + 2);
            focused = true;
            return true;
        case UI_MSG_FOCUS_OUT:
            // This puts back the pixels of the last paint, not what was drawn there since.
            for (Vrek_RegionSaver& edge : edges) edge.restore(surface);
            focused = false;
            return true;
        default:
            return false;
    }
}

bool CUIWidget::containsPoint(int px, int py) const { return pointInside(px, py, x, y, w, h); }

void CUIWidget::drawBevel(SDL_Surface* surface, UiBevel bevel, int bx, int by, int bw,
                          int bh) const {
    if (style != nullptr) style->drawBevel(surface, bevel, bx, by, bw, bh);
}

void CUIWidget::fillFace(SDL_Surface* surface, int fx, int fy, int fw, int fh) const {
    if (style != nullptr) fillRectBlend(surface, fx, fy, fw, fh, style->colour7);
}

bool pointInside(int px, int py, int x, int y, int w, int h) {
    // With x 10 and w 5 the columns 11 to 14 are inside, so a rectangle one pixel wide contains no
    // point.
    return x < px && px < x + w && y < py && py < y + h;
}

bool saveRegion(Vrek_RegionSaver& saver, SDL_Surface* surface, int x, int y, int w, int h) {
    if (surface == nullptr || w <= 0 || h <= 0) return false;
    return saver.save(surface, x, y, w, h);
}

void updateWholeDisplay(SDL_Surface* surface) {
    if (surface != nullptr && SDL_WasInit(SDL_INIT_VIDEO) != 0) presentRect(surface, 0, 0, 0, 0);
}

void updateDisplayRect(SDL_Surface* surface, int x, int y, int w, int h) {
    // SDL_UpdateRect takes four zeros as the whole screen, so an empty rectangle has to stop here.
    if (surface == nullptr || SDL_WasInit(SDL_INIT_VIDEO) == 0 || w <= 0 || h <= 0) return;
    // SDL_UpdateRect ignores a rectangle reaching past the surface, so clip it here.
    if (clipRect(x, y, w, h, surface->w, surface->h)) presentRect(surface, x, y, w, h);
}
