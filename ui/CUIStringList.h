// CUIStringList: a list whose rows are the texts of a List.
#pragma once

#include "ui/CUIList.h"

class List;
class Vrek_Sprite;

class CUIStringList : public CUIList {
public:
    CUIStringList(int x, int y, int w, int h, UiStyle* style, int rows, int rowHeight,
                  int scrollBarWidth, List* items, Vrek_Sprite* font);

    void drawItem(int index, int x, int y, SDL_Surface* surface) override;

    List* items;        // borrowed: zero-terminated texts
    Vrek_Sprite* font;  // borrowed
};
