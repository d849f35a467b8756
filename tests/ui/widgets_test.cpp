// Tests of the simple widget kinds: arrows, buttons, the check box, the cycler and the text entry.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "tests/ui/UiTestSupport.h"
#include "ui/CUIArrowButton.h"
#include "ui/CUIButton.h"
#include "ui/CUICheckBox.h"
#include "ui/CUIImageCycler.h"
#include "ui/CUIScreen.h"
#include "ui/CUITextEntry.h"

namespace {

typedef std::set<std::pair<int, int>> PixelSet;

// The pixels of the rectangle drawn in the arrow colour (white: the bevel and face never are).
PixelSet whitePixels(SDL_Surface* surface, int x0, int y0, int w, int h) {
    PixelSet found;
    const Uint32 white = SDL_MapRGB(surface->format, 255, 255, 255);
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            if (rawPixel(surface, x, y) == white) found.insert({x, y});
        }
    }
    return found;
}

// Vertical runs: column c gets rows [centre - half, centre + half].
PixelSet columns(std::initializer_list<std::pair<int, int>> columnAndHalf, int centre) {
    PixelSet set;
    for (auto [column, half] : columnAndHalf) {
        for (int row = centre - half; row <= centre + half; ++row) set.insert({column, row});
    }
    return set;
}

PixelSet rows(std::initializer_list<std::pair<int, int>> rowAndHalf, int centre) {
    PixelSet set;
    for (auto [row, half] : rowAndHalf) {
        for (int column = centre - half; column <= centre + half; ++column)
            set.insert({column, row});
    }
    return set;
}

class WidgetTest : public UiTest {};

TEST_F(WidgetTest, ArrowShapes) {
    struct Case {
        int w, h, direction;
        PixelSet expected;
    } cases[] = {
        // The 16 x 16 right arrow: columns 9 to 5 with 1, 3, 5, 7, 9 pixels around row 8.
        {16, 16, arrowRight, columns({{9, 0}, {8, 1}, {7, 2}, {6, 3}, {5, 4}}, 8)},
        {16, 16, arrowLeft, columns({{5, 0}, {6, 1}, {7, 2}, {8, 3}, {9, 4}}, 8)},
        {16, 16, arrowUp, rows({{5, 0}, {6, 1}, {7, 2}, {8, 3}, {9, 4}}, 8)},
        {16, 16, arrowDown, rows({{9, 0}, {8, 1}, {7, 2}, {6, 3}, {5, 4}}, 8)},
        // Not square: the height sets the size of a right arrow, the width its place.
        {20, 12, arrowRight, columns({{10, 0}, {9, 1}, {8, 2}}, 6)},
        {12, 20, arrowDown, rows({{10, 0}, {9, 1}, {8, 2}}, 6)},
        // Too narrow (w - 8 <= 0) or an unknown direction: no arrow at all.
        {8, 16, arrowRight, {}},
        {6, 16, arrowLeft, {}},
        {16, 8, arrowUp, {}},
        {16, 16, 0, {}},
        {16, 16, 5, {}},
    };
    for (const Case& c : cases) {
        fillSurface(display(), rgb(0, 0, 0));
        CUIArrowButton arrow(0, 0, c.w, c.h, &style, c.direction);
        arrow.handleEvent(UI_MSG_PAINT, 0, 0, display());
        EXPECT_EQ(whitePixels(display(), 0, 0, 32, 32), c.expected)
            << c.w << " x " << c.h << " direction " << c.direction;
    }
}

TEST_F(WidgetTest, CaptionOffset) {
    std::string wide = "!" + std::string(16, 'A');    // 101 pixels
    std::string narrow = "!" + std::string(15, 'A');  // 95 pixels
    CUIButton centredWide(0, 0, 100, 20, &style, &font, wide.c_str(), true);
    EXPECT_EQ(centredWide.textX, -1);
    CUIButton centredNarrow(0, 0, 100, 20, &style, &font, narrow.c_str(), true);
    EXPECT_EQ(centredNarrow.textX, 2);
    CUIButton left(0, 0, 100, 20, &style, &font, wide.c_str(), false);
    EXPECT_EQ(left.textX, 2);
    centredNarrow.setText("AA");
    EXPECT_EQ(centredNarrow.textX, 44);
    EXPECT_STREQ(centredNarrow.text, "AA");
    CUIButton none(0, 0, 100, 20, &style, &font, nullptr, true);
    EXPECT_EQ(none.textX, 50);
    none.handleEvent(UI_MSG_PAINT, 0, 0, display());

    left.handleEvent(UI_MSG_PAINT, 0, 0, display());
    const SDL_Color glyph = testGlyphColour('!');
    EXPECT_TRUE(pixelIs(display(), 2, 2, glyph.r, glyph.g, glyph.b));
}

TEST_F(WidgetTest, ButtonBevelFollowsPressDragAndRelease) {
    CUIScreen screen(1);
    screen.setWidget(0, new CUIButton(100, 100, 100, 30, &style, &font, "OK", true));
    screen.draw(display());
    EXPECT_TRUE(cornerIs(100, 100, style.colour4));  // at rest: the normal bevel
    struct Step {
        SDL_Event event;
        SDL_Color corner;
        int activated;
    } steps[] = {
        {motionEvent(150, 115, 0), style.colour1, -1},              // hovered: highlight
        {buttonEvent(true, 150, 115), style.colour3, -1},           // pressed
        {motionEvent(300, 300, SDL_BUTTON(1)), style.colour4, -1},  // dragged out: normal
        {motionEvent(150, 115, SDL_BUTTON(1)), style.colour3, -1},  // back in, still held: pressed
        {buttonEvent(false, 150, 115), style.colour1, 0},           // released over it
        {motionEvent(400, 400, 0), style.colour4, -1},
    };
    int index = 0;
    for (const Step& step : steps) {
        screen.handleEvent(step.event, display());
        EXPECT_TRUE(cornerIs(100, 100, step.corner)) << "step " << index;
        EXPECT_EQ(screen.activated, step.activated) << "step " << index;
        ++index;
    }
    // A release outside the button gives it back its normal bevel.
    screen.handleEvent(buttonEvent(true, 150, 115), display());
    screen.handleEvent(buttonEvent(false, 10, 10), display());
    EXPECT_TRUE(cornerIs(100, 100, style.colour4));
    EXPECT_EQ(screen.activated, -1);
}

TEST_F(WidgetTest, CheckBoxLooks) {
    CUICheckBox box(50, 50, 120, 30, &style, &font, "AB");
    box.handleEvent(UI_MSG_PAINT, 0, 0, display());
    EXPECT_TRUE(pixelIs(display(), 51, 51, 255, 0, 0));
    EXPECT_TRUE(pixelIs(display(), 68, 68, 255, 0, 0));
    EXPECT_TRUE(cornerIs(50, 50, style.colour4));
    const SDL_Color glyph = testGlyphColour('A');
    EXPECT_TRUE(pixelIs(display(), 70, 52, glyph.r, glyph.g, glyph.b));  // label at x + 20

    EXPECT_TRUE(box.handleEvent(UI_MSG_MOUSE_DOWN, packPosition(55, 55), 1, display()));
    EXPECT_TRUE(box.ticked);
    EXPECT_TRUE(pixelIs(display(), 51, 51, 0, 255, 0));
    EXPECT_TRUE(cornerIs(50, 50, style.colour3));  // ticked and hovered: the pressed bevel
    box.handleEvent(UI_MSG_HOVER_OUT, 0, 0, display());
    EXPECT_TRUE(cornerIs(50, 50, style.colour6));  // ticked at rest: sunken
    EXPECT_FALSE(box.handleEvent(UI_MSG_MOUSE_UP, packPosition(55, 55), 0, display()));

    EXPECT_FALSE(box.handleEvent(UI_MSG_KEY, SDLK_SPACE, 0, display()));
    EXPECT_TRUE(box.handleEvent(UI_MSG_KEY, SDLK_RETURN, 0, display()));
    EXPECT_FALSE(box.ticked);
    box.handleEvent(UI_MSG_HOVER_IN, 0, 1, display());
    EXPECT_TRUE(cornerIs(50, 50, style.colour1));  // unticked and hovered: highlight
}

TEST_F(WidgetTest, CyclerStepsThroughItsFrames) {
    Vrek_Sprite bank;
    ASSERT_TRUE(loadTestBank(
        &bank,
        {solidFrame(10, 10, 0xFF0000), solidFrame(10, 10, 0x00FF00), solidFrame(10, 10, 0x0000FF)},
        display()->format));
    CUIScreen screen(1);
    screen.setWidget(0, new CUIImageCycler(200, 200, 12, 12, &style, &bank, false));
    CUIImageCycler& cycler = *static_cast<CUIImageCycler*>(screen.widgetAt(0));
    screen.draw(display());
    EXPECT_TRUE(pixelIs(display(), 201, 201, 255, 0, 0));
    const int expected[] = {1, 2, 0, 1};
    const SDL_Color colours[] = {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255)};
    for (int next : expected) {
        screen.handleEvent(buttonEvent(true, 205, 205), display());
        screen.handleEvent(buttonEvent(false, 205, 205), display());
        EXPECT_EQ(cycler.index, next);
        EXPECT_TRUE(
            pixelIs(display(), 210, 210, colours[next].r, colours[next].g, colours[next].b));
    }
    // Return steps it too, and does not activate it.
    screen.handleEvent(keyDownEvent(SDLK_RETURN, '\r'), display());
    EXPECT_EQ(cycler.index, 2);
    EXPECT_EQ(screen.activated, -1);

    Vrek_Sprite empty;
    CUIImageCycler none(0, 0, 12, 12, &style, &empty, true);
    none.handleEvent(UI_MSG_PAINT, 0, 0, display());
    none.handleEvent(UI_MSG_MOUSE_DOWN, packPosition(5, 5), 1, display());
    EXPECT_EQ(none.index, 0);
    bank.release();
}

// A focused, editable entry on a screen of its own, driven with key events.
class EntryTest : public UiTest {
protected:
    void build(int w, const char* text, bool readOnly) {
        screen.reset(new CUIScreen(1));
        screen->setWidget(0, new CUITextEntry(100, 100, w, 20, &style, &font, text, readOnly));
        screen->draw(display());
    }
    CUITextEntry& entry() { return *static_cast<CUITextEntry*>(screen->widgetAt(0)); }
    void press(SDLKey key, Uint16 unicode = 0) {
        screen->handleEvent(keyDownEvent(key, unicode), display());
    }
    void type(const char* text) {
        for (const char* c = text; *c != '\0'; ++c) press(static_cast<SDLKey>(*c), *c);
    }
    // The character whose glyph colour is at (x, y), or 0.
    int glyphAt(int x, int y) {
        for (int code = 33; code < 256; ++code) {
            const SDL_Color c = testGlyphColour(code);
            if (pixelIs(display(), x, y, c.r, c.g, c.b)) return code;
        }
        return 0;
    }

    std::unique_ptr<CUIScreen> screen;
};

TEST_F(EntryTest, EditingKeys) {
    build(200, "", false);
    type("ab");
    press(SDLK_LEFT);
    type("c");
    EXPECT_STREQ(entry().buffer, "acb");
    EXPECT_EQ(entry().cursor, 2);
    EXPECT_EQ(entry().length, 3);
    press(SDLK_BACKSPACE, 8);
    EXPECT_STREQ(entry().buffer, "ab");
    EXPECT_EQ(entry().cursor, 1);
    press(SDLK_DELETE, 127);  // Delete's own character is not inserted
    EXPECT_STREQ(entry().buffer, "a");
    EXPECT_EQ(entry().cursor, 1);
    press(SDLK_DELETE, 127);  // at the end: removes the last character
    EXPECT_STREQ(entry().buffer, "");
    EXPECT_EQ(entry().cursor, 0);
    EXPECT_EQ(entry().length, 0);
    press(SDLK_DELETE, 127);
    press(SDLK_BACKSPACE, 8);
    press(SDLK_LEFT);
    press(SDLK_RIGHT);
    EXPECT_STREQ(entry().buffer, "");
    EXPECT_EQ(entry().cursor, 0);
    // Codes from 128 up are inserted like any other.
    press(SDLK_WORLD_73, 0xE9);
    EXPECT_EQ(static_cast<unsigned char>(entry().buffer[0]), 0xE9);
}

// The letters of a German, Spanish or French keyboard arrive as their Latin-1 characters and
// are kept and drawn as those bytes.
TEST_F(EntryTest, AccentedLettersAreInsertedAndDrawn) {
    build(200, "", false);
    const Uint16 letters[] = {0xC4, 0xE4, 0xDF, 0xF1, 0xBF, 0xE9, 0xFF};
    for (Uint16 letter : letters) press(SDLK_WORLD_0, letter);
    EXPECT_STREQ(entry().buffer, "\xC4\xE4\xDF\xF1\xBF\xE9\xFF");
    for (int i = 0; i < 7; ++i) EXPECT_EQ(glyphAt(102 + 6 * i, 105), letters[i]) << i;
    EXPECT_EQ(glyphAt(102 + 6 * 7, 105), '_');
}

TEST_F(EntryTest, EditingKeysAreConsumedButReturnActivates) {
    build(200, "x", false);
    press(SDLK_LEFT);
    EXPECT_EQ(screen->keyTarget, 0);
    press(SDLK_RETURN, '\r');
    EXPECT_EQ(screen->activated, 0);  // Return is not an editing key: the screen activates
    EXPECT_STREQ(entry().buffer, "x");
}

TEST_F(EntryTest, HoldsAtMost255Characters) {
    const std::string longText(300, 'Q');
    build(200, longText.c_str(), false);
    EXPECT_EQ(entry().length, 255);
    EXPECT_EQ(std::strlen(entry().buffer), 255u);
    EXPECT_EQ(entry().cursor, 0);
    type("z");
    EXPECT_EQ(entry().length, 255);
    EXPECT_EQ(std::strchr(entry().buffer, 'z'), nullptr);
    press(SDLK_BACKSPACE, 8);  // the cursor is at 0: nothing to remove
    EXPECT_EQ(entry().length, 255);
    entry().setText(longText.c_str());
    EXPECT_EQ(entry().cursor, 255);
    press(SDLK_BACKSPACE, 8);
    type("zy");
    EXPECT_EQ(entry().length, 255);
    EXPECT_EQ(entry().buffer[254], 'z');
}

TEST_F(EntryTest, LongTextScrollsOutOnTheLeft) {
    // 20 glyphs of 6 pixels: 120 pixels in a 75-pixel field (71 usable).
    const char* text = "ABCDEFGHIJKLMNOPQRST";
    build(75, text, true);
    EXPECT_EQ(glyphAt(102, 102), 'J');  // 11 glyphs (66 pixels) fit
    EXPECT_EQ(glyphAt(102 + 10 * 6, 102), 'T');
    EXPECT_EQ(glyphAt(102 + 11 * 6, 102), 0);
    // An editable entry keeps room for the cursor after the end: one glyph less.
    build(75, text, false);
    EXPECT_EQ(glyphAt(102, 102), 'K');
    EXPECT_EQ(entry().cursor, 0);  // scrolled out on the left: not shown
    for (int x = 101; x < 174; ++x) EXPECT_NE(glyphAt(x, 102), '_') << x;
    press(SDLK_END);  // no effect; now move to the end and see the cursor after the T
    entry().handleEvent(UI_MSG_SET_TEXT, textParam(text), 0, display());
    EXPECT_EQ(entry().cursor, 20);
    EXPECT_EQ(glyphAt(102 + 10 * 6, 102), '_');
}

TEST_F(EntryTest, CursorShowsOnlyWhileFocused) {
    screen.reset(new CUIScreen(2));
    screen->setWidget(0, new CUITextEntry(100, 100, 100, 20, &style, &font, "", false));
    screen->setWidget(1, new CUITextEntry(100, 200, 100, 20, &style, &font, "", false));
    screen->draw(display());
    type("ab");
    EXPECT_EQ(glyphAt(102, 102), 'a');
    EXPECT_EQ(glyphAt(114, 102), '_');
    press(SDLK_TAB, '\t');
    EXPECT_EQ(glyphAt(114, 102), 0);
    EXPECT_EQ(glyphAt(102, 202), '_');
}

TEST_F(EntryTest, ReadOnlyEntryIgnoresTypingAndEditing) {
    build(200, "abc", true);
    EXPECT_FALSE(entry().handleEvent(UI_MSG_CHAR, 'x', 0, display()));
    EXPECT_FALSE(entry().handleEvent(UI_MSG_KEY, SDLK_BACKSPACE, 0, display()));
    EXPECT_FALSE(entry().handleEvent(UI_MSG_KEY, SDLK_DELETE, 0, display()));
    EXPECT_STREQ(entry().buffer, "abc");
    for (int x = 101; x < 299; ++x) EXPECT_NE(glyphAt(x, 102), '_') << x;
    // Its owner replaces the text with a message, which redraws it at once.
    EXPECT_TRUE(entry().handleEvent(UI_MSG_SET_TEXT, textParam("zz"), 0, display()));
    EXPECT_STREQ(entry().buffer, "zz");
    EXPECT_EQ(glyphAt(102, 102), 'z');
    EXPECT_EQ(glyphAt(114, 102), 0);  // the old c is gone
    entry().setText(nullptr);
    EXPECT_STREQ(entry().buffer, "");
}

}  // namespace
