// CUISDBDialog: the abstract base of the modal file dialogs: a rectangle, a title, two buttons.
#pragma once

#include <SDL.h>

class CUIScreen;
class List;
class Vrek_Sprite;
struct UiStyle;

// Both dialogs' lists: rows 16 pixels high and a 21-pixel scroll bar.
constexpr int fileDialogRowHeight = 16;
constexpr int fileDialogScrollBarWidth = 21;
// The result buffer of runOpenFileDialog and runSaveFileDialog: 255 characters and the zero.
constexpr int fileDialogResultSize = 256;

class CUISDBDialog {
public:
    CUISDBDialog(int x, int y, int w, int h, UiStyle* style, Vrek_Sprite* font, const char* title,
                 const char* okText, const char* cancelText, int widgetCount);
    virtual ~CUISDBDialog();
    CUISDBDialog(const CUISDBDialog&) = delete;
    CUISDBDialog& operator=(const CUISDBDialog&) = delete;

    // Slot 1: the frame, the title and the widgets (focus on the list); no display update.
    virtual void draw(SDL_Surface* surface);
    // Slot 2: one event; true when the dialog is finished.
    virtual bool handleEvent(const SDL_Event& event, SDL_Surface* surface) = 0;

    CUIScreen* innerScreen;  // owned: the dialog's widgets
    int x, y, w, h;          // the dialog's rectangle on the display
    UiStyle* style;          // borrowed
    Vrek_Sprite* font;       // borrowed: title, list, entry and buttons
    const char* title;       // borrowed: drawn centred at the top
    const char* okText;      // borrowed: caption of the left button
    const char* cancelText;  // borrowed: caption of the right button

protected:
    // Width of each of the two buttons: (w - 16) / 2.
    int buttonWidth() const;
    // The two buttons along the bottom edge: okText on the left, cancelText on the right.
    void addButtons(int okSlot, int cancelSlot);
    // Lists the working directory's names with the extension into names (replacing what it
    // held) and puts a list of them, listHeight high, into slot 0.
    void fillNames(List* names, int listHeight, const char* extension);
    // The list widget points at the names, so the inner screen goes before them.
    void releaseNames(List* names);
};
