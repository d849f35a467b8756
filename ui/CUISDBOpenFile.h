// CUISDBOpenFile: the modal dialog that chooses an existing file of the working directory.
#pragma once

#include "ui/CUISDBDialog.h"

class List;

class CUISDBOpenFile : public CUISDBDialog {
public:
    // Slots 1 and 2 get the buttons; slot 0, the list, is filled by fillList.
    CUISDBOpenFile(int x, int y, int w, int h, UiStyle* style, Vrek_Sprite* font, const char* title,
                   const char* okText, const char* cancelText);
    ~CUISDBOpenFile() override;

    bool handleEvent(const SDL_Event& event, SDL_Surface* surface) override;

    // Lists the files with the extension (reverse of the directory's order) into the list.
    void fillList(const char* extension);
    // The name at selection, or null.
    const char* selectedName() const;

    List* names;    // owned, with the heap-allocated names
    int selection;  // index in names of the chosen file; -1 for none
};

// Draws the dialog over the screen, runs its loop until a button ends it and puts the screen back.
// True when a file was chosen: its name is then in result (fileDialogResultSize characters);
// otherwise result is the empty text, or left alone if waiting for events failed.
bool runOpenFileDialog(SDL_Surface* surface, int x, int y, int w, int h, UiStyle* style,
                       Vrek_Sprite* font, const char* title, const char* okText,
                       const char* cancelText, char* result, const char* extension);
