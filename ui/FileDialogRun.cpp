// FileDialogRun: what both modal file dialogs do around their event loop.
#include "ui/FileDialogRun.h"

#include <cstring>

#include "gfx/EventWait.h"
#include "sound/sound.h"
#include "ui/CUISDBDialog.h"
#include "ui/CUIWidget.h"
#include "ui/UiStyle.h"

FileDialogRun::FileDialogRun(SDL_Surface* surface, int x, int y, int w, int h, const UiStyle* style)
    : surface(surface) {
    // The copy must be taken before the tiles are painted, or the destructor would put the tiles
    // back instead of the old screen.
    saveRegion(saver, surface, x, y, w, h);
    // The size is checked because the casts below would turn a width of -1 into 65535.
    if (style != nullptr && w > 0 && h > 0) {
        SDL_Rect rect;
        rect.x = static_cast<Sint16>(x);
        rect.y = static_cast<Sint16>(y);
        rect.w = static_cast<Uint16>(w);
        rect.h = static_cast<Uint16>(h);
        style->tileRect(surface, rect);
    }
}

FileDialogRun::~FileDialogRun() {
    // The surface is borrowed, so it must outlive this object.
    saver.restore(surface);
    updateWholeDisplay(surface);
}

bool FileDialogRun::loop(CUISDBDialog& dialog) {
    dialog.draw(surface);
    updateWholeDisplay(surface);
    SDL_Event event;
    for (;;) {
        if (!waitForEvent(&event)) return false;
        // The music keeps looping while the dialog is open.
        if (handleSoundEvent(event)) continue;
        if (dialog.handleEvent(event, surface)) return true;
    }
}

void copyFileDialogResult(char* result, const char* text) {
    // strncpy adds no zero when the text fills the limit, so the last byte is set by hand. The
    // result buffer must have fileDialogResultSize bytes.
    std::strncpy(result, text, fileDialogResultSize - 1);
    result[fileDialogResultSize - 1] = '\0';
}
