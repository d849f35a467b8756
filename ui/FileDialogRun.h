// FileDialogRun: what both modal file dialogs do around their event loop.
#pragma once

#include <SDL.h>

#include "gfx/Vrek_RegionSaver.h"

class CUISDBDialog;
struct UiStyle;

// Construction keeps the screen under the dialog's rectangle and paints the background there;
// destruction puts the screen back and updates the whole display.
class FileDialogRun {
public:
    FileDialogRun(SDL_Surface* surface, int x, int y, int w, int h, const UiStyle* style);
    ~FileDialogRun();
    FileDialogRun(const FileDialogRun&) = delete;
    FileDialogRun& operator=(const FileDialogRun&) = delete;

    // Draws the dialog and feeds it events until it is finished (true), or until waiting for an
    // event fails (false). Music end-of-track notices go to the sound module on the way.
    bool loop(CUISDBDialog& dialog);

private:
    SDL_Surface* surface;    // borrowed: the display
    Vrek_RegionSaver saver;  // the screen under the dialog
};

// Copies at most 255 characters of text and the terminating zero into a dialog result buffer.
void copyFileDialogResult(char* result, const char* text);
