// CUISDBSaveFile: the modal dialog that takes a new or existing file name typed into an entry.
#pragma once

#include "ui/CUISDBDialog.h"

class List;

class CUISDBSaveFile : public CUISDBDialog {
public:
    // Slot 1 gets the entry, slots 2 and 3 the buttons; slot 0, the list, is filled by fillList.
    CUISDBSaveFile(int x, int y, int w, int h, UiStyle* style, Vrek_Sprite* font, const char* title,
                   const char* okText, const char* cancelText);
    ~CUISDBSaveFile() override;

    bool handleEvent(const SDL_Event& event, SDL_Surface* surface) override;

    // Lists the files with the extension (reverse of the directory's order) into the list.
    void fillList(const char* extension);
    // The text of the entry.
    const char* enteredName() const;
    // Whether name is exactly one of the listed files.
    bool listsName(const char* name) const;

    bool confirmed;  // the left button ended the dialog
    List* names;     // owned, with the heap-allocated names
};

// Draws the dialog over the screen, runs its loop until a button ends it and puts the screen back.
// True when a name was given: it is then in result (fileDialogResultSize characters), with "."
// and the extension appended unless the name already ends in its first occurrence of it or is
// one of the listed files (the list matches the extension in any case, "ROOMS.ARN"). An
// empty name gives false and the empty text; cancelling leaves result alone. Escape (a joystick's
// second button) presses the right button unless cancelGoesBack is false: where that button is
// an answer that loses work ("leave unsaved"), not a way back.
bool runSaveFileDialog(SDL_Surface* surface, int x, int y, int w, int h, UiStyle* style,
                       Vrek_Sprite* font, const char* title, const char* okText,
                       const char* cancelText, char* result, const char* extension,
                       bool cancelGoesBack = true);

// The save dialog's extension rule on its own: copies name into result (at most 255 characters)
// and appends "." and the extension when the first occurrence of the extension in the name is
// missing or does not begin where the name's last strlen(extension) characters begin.
void applyExtensionRule(const char* name, const char* extension, char* result);
