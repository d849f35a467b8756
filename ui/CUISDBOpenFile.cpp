// CUISDBOpenFile: the dialog that picks an existing file from a list, and its modal run.
#include "ui/CUISDBOpenFile.h"

#include <cstring>

#include "gfx/List.h"
#include "ui/CUIScreen.h"
#include "ui/CUIStringList.h"
#include "ui/FileDialogRun.h"

namespace {

// The inner screen handles an event first, and the slot it reports as activated then decides
// whether the dialog goes on. The OK slot stores the list's selected row and the cancel slot
// stores -1; both end the modal loop, while choosing a row merely leaves it running. The run
// function fills the list before looping and turns the stored row into a name afterwards.
constexpr int listSlot = 0;
constexpr int okSlot = 1;
constexpr int cancelSlot = 2;

}  // namespace

CUISDBOpenFile::CUISDBOpenFile(int x, int y, int w, int h, UiStyle* style, Vrek_Sprite* font,
                               const char* title, const char* okText, const char* cancelText)
    : CUISDBDialog(x, y, w, h, style, font, title, okText, cancelText, 3),
      names(new List),
      selection(-1) {
    addButtons(okSlot, cancelSlot);
}

CUISDBOpenFile::~CUISDBOpenFile() { releaseNames(names); }

void CUISDBOpenFile::fillList(const char* extension) { fillNames(names, h - 70, extension); }

const char* CUISDBOpenFile::selectedName() const {
    // Covers -1 as well as a row past the last name, so OK with nothing selected gives null, just
    // as cancelling does.
    if (selection < 0 || selection >= names->count) return nullptr;
    return static_cast<const char*>(names->at(selection));
}

bool CUISDBOpenFile::handleEvent(const SDL_Event& event, SDL_Surface* surface) {
    innerScreen->handleEvent(event, surface);
    if (innerScreen->activated == okSlot) {
        CUIList* list = static_cast<CUIList*>(innerScreen->widgetAt(listSlot));
        selection = list != nullptr ? list->selectedRow() : -1;
        return true;
    }
    if (innerScreen->activated == cancelSlot) {
        selection = -1;
        return true;
    }
    return false;
}

bool runOpenFileDialog(SDL_Surface* surface, int x, int y, int w, int h, UiStyle* style,
                       Vrek_Sprite* font, const char* title, const char* okText,
                       const char* cancelText, char* result, const char* extension) {
    CUISDBOpenFile dialog(x, y, w, h, style, font, title, okText, cancelText);
    FileDialogRun run(surface, x, y, w, h, style);
    dialog.fillList(extension);
    if (!run.loop(dialog)) return false;
    // The name belongs to the dialog and is released when this function returns, so it has to be
    // copied out before that.
    const char* name = dialog.selectedName();
    copyFileDialogResult(result, name != nullptr ? name : "");
    return name != nullptr;
}
