// NoticeBox: a framed message over the current screen that stays until the player goes on.
#include "app/NoticeBox.h"

#include <SDL.h>

#include <cstring>
#include <string>

#include "app/AppGlobals.h"
#include "app/ScreenStateMachine.h"
#include "gfx/DisplayPresenter.h"
#include "gfx/EventWait.h"
#include "gfx/StringTable.h"
#include "gfx/draw.h"
#include "gfx/text.h"
#include "ui/CUIButton.h"
#include "ui/CUIScreen.h"
#include "ui/FreshPress.h"
#include "ui/KeyGate.h"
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

int promptYOf(const char* detail) {
    return firstLineY + (detail != nullptr ? detailSpacing : 0) + promptSpacing;
}

// The frame with the title and the detail; the prompt line below them is the caller's.
void drawFrame(const char* title, const char* detail) {
    const int boxH = promptYOf(detail) + bottomSpacing - boxY;
    SDL_Rect box = {boxX, boxY, boxW, static_cast<Uint16>(boxH)};
    uiStyle->paintBackground(screen, box);
    drawGradientFrame(screen, boxX, boxY, boxW, boxH, uiStyle->colour1, uiStyle->colour2,
                      uiStyle->colour3);
    drawLine(firstLineY, title);
    if (detail != nullptr) drawLine(firstLineY + detailSpacing, detail);
}

void drawBox(const char* title, const char* detail) {
    drawFrame(title, detail);
    drawLine(promptYOf(detail), strings.getText("[PRESSKEY]"));
    presentRect(screen, 0, 0, 0, 0);
}

// The question's two buttons stand where a notice has its prompt, as a file dialog's do.
constexpr int questionButtonH = 28;
constexpr int questionButtonW = (boxW - 2 * textMargin) / 2;

void addQuestionButtons(CUIScreen& buttons, int y, const char* yesText, const char* noText) {
    buttons.setWidget(0, new CUIButton(boxX + 4, y, questionButtonW, questionButtonH, uiStyle,
                                       mediumFont, yesText, true));
    buttons.setWidget(1, new CUIButton(boxX + 12 + questionButtonW, y, questionButtonW,
                                       questionButtonH, uiStyle, mediumFont, noText, true));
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

bool askQuestionBox(const char* title, const char* detail, const char* yesText,
                    const char* noText) {
    drawFrame(title, detail);
    CUIScreen buttons(2);
    addQuestionButtons(buttons, promptYOf(detail) - 8, yesText, noText);
    buttons.draw(screen);
    presentRect(screen, 0, 0, 0, 0);
    // The key that asked (Return on a button) must not answer by its repeats.
    KeyGate asked;
    asked.armFromKeyboard();
    SDL_Event event;
    int answer = -1;
    while (answer < 0) {
        if (!waitForEvent(&event)) break;
        if (event.type == SDL_QUIT) {
            // The main loop ends the program; the question goes unanswered.
            SDL_PushEvent(&event);
            break;
        }
        if (!asked.passes(event)) continue;
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) answer = 1;
        buttons.handleEvent(event, screen);
        if (buttons.activated >= 0) answer = buttons.activated;
    }
    heldKeys.armFromKeyboard();
    return answer == 0;
}
