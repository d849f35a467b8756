// CUISDBDialog: the frame, title and inner screen both file dialogs share.
#include "ui/CUISDBDialog.h"

#include "gfx/text.h"
#include "ui/CUIScreen.h"
#include "ui/UiStyle.h"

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

int CUISDBDialog::buttonWidth() const { return (w - 16) >> 1; }

void CUISDBDialog::draw(SDL_Surface* surface) {
    if (style != nullptr) style->drawBevel(surface, bevelHighlight, x, y, w, h);
    if (font != nullptr && title != nullptr) {
        // Centred, then moved 4 pixels right.
        drawText(surface, font, x + ((w - textWidth(font, title)) >> 1) + 4, y + 4, title);
    }
    innerScreen->draw(surface);
}
