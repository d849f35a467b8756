// Tests of the screen: hit testing, focus, Tab, hover, activation and the style's tiling.
#include <gtest/gtest.h>

#include "tests/ui/UiTestSupport.h"
#include "ui/CUIButton.h"
#include "ui/CUICheckBox.h"
#include "ui/CUIScreen.h"

namespace {

// A screen of recording widgets in a row, each 50 x 30, 10 pixels apart from x 10, at y 20.
class ScreenTest : public UiTest {
protected:
    // Replaces any earlier screen, so references from widget() do not outlive a second call. Left
    // edges fall at x 10, 70 and 130, which is why the tests aim at x 30, 90 and 150 to reach
    // widgets 0, 1 and 2.
    void build(int count) {
        screen.reset(new CUIScreen(count));
        for (int i = 0; i < count; ++i) {
            screen->setWidget(i, new RecordingWidget(10 + 60 * i, 20, 50, 30, &style));
        }
    }
    // The cast is unchecked and the result is dereferenced, so this fits slots that hold a
    // RecordingWidget, as build() leaves them.
    RecordingWidget& widget(int i) { return *static_cast<RecordingWidget*>(screen->widgetAt(i)); }
    void send(const SDL_Event& event) { screen->handleEvent(event, display()); }
    // Drops what the first draw and earlier input logged, so that the counts after it belong to
    // the next events alone.
    void clearLogs() {
        for (int i = 0; i < screen->widgetCount; ++i) widget(i).log.clear();
    }

    std::unique_ptr<CUIScreen> screen;
};

TEST_F(ScreenTest, HitTestIsStrictOnTheLeftAndTopBorders) {
    build(1);  // the widget covers x 10..59, y 20..49
    // A hit needs x > 10 and x < 60, so 49 of the 50 columns respond; likewise y 21 to 49 gives 29
    // of the 30 rows.
    struct Case {
        int x, y, expected;
    } cases[] = {
        {10, 30, -1}, {11, 30, 0}, {59, 30, 0}, {60, 30, -1},
        {30, 20, -1}, {30, 21, 0}, {30, 49, 0}, {30, 50, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(screen->hitTest(c.x, c.y), c.expected) << c.x << ", " << c.y;
        // The result is also kept in hitIndex, and a miss has to overwrite an earlier hit with -1.
        EXPECT_EQ(screen->hitIndex, c.expected);
    }
    // A press on the left border pixel hits nothing: no message, no focus change.
    screen->draw(display());
    clearLogs();
    // Widget 0 has held the focus since the draw, yet a press that misses is not passed to it,
    // unlike moves and releases.
    send(buttonEvent(true, 10, 30));
    EXPECT_TRUE(widget(0).received(UI_MSG_MOUSE_DOWN).empty());
}

TEST_F(ScreenTest, OverlappingWidgetsHitTheLowerIndex) {
    screen.reset(new CUIScreen(2));
    screen->setWidget(0, new RecordingWidget(100, 100, 50, 50, &style));
    screen->setWidget(1, new RecordingWidget(80, 80, 100, 100, &style));
    // This point lies in both boxes; 90, 90 lies in the larger one alone, which shows that slot 1
    // can still be reached.
    EXPECT_EQ(screen->hitTest(120, 120), 0);
    EXPECT_EQ(screen->hitTest(90, 90), 1);
}

TEST_F(ScreenTest, TabMovesForwardAndOnlyLeftShiftBackwards) {
    build(3);
    screen->draw(display());
    Uint8* keys = SDL_GetKeyState(nullptr);
    struct Case {
        int from;
        SDLKey shift;  // SDLK_UNKNOWN for none
        int to;
    } cases[] = {
        {2, SDLK_UNKNOWN, 0},
        {0, SDLK_UNKNOWN, 1},
        {0, SDLK_LSHIFT, 2},
        {0, SDLK_RSHIFT, 1},
    };
    for (const Case& c : cases) {
        // Sets the starting point directly, without focus messages. The cases cover both wraps, 2
        // to 0 going forward and 0 to 2 going back.
        screen->focus = c.from;
        // The key event carries no shift here; the modifier is set through SDL's shared key array,
        // and has to be cleared again before the next case.
        if (c.shift != SDLK_UNKNOWN) keys[c.shift] = 1;
        send(keyDownEvent(SDLK_TAB, '\t'));
        if (c.shift != SDLK_UNKNOWN) keys[c.shift] = 0;
        EXPECT_EQ(screen->focus, c.to) << "from " << c.from << " shift " << c.shift;
        // After a Tab press, keyTarget names the widget that received the focus, not the one that
        // lost it.
        EXPECT_EQ(screen->keyTarget, c.to);
        EXPECT_EQ(screen->activated, -1);
    }
}

TEST_F(ScreenTest, TabGivesFocusOutAndFocusInWithTheMouseButtons) {
    build(3);
    screen->draw(display());
    clearLogs();
    send(keyDownEvent(SDLK_TAB, '\t'));
    ASSERT_EQ(widget(0).received(UI_MSG_FOCUS_OUT).size(), 1u);
    EXPECT_EQ(widget(0).received(UI_MSG_FOCUS_OUT)[0].param1, 0);
    ASSERT_EQ(widget(1).received(UI_MSG_FOCUS_IN).size(), 1u);
    // With null coordinates, SDL_GetMouseState returns just the button mask, which is what
    // FOCUS_IN carries in param2.
    EXPECT_EQ(widget(1).received(UI_MSG_FOCUS_IN)[0].param2, SDL_GetMouseState(nullptr, nullptr));
    EXPECT_TRUE(widget(1).focused);
    EXPECT_FALSE(widget(0).focused);
}

TEST_F(ScreenTest, AConsumedTabDoesNotMoveTheFocus) {
    build(3);
    screen->draw(display());
    // The focused widget is offered the Tab first; the screen moves the focus if the widget leaves
    // the key unused.
    widget(0).consumedKey = SDLK_TAB;
    send(keyDownEvent(SDLK_TAB, '\t'));
    EXPECT_EQ(screen->focus, 0);
    EXPECT_EQ(screen->keyTarget, 0);
}

TEST_F(ScreenTest, EveryKeyPressReachesTheFocusedWidgetAsKeyAndCharacter) {
    build(3);
    screen->draw(display());
    screen->focus = 1;
    clearLogs();
    send(keyDownEvent(SDLK_a, 0x1E9));  // only the low 8 bits of the character travel
    EXPECT_EQ(screen->keyTarget, 1);
    ASSERT_EQ(widget(1).log.size(), 2u);
    // The order matters: the key message comes before the character message. Of 0x1E9 the low byte
    // 0xE9 arrives.
    EXPECT_EQ(widget(1).log[0].message, UI_MSG_KEY);
    EXPECT_EQ(widget(1).log[0].param1, SDLK_a);
    EXPECT_EQ(widget(1).log[1].message, UI_MSG_CHAR);
    EXPECT_EQ(widget(1).log[1].param1, 0xE9);
    EXPECT_TRUE(widget(0).log.empty());

    // Keeps the key of a press and changes just the type, so the screen has to tell the two apart
    // by type.
    SDL_Event release = keyDownEvent(SDLK_a);
    release.type = SDL_KEYUP;
    clearLogs();
    send(release);
    EXPECT_TRUE(widget(1).log.empty());
    // It was 1 after the press, so the release clears it.
    EXPECT_EQ(screen->keyTarget, -1);
}

TEST_F(ScreenTest, FirstDrawFocusesWidgetZeroLaterDrawsKeepTheFocus) {
    build(4);
    // Set before the first draw, this choice is overridden with 0.
    screen->focus = 2;
    screen->draw(display());
    EXPECT_EQ(screen->focus, 0);
    EXPECT_TRUE(widget(0).focused);
    screen->focus = 3;
    screen->draw(display());
    EXPECT_EQ(screen->focus, 3);
    // Assigning focus sends no message, so this single FOCUS_IN comes from the second draw, which
    // tells the focused widget again.
    EXPECT_EQ(widget(3).received(UI_MSG_FOCUS_IN).size(), 1u);
    EXPECT_EQ(widget(0).received(UI_MSG_PAINT).size(), 2u);
}

TEST_F(ScreenTest, ReleaseOverTheFocusedWidgetActivatesItWhereverThePressWas) {
    build(3);
    screen->draw(display());
    // Press on empty background: nothing happens; release over widget 0, which has the focus.
    send(buttonEvent(true, 300, 300));
    EXPECT_EQ(screen->activated, -1);
    // Activation needs the release to hit the widget that has the focus; the draw gave it to
    // widget 0, and the press on the background did not take it away.
    send(buttonEvent(false, 30, 30));
    EXPECT_EQ(screen->activated, 0);
}

TEST_F(ScreenTest, PressDragReleaseAcrossTwoWidgetsActivatesNothing) {
    build(3);
    screen->draw(display());
    send(motionEvent(90, 30, 0));
    // The press moves the focus to widget 1, and that decides where the later release goes.
    send(buttonEvent(true, 90, 30));  // widget 1
    EXPECT_EQ(screen->focus, 1);
    EXPECT_FALSE(widget(0).focused);
    send(motionEvent(150, 30, SDL_BUTTON(1)));  // into widget 2
    // Clears the hover message widget 2 got from the drag, so that its log shows the release
    // alone.
    clearLogs();
    send(buttonEvent(false, 150, 30));
    // The release hits widget 2 while the focus is on 1. The two differ, so nothing is activated,
    // but the focused widget still gets its MOUSE_UP.
    EXPECT_EQ(screen->activated, -1);
    EXPECT_EQ(widget(1).received(UI_MSG_MOUSE_UP).size(), 1u);
    EXPECT_TRUE(widget(2).log.empty());
}

TEST_F(ScreenTest, HoverInCarriesHeldButtonsOnlyToTheFocusedWidget) {
    build(3);
    screen->draw(display());
    // Puts the pointer on empty background first, so that the next move enters a widget.
    send(motionEvent(300, 300, SDL_BUTTON(1)));
    clearLogs();
    send(motionEvent(90, 30, SDL_BUTTON(1)));  // into widget 1, which lacks the focus
    ASSERT_EQ(widget(1).received(UI_MSG_HOVER_IN).size(), 1u);
    // The button is held, but the widget without the focus is told 0. The position comes packed in
    // param1.
    EXPECT_EQ(widget(1).received(UI_MSG_HOVER_IN)[0].param2, 0);
    EXPECT_EQ(positionX(widget(1).received(UI_MSG_HOVER_IN)[0].param1), 90);
    EXPECT_EQ(positionY(widget(1).received(UI_MSG_HOVER_IN)[0].param1), 30);
    EXPECT_EQ(widget(0).received(UI_MSG_MOUSE_MOVE).size(), 1u);  // the focus hears every move

    clearLogs();
    send(motionEvent(30, 30, SDL_BUTTON(1)));  // into widget 0, which has it
    EXPECT_EQ(widget(1).received(UI_MSG_HOVER_OUT).size(), 1u);
    ASSERT_EQ(widget(0).received(UI_MSG_HOVER_IN).size(), 1u);
    EXPECT_EQ(widget(0).received(UI_MSG_HOVER_IN)[0].param2, SDL_BUTTON(1));
    EXPECT_EQ(screen->lastHover, 0);
}

TEST_F(ScreenTest, ReturnActivatesAButtonButOnlyTogglesACheckBox) {
    screen.reset(new CUIScreen(2));
    screen->setWidget(0, new CUICheckBox(10, 10, 20, 20, &style, &font, ""));
    screen->setWidget(1, new CUIButton(100, 10, 100, 20, &style, &font, "OK", true));
    screen->draw(display());
    CUICheckBox& box = *static_cast<CUICheckBox*>(screen->widgetAt(0));

    send(keyDownEvent(SDLK_RETURN, '\r'));
    // The check box uses Return for itself, so the key toggles it without activating it.
    EXPECT_EQ(screen->activated, -1);
    EXPECT_TRUE(box.ticked);
    EXPECT_EQ(screen->keyTarget, 0);

    send(keyDownEvent(SDLK_TAB, '\t'));
    send(keyDownEvent(SDLK_RETURN, '\r'));
    EXPECT_EQ(screen->activated, 1);

    // A click both toggles the box (on the press) and activates it (on the release).
    send(buttonEvent(true, 15, 15));
    EXPECT_FALSE(box.ticked);
    // The Return before had set this to 1. The press resets it, so a caller has to read activated
    // after each event, before sending the next.
    EXPECT_EQ(screen->activated, -1);
    send(buttonEvent(false, 15, 15));
    EXPECT_EQ(screen->activated, 0);
}

TEST_F(ScreenTest, EmptyScreensAndEmptySlotsAreHarmless) {
    CUIScreen empty;
    CUIScreen holes(3);
    // Slots 0 and 2 stay empty, so the first draw puts the focus on a slot without a widget.
    holes.setWidget(1, new RecordingWidget(10, 10, 20, 20, &style));
    for (CUIScreen* s : {&empty, &holes}) {
        s->draw(display());
        s->handleEvent(keyDownEvent(SDLK_TAB, '\t'), display());
        s->handleEvent(keyDownEvent(SDLK_RETURN, '\r'), display());
        s->handleEvent(motionEvent(15, 15, 0), display());
        s->handleEvent(buttonEvent(true, 15, 15), display());
        s->handleEvent(buttonEvent(false, 15, 15), display());
        s->handleEvent(motionEvent(300, 300, 0), display());
        EXPECT_EQ(s->hitTest(500, 500), -1);
    }
    // Tab steps over empty slots; Return on the one widget activates it.
    holes.focus = 1;
    // From 1 the search passes the empty slots 2 and 0 and comes back to 1, so it must end after
    // one round.
    holes.handleEvent(keyDownEvent(SDLK_TAB, '\t'), display());
    EXPECT_EQ(holes.focus, 1);
    holes.handleEvent(keyDownEvent(SDLK_RETURN, '\r'), display());
    EXPECT_EQ(holes.activated, 1);
    empty.handleEvent(keyDownEvent(SDLK_RETURN, '\r'), display());
    EXPECT_EQ(empty.activated, -1);
    EXPECT_EQ(empty.keyTarget, -1);
}

TEST_F(ScreenTest, FocusOutlineIsDrawnOutsideAndErasedExactly) {
    fillSurfacePattern(display());
    SurfacePtr before = makeSurface(640, 480, 16);
    // Keeps a copy of the patterned background, against which any pixel left behind by the outline
    // shows up.
    SDL_BlitSurface(display(), nullptr, before.get(), nullptr);
    build(2);
    screen->draw(display());
    // The outline is the highlight bevel one pixel outside widget 0 (10, 20, 50, 30).
    EXPECT_TRUE(cornerIs(9, 19, style.colour1));
    EXPECT_TRUE(regionsEqual(display(), before.get(), 10, 20, 50, 30));
    send(keyDownEvent(SDLK_TAB, '\t'));
    // This box reaches two pixels beyond the widget on each side, x 8 to 61 and y 18 to 51, so it
    // takes in the whole outline. The next outline starts at x 69, outside it.
    EXPECT_TRUE(regionsEqual(display(), before.get(), 8, 18, 54, 34));
    EXPECT_TRUE(cornerIs(69, 19, style.colour1));
}

TEST(UiStyleTest, MidColoursAreChannelMeansAndKeepTheirFourthByte) {
    UiStyle style;
    EXPECT_EQ(style.texture, nullptr);
    setGameStyle(&style);
    // Marker values that differ from each other, set before the computation, reveal a result that
    // writes the whole colour instead of the three channels.
    style.colour2.unused = 7;
    style.colour5.unused = 9;
    style.computeMidColours();
    EXPECT_EQ(style.colour2.r, 143);
    EXPECT_EQ(style.colour2.g, 143);
    EXPECT_EQ(style.colour2.b, 159);
    EXPECT_EQ(style.colour5.r, 0);
    EXPECT_EQ(style.colour5.g, 0);
    EXPECT_EQ(style.colour5.b, 127);
    EXPECT_EQ(style.colour2.unused, 7);
    EXPECT_EQ(style.colour5.unused, 9);
}

// SDL_Rect has 16-bit fields, so the ints are narrowed explicitly and have to fit.
SDL_Rect rectOf(int x, int y, int w, int h) {
    SDL_Rect rect;
    rect.x = static_cast<Sint16>(x);
    rect.y = static_cast<Sint16>(y);
    rect.w = static_cast<Uint16>(w);
    rect.h = static_cast<Uint16>(h);
    return rect;
}

TEST(UiStyleTest, TileRectMatchesATilingFromTheOrigin) {
    // One texture as large as the target, one that repeats a few times and one smaller than most
    // of the rectangles.
    for (int size : {640, 100, 7}) {
        SurfacePtr texture = makeSurface(size, size == 640 ? 480 : size, 32);
        fillSurfacePattern(texture.get());
        UiStyle style;
        style.texture = texture.get();
        SurfacePtr dest = makeSurface(640, 480, 32);
        // With the 100-pixel texture, the second rectangle crosses a seam at x 100, and the third
        // crosses seams at x 100, x 200 and y 100.
        for (SDL_Rect rect : {rectOf(10, 10, 5, 5), rectOf(95, 0, 10, 1), rectOf(3, 90, 200, 33)}) {
            // The target is reused, so each case starts from a plain colour that also shows
            // drawing outside the rectangle.
            fillSurface(dest.get(), rgb(1, 2, 3));
            style.tileRect(dest.get(), rect);
            for (int y = 0; y < 480; ++y) {
                for (int x = 0; x < 640; ++x) {
                    const bool inside =
                        x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h;
                    // The tiling is anchored at the target's origin, not at the rectangle: with
                    // the 7-pixel texture, pixel 10, 10 takes texel 3, 3. Neighbouring rectangles
                    // therefore join without a seam.
                    const Uint32 expected =
                        inside ? rawPixel(texture.get(), x % texture->w, y % texture->h)
                               : SDL_MapRGB(dest->format, 1, 2, 3);
                    // Both surfaces have 32 bits, so raw values are compared. The assertion ends
                    // the test at the first wrong pixel instead of reporting thousands.
                    ASSERT_EQ(rawPixel(dest.get(), x, y), expected)
                        << "texture " << size << " at " << x << ", " << y;
                }
            }
        }
    }
}

TEST(UiStyleTest, TileRectWithoutTextureDrawsNothing) {
    UiStyle style;
    SurfacePtr dest = makeSurface(64, 64, 16);
    // A new UiStyle has a null texture, which tileRect must accept; the count after it relies on a
    // new surface being all 0.
    style.tileRect(dest.get(), rectOf(0, 0, 64, 64));
    EXPECT_EQ(countPixelsNot(dest.get(), 0), 0);
}

}  // namespace
