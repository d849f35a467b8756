// A long seeded run of random input over a screen holding every widget kind, some of them hanging
// off the display's edges; run it in the sanitized build to see stray reads and writes.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gfx/List.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/CUIArea.h"
#include "ui/CUIArrowButton.h"
#include "ui/CUIButton.h"
#include "ui/CUICheckBox.h"
#include "ui/CUIFileSpinner.h"
#include "ui/CUIImageButton.h"
#include "ui/CUIImageCycler.h"
#include "ui/CUIScreen.h"
#include "ui/CUIScrollBar.h"
#include "ui/CUISkinSpinner.h"
#include "ui/CUISlider.h"
#include "ui/CUIStringList.h"
#include "ui/CUITextEntry.h"

namespace {

// Drives one screen of 14 widgets through 20000 random key, motion, press and release events, and
// checks after each event that its state still fits its own limits. Widgets are built first and
// drawn once, which gives widget 0 the focus before any input arrives. Each step then makes one
// event, passes it to the screen and reads back focus, activation, text, scroll and range state.
// The later checks cast widgets by slot number, so those numbers must stay in step with the
// setWidget calls.
class RobustnessTest : public UiTest {};

TEST_F(RobustnessTest, RandomInputKeepsEveryWidgetConsistent) {
    ScopedTempDir dir;
    ASSERT_TRUE(dir.ok());
    for (const char* name : {"a.arn", "b.arn", "c.arn"}) ASSERT_TRUE(writeTextFile(name, ""));
    Vrek_Sprite pictures;
    ASSERT_TRUE(loadTestBank(&pictures, {solidFrame(30, 30, 0xFF0000), solidFrame(4, 4, 0xFF)},
                             display()->format));
    List banks;
    banks.pushFront(&pictures);
    std::vector<std::string> texts;
    for (int i = 0; i < 30; ++i) texts.push_back("row " + std::to_string(i));
    List items;
    // The list holds bare pointers into texts, so texts must be complete before this loop: a later
    // push_back could move the strings. Counting down from 29 leaves "row 0" at the front.
    for (int i = 29; i >= 0; --i) items.pushFront(const_cast<char*>(texts[i].c_str()));

    CUIScreen screen(14);
    // Starts left of and above the display. On 640 x 480, slot 1 ends at 680, 490, slot 2 at 700,
    // 500 and slot 7 at x 648.
    screen.setWidget(0, new CUIButton(-10, -5, 80, 24, &style, &font, "EDGE", true));
    screen.setWidget(1, new CUITextEntry(600, 470, 80, 20, &style, &font, "type", false));
    screen.setWidget(2, new CUIStringList(500, 400, 200, 100, &style, 30, 16, 21, &items, &font));
    screen.setWidget(3, new CUISlider(100, 100, 100, 16, &style, 1, 30));
    screen.setWidget(4, new CUISlider(100, 130, 100, 16, &style, 7, 7));
    screen.setWidget(5, new CUICheckBox(100, 160, 20, 20, &style, &font, "X"));
    screen.setWidget(6, new CUIImageCycler(100, 190, 34, 18, &style, &pictures, true));
    screen.setWidget(7, new CUIImageButton(620, 10, 28, 28, &style, &pictures, 0, true));
    screen.setWidget(8, new CUIArrowButton(250, 100, 16, 16, &style, arrowUp));
    screen.setWidget(9, new CUISkinSpinner(250, 130, 100, 18, &style, &banks, 18));
    CUIFileSpinner* files = new CUIFileSpinner(250, 160, 160, 22, &style, &font, "no file");
    files->fillFromDirectory("arn");
    screen.setWidget(10, files);
    screen.setWidget(11, new CUIArea(250, 200, 60, 40, &style));
    screen.setWidget(12, new CUITextEntry(5, 300, 60, 20, &style, &font, "", true));
    screen.setWidget(13, new CUIStringList(300, 300, 150, 60, &style, 2, 16, 21, &items, &font));
    screen.draw(display());

    // The standard fixes the output of mt19937, so a failing step comes back on every run. Adding
    // or removing one draw changes all events after it.
    std::mt19937 random(20261222);
    const SDLKey keys[] = {SDLK_TAB,  SDLK_RETURN,    SDLK_LEFT,   SDLK_RIGHT, SDLK_UP,
                           SDLK_DOWN, SDLK_BACKSPACE, SDLK_DELETE, SDLK_a,     SDLK_END};
    Uint8* keyState = SDL_GetKeyState(nullptr);
    for (int step = 0; step < 20000; ++step) {
        SDL_Event event;
        const int kind = static_cast<int>(random() % 4);
        const int x = static_cast<int>(random() % 700) - 30;
        const int y = static_cast<int>(random() % 540) - 30;
        if (kind == 0) {
            const SDLKey key = keys[random() % (sizeof keys / sizeof keys[0])];
            // Writes into SDL's own key array, so the shift state lasts until the next key step.
            keyState[SDLK_LSHIFT] = random() % 2;
            // Characters reach 299, past one byte; 256 keeps a low byte of 0, the string
            // terminator.
            event = keyDownEvent(key, static_cast<Uint16>(random() % 300));
        } else if (kind == 1) {
            // Coordinates are unsigned in SDL events, so negative draws are clamped to 0 instead
            // of wrapping to huge values.
            event = motionEvent(x < 0 ? 0 : x, y < 0 ? 0 : y, static_cast<Uint8>(random() % 2));
        } else {
            event = buttonEvent(kind == 2, x < 0 ? 0 : x, y < 0 ? 0 : y);
        }
        screen.handleEvent(event, display());
        // Draws at steps 0, 997 and so on to 19940, 21 in all.
        if (step % 997 == 0) screen.draw(display());

        ASSERT_GE(screen.focus, 0);
        ASSERT_LT(screen.focus, screen.widgetCount);
        ASSERT_GE(screen.activated, -1);
        ASSERT_LT(screen.activated, screen.widgetCount);
        for (int index : {1, 12}) {
            const CUITextEntry& entry = *static_cast<CUITextEntry*>(screen.widgetAt(index));
            ASSERT_LE(entry.cursor, entry.length);
            // Fails if a zero character gets stored inside the text or the terminator is not at
            // length.
            ASSERT_EQ(std::strlen(entry.buffer), entry.length);
        }
        for (int index : {2, 13}) {
            const CUIScrollBar& bar =
                *static_cast<CUIStringList*>(screen.widgetAt(index))->scrollBar;
            ASSERT_GE(bar.value, bar.min);
            ASSERT_LE(bar.value, bar.max);
            ASSERT_GE(bar.top, bar.min);
            ASSERT_LE(bar.top, bar.lastTop());
        }
        for (int index : {3, 4, 9, 10}) {
            const CUIHRange& range = *static_cast<CUIHRange*>(screen.widgetAt(index));
            ASSERT_GE(range.value, range.min) << index;
            ASSERT_LE(range.value, range.max) << index;
        }
    }
    // The array belongs to SDL and outlives this test; a shift left down would turn Tab backwards
    // in later ones.
    keyState[SDLK_LSHIFT] = 0;
    pictures.release();
}

}  // namespace
