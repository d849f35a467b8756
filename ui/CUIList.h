// CUIList: the abstract list of rows with a scroll bar along its left side.
#pragma once

#include "gfx/Vrek_RegionSaver.h"
#include "ui/CUIWidget.h"

class CUIScrollBar;

class CUIList : public CUIWidget {
public:
    // The number of rows is fixed here; the scroll bar holds the selection and the first row.
    CUIList(int x, int y, int w, int h, UiStyle* style, int rows, int rowHeight,
            int scrollBarWidth);
    ~CUIList() override;

    // Slot 1.
    bool handleEvent(unsigned message, UiParam param1, UiParam param2,
                     SDL_Surface* surface) override;
    // Slot 2: draw row index with its top-left corner at (x, y).
    virtual void drawItem(int index, int x, int y, SDL_Surface* surface) = 0;

    // The selected row (the scroll bar's value).
    int selectedRow() const;

    CUIScrollBar* scrollBar;  // owned
    int rowHeight;            // pixel height of a row
    int visibleRows;          // h / rowHeight
    int scrollBarWidth;
    Vrek_RegionSaver itemArea;  // background of the rows' area

private:
    void redraw(SDL_Surface* surface);
    bool press(int px, int py, UiParam param1, UiParam param2, SDL_Surface* surface);
    bool handleKey(int symbol, SDL_Surface* surface);
};
