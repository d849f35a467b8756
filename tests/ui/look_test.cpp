// The look of every widget at rest, hovered, pressed and focused, compared with expected pictures.
// Regenerate the pictures after an intended change of look with TAVRIN_UPDATE_GOLDEN=1.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/List.h"
#include "tests/support/GoldenImage.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/CUIArea.h"
#include "ui/CUIArrowButton.h"
#include "ui/CUIButton.h"
#include "ui/CUICheckBox.h"
#include "ui/CUIFileSpinner.h"
#include "ui/CUIImageButton.h"
#include "ui/CUIImageCycler.h"
#include "ui/CUISDBOpenFile.h"
#include "ui/CUISDBSaveFile.h"
#include "ui/CUISkinSpinner.h"
#include "ui/CUISlider.h"
#include "ui/CUIStringList.h"
#include "ui/CUITextEntry.h"

namespace {

// A small picture: a red square with a green cross and a magenta (transparent) corner.
BankFrame pictureFrame(int size) {
    // Pixels are stored row by row as 0xRRGGBB, so the loop paints the middle column and the
    // middle row: for size 20, column 10 and row 10.
    BankFrame frame = solidFrame(size, size, 0xC02020);
    for (int i = 0; i < size; ++i) {
        frame.pixels[i * size + size / 2] = 0x20C020;
        frame.pixels[(size / 2) * size + i] = 0x20C020;
    }
    frame.pixels[0] = bankTransparent;
    return frame;
}

std::vector<BankFrame> snakeFrames() {
    // Frame 18 is the highest one the snake preview uses, hence 19 frames. Those it does not use
    // are grey, so a wrong frame number shows in the picture. Frame 14 is the head, 2 the body and
    // 18 the tail.
    std::vector<BankFrame> frames(19, solidFrame(8, 8, 0x404040));
    frames[14] = solidFrame(8, 8, 0xF0D000);
    frames[2] = solidFrame(8, 8, 0x30A030);
    frames[18] = solidFrame(8, 8, 0x206020);
    return frames;
}

// The four states every widget is pictured in.
enum LookState { atRest, hovered, pressed, focusedState };
// Indexed by LookState, so both must keep the same order. The text also ends the name of the
// expected picture, and changing it makes the test look for another picture.
const char* const stateNames[] = {"rest", "hover", "pressed", "focused"};

class LookTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(
            loadTestBank(&pictures, {pictureFrame(20), pictureFrame(10)}, display()->format));
        ASSERT_TRUE(loadTestBank(&snake, snakeFrames(), display()->format));
        banks.pushFront(&snake);
        for (int i = 11; i >= 0; --i) {
            texts.push_back("ITEM " + std::to_string(i));
        }
        // The pointers are taken only once texts is complete, since a later push_back could move
        // the strings and leave the list with dangling pointers. Texts runs from "ITEM 11" down to
        // "ITEM 0" and each is pushed to the front, so the list reads from 0 to 11.
        for (const std::string& text : texts) items.pushFront(const_cast<char*>(text.c_str()));
    }
    void TearDown() override {
        // Both banks are released while SDL is still running, as the base class does with the
        // font.
        pictures.release();
        snake.release();
        UiTest::TearDown();
    }

    // Paints the widget over a patterned background, brings it into the state and compares the
    // widget and a 2-pixel margin (where the focus outline goes) with the expected picture.
    void checkLook(const std::string& name, CUIWidget* widget, LookState state) {
        // Takes ownership: the widget is deleted on return, so callers must pass a new heap object
        // for every state.
        std::unique_ptr<CUIWidget> owned(widget);
        fillSurfacePattern(display());
        const UiParam centre = packPosition(widget->x + widget->w / 2, widget->y + widget->h / 2);
        // The paint comes first, because the state messages below draw their changes over a widget
        // already on the surface.
        widget->handleEvent(UI_MSG_PAINT, 0, 0, display());
        switch (state) {
            case atRest:
                break;
            case hovered:
                widget->handleEvent(UI_MSG_HOVER_IN, centre, 0, display());
                break;
            // Goes through focus, hover and press with the left button held, so the picture shows
            // all three effects together, not the press alone.
            case pressed:
                widget->handleEvent(UI_MSG_FOCUS_IN, centre, 1, display());
                widget->handleEvent(UI_MSG_HOVER_IN, centre, 1, display());
                widget->handleEvent(UI_MSG_MOUSE_DOWN, centre, 1, display());
                break;
            case focusedState:
                // Focus without a position or a held button, so that nothing is pressed and only
                // the focus shows.
                widget->handleEvent(UI_MSG_FOCUS_IN, 0, 0, display());
                break;
        }
        // For the 80 x 24 button at (20, 20) this is 84 x 28 at (18, 18). A widget must stand at
        // least 2 pixels from the surface's edges for its margin to exist.
        SDL_Rect rect;
        rect.x = static_cast<Sint16>(widget->x - 2);
        rect.y = static_cast<Sint16>(widget->y - 2);
        rect.w = static_cast<Uint16>(widget->w + 4);
        rect.h = static_cast<Uint16>(widget->h + 4);
        expectRegionMatchesGolden(display(), rect, "ui/" + name + "_" + stateNames[state]);
    }

    Vrek_Sprite pictures;
    Vrek_Sprite snake;
    List banks;
    std::vector<std::string> texts;
    List items;
};

TEST_F(LookTest, EveryWidgetInEveryState) {
    UiStyle* s = &style;
    Vrek_Sprite* f = &font;
    // Holds functions rather than widgets, because each state needs a fresh widget that checkLook
    // then deletes. The names become parts of picture names, such as "ui/button_hover", and so
    // must be unique.
    const std::vector<std::pair<std::string, std::function<CUIWidget*()>>> widgets = {
        {"button", [&] { return new CUIButton(20, 20, 80, 24, s, f, "OK!", true); }},
        {"button_left", [&] { return new CUIButton(20, 20, 80, 24, s, f, "OK!", false); }},
        {"image_button",
         [&] { return new CUIImageButton(20, 20, 28, 28, s, &pictures, 0, false); }},
        {"image_zoomed", [&] { return new CUIImageButton(20, 20, 28, 28, s, &pictures, 1, true); }},
        {"cycler", [&] { return new CUIImageCycler(20, 20, 34, 18, s, &pictures, false); }},
        {"arrow_right", [&] { return new CUIArrowButton(20, 20, 16, 16, s, arrowRight); }},
        {"arrow_down", [&] { return new CUIArrowButton(20, 20, 21, 16, s, arrowDown); }},
        {"checkbox", [&] { return new CUICheckBox(20, 20, 20, 20, s, f, ""); }},
        {"checkbox_ticked",
         [&] {
             CUICheckBox* box = new CUICheckBox(20, 20, 60, 20, s, f, "ON");
             // Set directly before the first paint, so the tick is there in all four states
             // without a click that would change the focus or hover look.
             box->ticked = true;
             return box;
         }},
        {"entry", [&] { return new CUITextEntry(20, 20, 100, 22, s, f, "abc", false); }},
        {"entry_readonly",
         [&] { return new CUITextEntry(20, 20, 75, 20, s, f, "ABCDEFGHIJKLMNOP", true); }},
        {"area", [&] { return new CUIArea(20, 20, 60, 40, s); }},
        {"slider",
         [&] {
             CUISlider* slider = new CUISlider(20, 20, 100, 16, s, 1, 30);
             // A value inside the range gives a partly filled bar: the track is 100 - 2 * 16 = 68
             // pixels, and 11 * 68 / 29 gives 25. At the starting value of 1 the bar would be
             // empty.
             slider->value = 12;
             return slider;
         }},
        {"file_spinner", [&] { return new CUIFileSpinner(20, 20, 160, 22, s, f, "no file"); }},
        {"skin_spinner", [&] { return new CUISkinSpinner(20, 20, 100, 18, s, &banks, 18); }},
        {"list", [&] { return new CUIStringList(20, 20, 200, 100, s, 12, 16, 21, &items, f); }},
    };
    for (const auto& [name, make] : widgets) {
        for (LookState state : {atRest, hovered, pressed, focusedState}) {
            SCOPED_TRACE(name + " " + stateNames[state]);
            checkLook(name, make(), state);
        }
    }
}

TEST_F(LookTest, Dialogs) {
    ScopedTempDir dir;
    ASSERT_TRUE(dir.ok());
    for (const char* name : {"one.arn", "two.arn", "three.arn"})
        ASSERT_TRUE(writeTextFile(name, ""));
    // Smaller than the pictured area, so the tiling shows too: 448 pixels take seven copies
    // across, and 208 take four and a part down.
    SurfacePtr texture = makeSurface(64, 48, 16);
    fillSurfacePattern(texture.get());
    style.texture = texture.get();
    SDL_Rect rect;
    // The dialog's rectangle with 4 pixels more on each side: 100 - 4 = 96 and 440 + 8 = 448.
    rect.x = 96;
    rect.y = 96;
    rect.w = 448;
    rect.h = 208;
    {
        // Clearing and tiling again before each dialog keeps the second picture free of anything
        // the first one drew.
        fillSurface(display(), rgb(0, 0, 0));
        style.tileRect(display(), rect);
        CUISDBOpenFile dialog(100, 100, 440, 200, &style, &font, "LOAD", "LOAD", "CANCEL");
        dialog.fillList("arn");
        // Drawn without running the dialog, so no input is needed and the picture shows it as it
        // first appears.
        dialog.draw(display());
        expectRegionMatchesGolden(display(), rect, "ui/dialog_open");
    }
    {
        fillSurface(display(), rgb(0, 0, 0));
        style.tileRect(display(), rect);
        CUISDBSaveFile dialog(100, 100, 440, 200, &style, &font, "SAVE", "SAVE", "CANCEL");
        dialog.fillList("arn");
        dialog.draw(display());
        expectRegionMatchesGolden(display(), rect, "ui/dialog_save");
    }
}

}  // namespace
