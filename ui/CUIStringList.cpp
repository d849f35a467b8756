// CUIStringList: a list whose rows are texts.
#include "ui/CUIStringList.h"

#include "gfx/List.h"
#include "gfx/text.h"

// Supplies the row drawing for a list widget by looking up the row's index in a borrowed list of
// texts, which must outlive the widget along with the font.
CUIStringList::CUIStringList(int x, int y, int w, int h, UiStyle* style, int rows, int rowHeight,
                             int scrollBarWidth, List* items, Vrek_Sprite* font)
    : CUIList(x, y, w, h, style, rows, rowHeight, scrollBarWidth), items(items), font(font) {}

void CUIStringList::drawItem(int index, int x, int y, SDL_Surface* surface) {
    if (items == nullptr || font == nullptr) return;
    const char* text = static_cast<const char*>(items->at(index));
    // A row without a text stays blank.
    if (text != nullptr) drawText(surface, font, x, y, text);
}
