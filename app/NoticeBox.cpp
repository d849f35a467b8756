// NoticeBox: a framed message over the current screen that stays until the player goes on.
#include "app/NoticeBox.h"

#include <SDL.h>

#include <cstring>
#include <string>

#include "app/AppGlobals.h"
#include "app/ScreenStateMachine.h"
#include "gfx/DisplayPresenter.h"
#include "gfx/StringTable.h"
#include "gfx/draw.h"
#include "gfx/text.h"
#include "ui/FreshPress.h"
#include "ui/UiStyle.h"

namespace {

constexpr int boxX = 100;
constexpr int boxY = 100;
constexpr int boxW = 440;
constexpr int textMargin = 8;       // inside the frame on either side
constexpr int firstLineY = 125;
constexpr int detailSpacing = 30;   // from the title to the detail
constexpr int promptSpacing = 35;   // from the last text to the prompt
constexpr int bottomSpacing = 40;   // from the prompt to the box's bottom edge

void drawLine(int y, const char* text) {
    const std::string fitted = fitText(mediumFont, text, boxW - 2 * textMargin);
    drawTextCentred(screen, mediumFont, boxX, y, boxW, fitted.c_str());
}

void drawBox(const char* title, const char* detail) {
    const int promptY = firstLineY + (detail != nullptr ? detailSpacing : 0) + promptSpacing;
    const int boxH = promptY + bottomSpacing - boxY;
    SDL_Rect box = {boxX, boxY, boxW, static_cast<Uint16>(boxH)};
    uiStyle->paintBackground(screen, box);
    drawGradientFrame(screen, boxX, boxY, boxW, boxH, uiStyle->colour1, uiStyle->colour2,
                      uiStyle->colour3);
    drawLine(firstLineY, title);
    if (detail != nullptr) drawLine(firstLineY + detailSpacing, detail);
    drawLine(promptY, strings.getText("[PRESSKEY]"));
    presentRect(screen, 0, 0, 0, 0);
}

}  // namespace

void showNoticeBox(const char* title, const char* detail) {
    drawBox(title, detail);
    FreshPress press;
    press.wait(SDLK_UNKNOWN, true);
    // The key that went on may still be down: its repeats must not act on the screen below.
    heldKeys.armFromKeyboard();
}

void showSaveFailure(const char* fileName, int error) {
    const std::string detail = std::string(fileName) + ": " +
                               (error != 0 ? std::strerror(error) : "it could not be written");
    showNoticeBox(strings.getText("[SETNOTSAVED]"), detail.c_str());
    screenDrawn = false;
    drawCurrentScreen();
    presentRect(screen, 0, 0, 0, 0);
}
