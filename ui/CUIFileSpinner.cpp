// CUIFileSpinner: names of the working directory's files with one extension, shown one at a time.
#include "ui/CUIFileSpinner.h"

#include <cstring>

#include "ui/CUITextEntry.h"
#include "ui/FileNames.h"

CUIFileSpinner::CUIFileSpinner(int x, int y, int w, int h, UiStyle* style, Vrek_Sprite* font,
                               const char* emptyText)
    : CUIHRange(x, y, w, h, style, 0, 0, 0, h),
      stripExtension(true),
      display(new CUITextEntry(x + h, y, w - 2 * h, h, style, font, emptyText, true)),
      font(font) {
    wrap = true;
    extension[0] = '\0';
}

CUIFileSpinner::~CUIFileSpinner() {
    freeFileNames(&names);
    delete display;
}

void CUIFileSpinner::fillFromDirectory(const char* newExtension) {
    freeFileNames(&names);
    extension[0] = '\0';
    if (newExtension != nullptr) {
        std::strncpy(extension, newExtension, fileSpinnerExtensionLength);
        extension[fileSpinnerExtensionLength] = '\0';
    }
    listFileNames(&names, extension);
    setRange(0, names.count - 1);
}

const char* CUIFileSpinner::currentName() const {
    // The same element the display shows: List::at gives the last name past the end.
    return static_cast<const char*>(names.at(value));
}

bool CUIFileSpinner::bodyEvent(unsigned message, UiParam param1, UiParam param2,
                               SDL_Surface* surface) {
    switch (message) {
        case UI_MSG_PAINT:
            display->handleEvent(UI_MSG_PAINT, 0, 0, surface);
            redraw(surface);
            return true;
        case UI_MSG_REDRAW:
            redraw(surface);
            return true;
        default:
            // The display gives the hover border and redraws itself on focus changes.
            return display->handleEvent(message, param1, param2, surface);
    }
}

void CUIFileSpinner::redraw(SDL_Surface* surface) {
    // Without names the display keeps the text it was built with.
    const char* name = static_cast<const char*>(names.at(value));
    if (name == nullptr) return;
    char shown[textEntryCapacity + 1];
    std::strncpy(shown, name, textEntryCapacity);
    shown[textEntryCapacity] = '\0';
    if (stripExtension) {
        // Cut at the last full stop, unless it is the first character (a name such as ".arn").
        for (int i = static_cast<int>(std::strlen(shown)) - 1; i >= 1; --i) {
            if (shown[i] == '.') {
                shown[i] = '\0';
                break;
            }
        }
    }
    display->handleEvent(UI_MSG_SET_TEXT, textParam(shown), 0, surface);
}
