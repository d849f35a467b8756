// CUISDBSaveFile: the dialog that takes a typed file name, and its modal run.
#include "ui/CUISDBSaveFile.h"

#include <cstdio>
#include <cstring>

#include "gfx/List.h"
#include "ui/CUIScreen.h"
#include "ui/CUIStringList.h"
#include "ui/CUITextEntry.h"
#include "ui/FileDialogRun.h"

namespace {

// Runs a modal dialog in which a file name is typed or picked from a list, then turns it into the
// caller's result. Each event goes to the inner screen, and the slot that it reports as activated
// decides the next step: a list row fills the entry, while either button ends the loop. The run
// function then reads the entry, keeps a listed name unchanged and passes others through the
// extension rule.
constexpr int listSlot = 0;
constexpr int entrySlot = 1;
constexpr int okSlot = 2;
constexpr int cancelSlot = 3;

}  // namespace

CUISDBSaveFile::CUISDBSaveFile(int x, int y, int w, int h, UiStyle* style, Vrek_Sprite* font,
                               const char* title, const char* okText, const char* cancelText)
    : CUISDBDialog(x, y, w, h, style, font, title, okText, cancelText, 4),
      confirmed(false),
      names(new List) {
    // With h = 300 the list fillList adds spans 30 to 220, this entry 230 to 258 and the buttons
    // 268 to 296, all relative to y.
    innerScreen->setWidget(entrySlot,
                           new CUITextEntry(x + 4, y + h - 70, w - 8, 28, style, font, "", false));
    addButtons(okSlot, cancelSlot);
}

CUISDBSaveFile::~CUISDBSaveFile() { releaseNames(names); }

void CUISDBSaveFile::fillList(const char* extension) { fillNames(names, h - 110, extension); }

const char* CUISDBSaveFile::enteredName() const {
    const CUITextEntry* entry = static_cast<const CUITextEntry*>(innerScreen->widgetAt(entrySlot));
    return entry != nullptr ? entry->buffer : "";
}

bool CUISDBSaveFile::listsName(const char* name) const {
    for (const ListNode* node = names->head; node != nullptr; node = node->next)
        if (std::strcmp(static_cast<const char*>(node->data), name) == 0) return true;
    return false;
}

bool CUISDBSaveFile::handleEvent(const SDL_Event& event, SDL_Surface* surface) {
    // The screen resets activated to -1 before routing, so the switch below sees only what this
    // event activated.
    innerScreen->handleEvent(event, surface);
    switch (innerScreen->activated) {
        case listSlot: {
            // Choosing a listed name copies it into the entry, ready to be edited or confirmed.
            const CUIList* list = static_cast<const CUIList*>(innerScreen->widgetAt(listSlot));
            const int row = list != nullptr ? list->selectedRow() : -1;
            // An empty list still reports its scroll bar's value as the selected row, so the row
            // is checked against the count.
            if (row >= 0 && row < names->count) {
                const char* name = static_cast<const char*>(names->at(row));
                innerScreen->widgetAt(entrySlot)->handleEvent(UI_MSG_SET_TEXT, textParam(name), 0,
                                                              surface);
                // The screen did its own display update before the entry's text changed, so the
                // dialog's rectangle is updated again.
                updateDisplayRect(surface, x, y, w, h);
            }
            return false;
        }
        case okSlot:
            confirmed = true;
            return true;
        case cancelSlot:
            confirmed = false;
            return true;
        default:
            return false;
    }
}

void applyExtensionRule(const char* name, const char* extension, char* result) {
    copyFileDialogResult(result, name);
    if (extension == nullptr || extension[0] == '\0') return;
    const size_t nameLength = std::strlen(result);
    const size_t extensionLength = std::strlen(extension);
    // The search is case-sensitive and ignores the dot. For "arn", "map.arn" matches at 4 = 7 - 3
    // and stays; "arnold" matches at 0, not 3, and becomes "arnold.arn".
    const char* first = std::strstr(result, extension);
    // The name already ends in the extension only when its first occurrence is at the very end.
    if (first != nullptr && nameLength >= extensionLength &&
        static_cast<size_t>(first - result) == nameLength - extensionLength) {
        return;
    }
    // Joined in a separate buffer because result is also an input to the format; copying back cuts
    // the text to 255 characters, so a very long name can lose its extension.
    char longer[fileDialogResultSize * 2];
    std::snprintf(longer, sizeof longer, "%s.%s", result, extension);
    copyFileDialogResult(result, longer);
}

bool runSaveFileDialog(SDL_Surface* surface, int x, int y, int w, int h, UiStyle* style,
                       Vrek_Sprite* font, const char* title, const char* okText,
                       const char* cancelText, char* result, const char* extension,
                       bool cancelGoesBack) {
    CUISDBSaveFile dialog(x, y, w, h, style, font, title, okText, cancelText);
    // No widget has index -1, so Escape then activates nothing.
    if (!cancelGoesBack) dialog.innerScreen->backWidget = -1;
    FileDialogRun run(surface, x, y, w, h, style);
    dialog.fillList(extension);
    if (!run.loop(dialog) || !dialog.confirmed) return false;
    // This points into the entry's buffer, which dies with the dialog, so the name is copied to
    // result before returning.
    const char* name = dialog.enteredName();
    if (name[0] == '\0') {
        // An empty name counts as cancelled.
        result[0] = '\0';
        return false;
    }
    // A listed file already has the extension, whatever its case: it is overwritten as it is.
    if (dialog.listsName(name))
        copyFileDialogResult(result, name);
    else
        applyExtensionRule(name, extension, result);
    return true;
}
