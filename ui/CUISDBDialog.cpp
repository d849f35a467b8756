// CUISDBDialog: the frame, title and inner screen both file dialogs share.
#include "ui/CUISDBDialog.h"

#include "gfx/List.h"
#include "gfx/text.h"
#include "ui/CUIButton.h"
#include "ui/CUIScreen.h"
#include "ui/CUIStringList.h"
#include "ui/FileNames.h"
#include "ui/UiStyle.h"

namespace {

// Lays out the frame, title, name list and buttons of a modal file dialog, with an inner screen
// owning the widgets. A concrete dialog such as the save dialog adds its buttons on construction,
// loads names through fillNames and calls releaseNames from its destructor. The list widget and
// the dialog share one set of names, so both are replaced and freed in a fixed order.
constexpr int listSlot = 0;

}  // namespace

CUISDBDialog::CUISDBDialog(int x, int y, int w, int h, UiStyle* style, Vrek_Sprite* font,
                           const char* title, const char* okText, const char* cancelText,
                           int widgetCount)
    : innerScreen(new CUIScreen(widgetCount)),
      x(x),
      y(y),
      w(w),
      h(h),
      style(style),
      font(font),
      title(title),
      okText(okText),
      cancelText(cancelText) {}

CUISDBDialog::~CUISDBDialog() { delete innerScreen; }

// The 16 pixels are 4 at each side and 8 between the buttons: w = 200 gives 92, spanning 4 to 96
// and 104 to 196.
int CUISDBDialog::buttonWidth() const { return (w - 16) >> 1; }

void CUISDBDialog::addButtons(int okSlot, int cancelSlot) {
    const int bw = buttonWidth();
    innerScreen->setWidget(okSlot,
                           new CUIButton(x + 4, y + h - 32, bw, 28, style, font, okText, true));
    innerScreen->setWidget(
        cancelSlot, new CUIButton(x + 12 + bw, y + h - 32, bw, 28, style, font, cancelText, true));
    innerScreen->backWidget = cancelSlot;
}

void CUISDBDialog::fillNames(List* names, int listHeight, const char* extension) {
    // The old list widget goes first because it points at the names freed next.
    innerScreen->setWidget(listSlot, nullptr);
    freeFileNames(names);
    listFileNames(names, extension);
    // Built after the names are read, since a list's row count is fixed at construction.
    innerScreen->setWidget(
        listSlot, new CUIStringList(x + 4, y + 30, w - 8, listHeight, style, names->count,
                                    fileDialogRowHeight, fileDialogScrollBarWidth, names, font));
}

void CUISDBDialog::releaseNames(List* names) {
    delete innerScreen;
    // The base destructor still runs after this and must find null, not the deleted screen.
    innerScreen = nullptr;
    freeFileNames(names);
    delete names;
}

void CUISDBDialog::draw(SDL_Surface* surface) {
    if (style != nullptr) style->drawBevel(surface, bevelHighlight, x, y, w, h);
    if (font != nullptr && title != nullptr) {
        // Centred, then moved 4 pixels right.
        drawText(surface, font, x + ((w - textWidth(font, title)) >> 1) + 4, y + 4, title);
    }
    innerScreen->draw(surface);
}
