// Tests of the range widgets, the scroll bar and the lists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gfx/List.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/CUIArrowButton.h"
#include "ui/CUIFileSpinner.h"
#include "ui/CUIScrollBar.h"
#include "ui/CUISkinSpinner.h"
#include "ui/CUISlider.h"
#include "ui/CUIStringList.h"
#include "ui/CUITextEntry.h"

namespace {

class RangeTest : public UiTest {
protected:
    bool key(CUIWidget& widget, SDLKey symbol) {
        return widget.handleEvent(UI_MSG_KEY, symbol, 0, display());
    }
    bool mouse(CUIWidget& widget, unsigned message, int x, int y, int buttons = 1) {
        return widget.handleEvent(message, packPosition(x, y), buttons, display());
    }
};

TEST_F(RangeTest, SpinnersWrapSlidersStop) {
    Vrek_Sprite banks[3];
    List bankList;
    for (Vrek_Sprite& bank : banks) bankList.pushFront(&bank);
    CUISkinSpinner spinner(10, 10, 100, 18, &style, &bankList, 18);
    EXPECT_EQ(spinner.min, 0);
    EXPECT_EQ(spinner.max, 2);
    spinner.handleEvent(UI_MSG_PAINT, 0, 0, display());
    spinner.value = 2;
    EXPECT_TRUE(key(spinner, SDLK_RIGHT));
    EXPECT_EQ(spinner.value, 0);
    EXPECT_TRUE(key(spinner, SDLK_LEFT));
    EXPECT_EQ(spinner.value, 2);
    EXPECT_FALSE(key(spinner, SDLK_UP));  // a horizontal range leaves Up to the screen
    EXPECT_EQ(spinner.value, 2);

    CUISlider slider(10, 40, 100, 16, &style, 1, 30);
    EXPECT_EQ(slider.value, 1);
    slider.handleEvent(UI_MSG_PAINT, 0, 0, display());
    EXPECT_TRUE(key(slider, SDLK_LEFT));
    EXPECT_EQ(slider.value, 1);
    slider.value = 30;
    EXPECT_TRUE(key(slider, SDLK_RIGHT));
    EXPECT_EQ(slider.value, 30);
    EXPECT_FALSE(slider.handleEvent(UI_MSG_CHAR, 'a', 0, display()));
}

TEST_F(RangeTest, ArrowClicksStepTheValue) {
    CUISlider slider(425, 60, 100, 16, &style, 1, 30);
    slider.handleEvent(UI_MSG_PAINT, 0, 0, display());
    EXPECT_TRUE(mouse(slider, UI_MSG_MOUSE_DOWN, 520, 68));  // right arrow
    EXPECT_EQ(slider.value, 2);
    EXPECT_TRUE(cornerIs(509, 60, style.colour3));  // the arrow looks pressed
    EXPECT_TRUE(mouse(slider, UI_MSG_MOUSE_UP, 520, 68, 0));
    EXPECT_TRUE(cornerIs(509, 60, style.colour1));
    EXPECT_TRUE(mouse(slider, UI_MSG_MOUSE_DOWN, 430, 68));  // left arrow
    EXPECT_EQ(slider.value, 1);
    // On the arrow's own left border pixel the strict test fails: the press goes to the body.
    EXPECT_TRUE(mouse(slider, UI_MSG_MOUSE_DOWN, 425 + 16 + 2, 68));
    EXPECT_EQ(slider.value, 1);
}

TEST_F(RangeTest, SliderBarAndDragArithmetic) {
    CUISlider slider(425, 60, 100, 16, &style, 1, 30);
    EXPECT_EQ(slider.arrowSize, 16);
    slider.value = 30;
    slider.handleEvent(UI_MSG_PAINT, 0, 0, display());
    EXPECT_EQ(slider.trackLen, 68);
    EXPECT_EQ(slider.barLen, 68);
    slider.value = 1;
    slider.bodyEvent(UI_MSG_REDRAW, 0, 0, display());
    EXPECT_EQ(slider.barLen, 0);

    slider.value = 16;
    slider.bodyEvent(UI_MSG_REDRAW, 0, 0, display());
    EXPECT_EQ(slider.barLen, 35);  // 15 * 68 / 29
    // A press 4 pixels from the bar's end does not grab it; 3 pixels does.
    EXPECT_TRUE(mouse(slider, UI_MSG_MOUSE_DOWN, 441 + 35 + 4, 68));
    EXPECT_FALSE(slider.dragging);
    mouse(slider, UI_MSG_MOUSE_MOVE, 480, 68);
    EXPECT_EQ(slider.value, 16);
    EXPECT_TRUE(mouse(slider, UI_MSG_MOUSE_DOWN, 441 + 35 - 3, 68));
    EXPECT_TRUE(slider.dragging);

    struct Case {
        int px, value;
    } cases[] = {
        {480, 17},  // 39 pixels into the track: 1 + 39 * 29 / 68
        {600, 29},  // clamped one pixel short of the end: dragging never gives max
        {0, 1},     // clamped one pixel into the track
        {442, 1},  {508, 29},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(mouse(slider, UI_MSG_MOUSE_MOVE, c.px, 68));
        EXPECT_EQ(slider.value, c.value) << "px " << c.px;
    }
    EXPECT_FALSE(mouse(slider, UI_MSG_MOUSE_UP, 508, 68, 0));
    EXPECT_FALSE(slider.dragging);
    EXPECT_FALSE(mouse(slider, UI_MSG_MOUSE_MOVE, 600, 68));  // outside: the body alone answers
    mouse(slider, UI_MSG_MOUSE_MOVE, 480, 68);
    EXPECT_EQ(slider.value, 29);

    // Losing the focus ends a drag too.
    mouse(slider, UI_MSG_MOUSE_DOWN, 441 + slider.barLen, 68);
    EXPECT_TRUE(slider.dragging);
    EXPECT_TRUE(slider.handleEvent(UI_MSG_FOCUS_OUT, 0, 0, display()));
    EXPECT_FALSE(slider.dragging);
}

TEST_F(RangeTest, DegenerateSlidersHaveADefinedBar) {
    CUISlider single(10, 10, 100, 16, &style, 5, 5);
    single.handleEvent(UI_MSG_PAINT, 0, 0, display());
    EXPECT_EQ(single.barLen, single.trackLen);  // its one value is its maximum
    mouse(single, UI_MSG_MOUSE_DOWN, 10 + 16 + single.barLen, 18);
    EXPECT_TRUE(mouse(single, UI_MSG_MOUSE_MOVE, 50, 18));
    EXPECT_EQ(single.value, 5);

    CUISlider outOfRange(10, 40, 100, 16, &style, 0, 10);
    outOfRange.value = 99;  // owners set values directly
    outOfRange.handleEvent(UI_MSG_PAINT, 0, 0, display());
    EXPECT_EQ(outOfRange.barLen, outOfRange.trackLen);
    outOfRange.value = -5;
    outOfRange.bodyEvent(UI_MSG_REDRAW, 0, 0, display());
    EXPECT_EQ(outOfRange.barLen, 0);

    // Narrower than its two arrows: no track, no copy, no drag arithmetic.
    CUISlider cramped(10, 70, 20, 16, &style, 0, 10);
    cramped.handleEvent(UI_MSG_PAINT, 0, 0, display());
    EXPECT_EQ(cramped.barLen, 0);
    cramped.bodyEvent(UI_MSG_MOUSE_DOWN, packPosition(26, 78), 1, display());
    EXPECT_TRUE(cramped.dragging);
    cramped.bodyEvent(UI_MSG_MOUSE_MOVE, packPosition(27, 78), 1, display());
    EXPECT_EQ(cramped.value, 0);
}

TEST_F(RangeTest, RangeConstructionAndSetRange) {
    CUISlider slider(0, 0, 100, 16, &style, 1, 30);
    slider.setRange(3, 9);
    EXPECT_EQ(slider.value, 3);
    slider.value = 5;
    slider.setRange(4, 2);  // an empty range leaves the value alone
    EXPECT_EQ(slider.value, 5);
    EXPECT_EQ(slider.decArrow->direction, arrowLeft);
    EXPECT_EQ(slider.incArrow->x, 84);
    CUIScrollBar bar(0, 0, 21, 100, &style, 5, 3, 16);
    EXPECT_EQ(bar.decArrow->direction, arrowUp);
    EXPECT_EQ(bar.incArrow->y, 84);
    EXPECT_EQ(bar.incArrow->h, 16);
}

// A string list of `rows` texts "row 0", "row 1", ... at (100, 100), 200 x 128: 8 rows of 16.
class ListTest : public RangeTest {
protected:
    void build(int rows) {
        texts.clear();
        items.clear();
        for (int i = 0; i < rows; ++i) texts.push_back("R" + std::to_string(i));
        for (int i = rows - 1; i >= 0; --i) items.pushFront(const_cast<char*>(texts[i].c_str()));
        list.reset(new CUIStringList(100, 100, 200, 128, &style, rows, 16, 21, &items, &font));
        list->handleEvent(UI_MSG_PAINT, 0, 0, display());
    }
    CUIScrollBar& bar() { return *list->scrollBar; }
    void select(int value, int top) {
        bar().value = value;
        bar().top = top;
    }

    std::vector<std::string> texts;
    List items;
    std::unique_ptr<CUIStringList> list;
};

TEST_F(ListTest, Geometry) {
    build(20);
    EXPECT_EQ(list->visibleRows, 8);
    EXPECT_EQ(bar().arrowSize, 16);
    EXPECT_EQ(bar().pageSize, 8);
    EXPECT_EQ(bar().x, 100);
    EXPECT_EQ(bar().w, 21);
    EXPECT_EQ(bar().trackLen, 96);
    EXPECT_EQ(bar().thumbLen, 38);  // 96 * 8 / 20
    // Row i starts at (122, 101 + 16 i); the first row is selected.
    const SDL_Color r = testGlyphColour('R');
    EXPECT_TRUE(pixelIs(display(), 122 + 1, 101 + 16 * 3 + 1, r.r, r.g, r.b));
    EXPECT_TRUE(cornerIs(122, 101, style.colour1));
}

TEST_F(ListTest, KeysMoveTheSelectionAndScroll) {
    build(20);
    select(7, 0);
    EXPECT_TRUE(key(*list, SDLK_DOWN));
    EXPECT_EQ(bar().value, 8);
    EXPECT_EQ(bar().top, 1);
    select(1, 1);
    EXPECT_TRUE(key(*list, SDLK_UP));
    EXPECT_EQ(bar().value, 0);
    EXPECT_EQ(bar().top, 0);
    EXPECT_TRUE(key(*list, SDLK_UP));  // at the first row: stays
    EXPECT_EQ(bar().value, 0);
    select(19, 12);
    EXPECT_TRUE(key(*list, SDLK_DOWN));
    EXPECT_EQ(bar().value, 19);
    EXPECT_EQ(bar().top, 12);
    EXPECT_FALSE(key(*list, SDLK_RETURN));  // left to the screen, which activates the list
    EXPECT_FALSE(list->handleEvent(UI_MSG_CHAR, 'a', 0, display()));
}

TEST_F(ListTest, NineRowsShowingEightScrollWithoutAThumb) {
    build(9);
    EXPECT_EQ(bar().thumbLen, -1);
    EXPECT_FALSE(bar().bodyEvent(UI_MSG_REDRAW, 0, 0, display()));
    select(7, 0);
    key(*list, SDLK_DOWN);
    EXPECT_EQ(bar().value, 8);
    EXPECT_EQ(bar().top, 1);
    // The arrows still scroll by one row.
    EXPECT_TRUE(mouse(*list, UI_MSG_MOUSE_DOWN, 110, 105));  // top arrow
    EXPECT_EQ(bar().top, 0);
    EXPECT_TRUE(mouse(*list, UI_MSG_MOUSE_DOWN, 110, 220));  // bottom arrow
    EXPECT_EQ(bar().top, 1);
    EXPECT_TRUE(mouse(*list, UI_MSG_MOUSE_DOWN, 110, 220));
    EXPECT_EQ(bar().top, 1);
    EXPECT_EQ(bar().value, 8);
}

TEST_F(ListTest, ShortListIgnoresTheScrollBarColumn) {
    for (int rows : {8, 3, 0}) {
        build(rows);
        for (int y : {105, 160, 220}) {
            EXPECT_TRUE(mouse(*list, UI_MSG_MOUSE_DOWN, 110, y));
            EXPECT_EQ(bar().top, 0) << rows << " rows, y " << y;
            EXPECT_EQ(bar().value, 0);
        }
        key(*list, SDLK_DOWN);
        key(*list, SDLK_UP);
        EXPECT_EQ(bar().top, 0);
    }
}

TEST_F(ListTest, TrackClicksPageWithinBounds) {
    build(20);
    const int trackTop = 100 + 16;
    struct Step {
        int py, top;
    } steps[] = {
        {trackTop + 90, 8},                      // below the thumb: a page down
        {trackTop + 95, 12},                     // never past the last full page (20 - 8)
        {trackTop + 2, 4},                       // above the thumb (now at 58): a page up
        {trackTop + 2, 0},   {trackTop + 1, 0},  // never above row 0 (the press lands on the thumb)
    };
    for (const Step& step : steps) {
        EXPECT_TRUE(mouse(*list, UI_MSG_MOUSE_DOWN, 110, step.py));
        mouse(*list, UI_MSG_MOUSE_UP, 110, step.py, 0);
        EXPECT_EQ(bar().top, step.top) << "py " << step.py;
        EXPECT_EQ(bar().value, 0);  // the scroll bar moves top only
    }
}

TEST_F(ListTest, ThumbDragScrollsLive) {
    build(20);
    const int trackTop = 100 + 16;
    EXPECT_TRUE(mouse(*list, UI_MSG_MOUSE_DOWN, 110, trackTop + 10));
    EXPECT_EQ(bar().dragOffset, 10);
    EXPECT_TRUE(mouse(*list, UI_MSG_MOUSE_MOVE, 110, trackTop + 10 + 29));
    EXPECT_EQ(bar().top, 6);  // 29 * 12 / 58
    const SDL_Color r = testGlyphColour('R');
    EXPECT_TRUE(pixelIs(display(), 123, 102, r.r, r.g, r.b));
    EXPECT_TRUE(mouse(*list, UI_MSG_MOUSE_MOVE, 110, trackTop + 10 + 58));
    EXPECT_EQ(bar().top, 12);
    EXPECT_TRUE(mouse(*list, UI_MSG_MOUSE_MOVE, 110, trackTop + 30));
    EXPECT_EQ(bar().top, 4);  // 20 * 12 / 58
    // Far past either end of the track the thumb lands on the first or the last page.
    EXPECT_TRUE(mouse(*list, UI_MSG_MOUSE_MOVE, 110, trackTop - 40));
    EXPECT_EQ(bar().top, 0);
    EXPECT_TRUE(mouse(*list, UI_MSG_MOUSE_MOVE, 110, 400));
    EXPECT_EQ(bar().top, 12);
    EXPECT_TRUE(mouse(*list, UI_MSG_MOUSE_UP, 110, trackTop, 0));
    EXPECT_EQ(bar().dragOffset, -1);
    EXPECT_FALSE(mouse(*list, UI_MSG_MOUSE_MOVE, 300, 300, 0));

    // Losing the focus mid-drag (Tab with the button held) ends the drag: the release goes to
    // another widget, and the thumb must not follow a free pointer once the focus is back.
    select(0, 0);
    bar().bodyEvent(UI_MSG_REDRAW, 0, 0, display());
    EXPECT_TRUE(mouse(*list, UI_MSG_MOUSE_DOWN, 110, trackTop + 10));
    EXPECT_EQ(bar().dragOffset, 10);
    EXPECT_TRUE(list->handleEvent(UI_MSG_FOCUS_OUT, 0, 0, display()));
    EXPECT_FALSE(list->focused);
    EXPECT_EQ(bar().dragOffset, -1);
    list->handleEvent(UI_MSG_FOCUS_IN, 0, 0, display());
    mouse(*list, UI_MSG_MOUSE_MOVE, 110, trackTop + 60, 0);
    EXPECT_EQ(bar().top, 0);
}

TEST_F(ListTest, RowClicksSelect) {
    build(3);
    EXPECT_TRUE(mouse(*list, UI_MSG_MOUSE_DOWN, 150, 100 + 16 * 5 + 4));  // below the last row
    EXPECT_EQ(bar().value, 0);
    EXPECT_TRUE(mouse(*list, UI_MSG_MOUSE_DOWN, 150, 100 + 16 * 2 + 4));
    EXPECT_EQ(bar().value, 2);
    EXPECT_TRUE(cornerIs(122, 101 + 32, style.colour1));
    EXPECT_FALSE(cornerIs(122, 101, style.colour1));  // the old border is gone
    build(20);
    select(0, 5);
    EXPECT_TRUE(mouse(*list, UI_MSG_MOUSE_DOWN, 121, 100 + 16 * 1 + 4));  // px - x = 21: a row
    EXPECT_EQ(bar().value, 6);
}

TEST_F(ListTest, ClicksBelowTheLastShownRowSelectNothingHidden) {
    // The open dialog's list: 130 pixels high, 8 rows of 16 shown from y 101; its bottom pixel
    // row would make row 8, which is not drawn, the selection.
    texts.clear();
    for (int i = 0; i < 20; ++i) texts.push_back("R" + std::to_string(i));
    for (int i = 19; i >= 0; --i) items.pushFront(const_cast<char*>(texts[i].c_str()));
    CUIStringList tall(100, 100, 200, 130, &style, 20, 16, 21, &items, &font);
    tall.handleEvent(UI_MSG_PAINT, 0, 0, display());
    tall.scrollBar->top = 3;
    EXPECT_TRUE(mouse(tall, UI_MSG_MOUSE_DOWN, 150, 229));
    EXPECT_EQ(tall.scrollBar->value, 0);
    EXPECT_TRUE(mouse(tall, UI_MSG_MOUSE_DOWN, 150, 228));  // the eighth shown row's last pixels
    EXPECT_EQ(tall.scrollBar->value, 10);
}

// Row i is drawn from y + 1 + 16 i to y + 16 (i + 1): its first and last pixel rows select it.
TEST_F(ListTest, EveryPixelRowOfARowSelectsThatRow) {
    build(8);
    struct Case {
        int py, row;
    };
    for (const Case& c : {Case{100, 0}, Case{101, 0}, Case{116, 0}, Case{117, 1}, Case{132, 1},
                          Case{133, 2}, Case{212, 6}, Case{213, 7}, Case{228, 7}}) {
        select(c.row == 0 ? 5 : 0, 0);
        EXPECT_TRUE(mouse(*list, UI_MSG_MOUSE_DOWN, 150, c.py));
        EXPECT_EQ(bar().value, c.row) << "py " << c.py;
    }
}

TEST_F(ListTest, HoverLightsTheBorderAndTheThumb) {
    build(20);
    EXPECT_TRUE(list->handleEvent(UI_MSG_HOVER_IN, packPosition(150, 150), 0, display()));
    EXPECT_TRUE(bar().hot);
    EXPECT_TRUE(cornerIs(121, 100, style.colour1));
    EXPECT_TRUE(cornerIs(100, 116, style.colour1));  // the thumb's bevel
    EXPECT_TRUE(list->handleEvent(UI_MSG_HOVER_OUT, packPosition(400, 400), 0, display()));
    EXPECT_FALSE(bar().hot);
    EXPECT_TRUE(cornerIs(121, 100, style.colour4));
}

TEST_F(RangeTest, DegenerateScrollBarsNeverDivideByZero) {
    struct Case {
        int h, rows, page, arrow;
    } cases[] = {
        {100, 0, 8, 16}, {100, 1, 0, 16}, {100, 50, 0, 16},  {30, 50, 2, 16},
        {32, 50, 2, 16}, {0, 50, 2, 16},  {100, 50, -3, 16}, {100, -7, -9, 0},
    };
    for (const Case& c : cases) {
        CUIScrollBar bar(0, 0, 21, c.h, &style, c.rows, c.page, c.arrow);
        bar.handleEvent(UI_MSG_PAINT, 0, 0, display());
        for (int y = -5; y < c.h + 5; y += 3) {
            mouse(bar, UI_MSG_MOUSE_DOWN, 10, y);
            mouse(bar, UI_MSG_MOUSE_MOVE, 10, y + 7);
            mouse(bar, UI_MSG_MOUSE_UP, 10, y + 7, 0);
        }
        key(bar, SDLK_DOWN);
        key(bar, SDLK_UP);
        bar.handleEvent(UI_MSG_HOVER_IN, 0, 0, display());
        EXPECT_GE(bar.top, bar.min) << c.h << " " << c.rows << " " << c.page;
    }
    // A list shorter than one row.
    List none;
    CUIStringList tiny(0, 0, 100, 10, &style, 4, 16, 21, &none, &font);
    EXPECT_EQ(tiny.visibleRows, 0);
    tiny.handleEvent(UI_MSG_PAINT, 0, 0, display());
    mouse(tiny, UI_MSG_MOUSE_DOWN, 50, 5);
    mouse(tiny, UI_MSG_MOUSE_DOWN, 5, 5);
    key(tiny, SDLK_DOWN);
    CUIStringList zeroHeight(0, 0, 100, 50, &style, 4, 0, 21, &none, &font);
    zeroHeight.handleEvent(UI_MSG_PAINT, 0, 0, display());
    mouse(zeroHeight, UI_MSG_MOUSE_DOWN, 50, 5);
}

class FileSpinnerTest : public RangeTest {
protected:
    void SetUp() override {
        RangeTest::SetUp();
        ASSERT_TRUE(dir.ok());
    }
    ScopedTempDir dir;
};

TEST_F(FileSpinnerTest, OffersTheNamesInReverseDirectoryOrderWithoutExtension) {
    for (const char* name : {"b.arn", "a.arn", ".arn", "x.tar.arn", "notes.txt"}) {
        ASSERT_TRUE(writeTextFile(name, "x"));
    }
    ASSERT_TRUE(makeDirectory("dir.arn"));
    CUIFileSpinner spinner(25, 120, 160, 22, &style, &font, "no file");
    spinner.fillFromDirectory("arn");
    EXPECT_STREQ(spinner.extension, "arn");
    // The directory delivers .arn, a.arn, b.arn, x.tar.arn: the list holds them reversed.
    ASSERT_EQ(spinner.names.count, 4);
    EXPECT_EQ(spinner.min, 0);
    EXPECT_EQ(spinner.max, 3);
    EXPECT_EQ(spinner.value, 0);
    spinner.handleEvent(UI_MSG_PAINT, 0, 0, display());
    const char* shown[] = {"x.tar", "b", "a", ".arn", "x.tar"};
    const char* full[] = {"x.tar.arn", "b.arn", "a.arn", ".arn", "x.tar.arn"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(spinner.display->buffer, shown[i]) << i;
        EXPECT_STREQ(spinner.currentName(), full[i]);
        EXPECT_TRUE(key(spinner, SDLK_RIGHT));
    }
    spinner.stripExtension = false;
    key(spinner, SDLK_LEFT);
    EXPECT_STREQ(spinner.display->buffer, "x.tar.arn");
    // Refilling replaces the names and selects the first again.
    spinner.fillFromDirectory("txt");
    EXPECT_EQ(spinner.names.count, 1);
    EXPECT_EQ(spinner.value, 0);
    EXPECT_STREQ(spinner.currentName(), "notes.txt");
}

TEST_F(FileSpinnerTest, WithoutFilesKeepsItsTextAndValue) {
    CUIFileSpinner spinner(25, 120, 160, 22, &style, &font, "no file");
    EXPECT_TRUE(spinner.display->readOnly);
    EXPECT_EQ(spinner.display->x, 47);
    EXPECT_EQ(spinner.display->w, 116);
    spinner.fillFromDirectory("arn");
    spinner.handleEvent(UI_MSG_PAINT, 0, 0, display());
    EXPECT_STREQ(spinner.display->buffer, "no file");
    EXPECT_EQ(spinner.currentName(), nullptr);
    key(spinner, SDLK_RIGHT);
    EXPECT_EQ(spinner.value, 0);
    key(spinner, SDLK_LEFT);
    EXPECT_EQ(spinner.value, 0);
    EXPECT_STREQ(spinner.display->buffer, "no file");
    // An extension longer than 18 characters is cut.
    spinner.fillFromDirectory("abcdefghijklmnopqrstuvwxyz");
    EXPECT_STREQ(spinner.extension, "abcdefghijklmnopqr");
}

TEST_F(RangeTest, SkinSpinnerDrawsTheSnakeOfTheChosenBank) {
    // Frames 14 (head), 2 (body) and 18 (tail) in three colours, 8 x 8 each.
    std::vector<BankFrame> frames(19, solidFrame(8, 8, 0x101010));
    frames[14] = solidFrame(8, 8, 0xFF0000);
    frames[2] = solidFrame(8, 8, 0x00FF00);
    frames[18] = solidFrame(8, 8, 0x0000FF);
    Vrek_Sprite snake;
    ASSERT_TRUE(loadTestBank(&snake, frames, display()->format));
    Vrek_Sprite empty;
    List banks;
    banks.pushFront(&empty);
    banks.pushFront(&snake);
    CUISkinSpinner spinner(100, 100, 100, 18, &style, &banks, 18);
    spinner.handleEvent(UI_MSG_PAINT, 0, 0, display());
    const int left = 118;
    EXPECT_TRUE(pixelIs(display(), left + 10, 105, 255, 0, 0));
    for (int offset : {18, 26, 34, 42})
        EXPECT_TRUE(pixelIs(display(), left + offset, 105, 0, 255, 0));
    EXPECT_TRUE(pixelIs(display(), left + 50, 105, 0, 0, 255));
    key(spinner, SDLK_RIGHT);  // the empty bank: the preview is cleared
    EXPECT_FALSE(pixelIs(display(), left + 10, 105, 255, 0, 0));
    EXPECT_FALSE(pixelIs(display(), left + 50, 105, 0, 0, 255));

    CUISkinSpinner none(100, 200, 100, 18, &style, nullptr, 18);
    none.handleEvent(UI_MSG_PAINT, 0, 0, display());
    key(none, SDLK_RIGHT);
    EXPECT_EQ(none.value, 0);
    snake.release();
}

}  // namespace
