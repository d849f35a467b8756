// CUIFileSpinner: steps through the working directory's files with one extension.
#pragma once

#include "gfx/List.h"
#include "ui/CUIHRange.h"

class CUITextEntry;
class Vrek_Sprite;

constexpr int fileSpinnerExtensionLength = 18;  // characters kept of the listed extension

class CUIFileSpinner : public CUIHRange {
public:
    // emptyText is shown while no name is; arrowSize h, range [0, 0], wrapping.
    CUIFileSpinner(int x, int y, int w, int h, UiStyle* style, Vrek_Sprite* font,
                   const char* emptyText);
    ~CUIFileSpinner() override;

    bool bodyEvent(unsigned message, UiParam param1, UiParam param2, SDL_Surface* surface) override;

    // Refills names from the working directory (reverse of the directory's order, without "."
    // and ".."), selects the first; no redraw.
    void fillFromDirectory(const char* newExtension);
    // The full name that names.at(value) gives (the one shown), or null without names.
    const char* currentName() const;

    bool stripExtension;                             // show the names without their extension
    char extension[fileSpinnerExtensionLength + 1];  // the extension listed
    List names;                                      // owned, with the heap-allocated names
    CUITextEntry* display;                           // owned: read-only entry between the arrows
    Vrek_Sprite* font;                               // borrowed: font of the display

private:
    void freeNames();
    void redraw(SDL_Surface* surface);
};
