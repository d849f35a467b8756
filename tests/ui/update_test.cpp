// Tests of when the toolkit pushes the display: SDL_UpdateRect is recorded on its way to SDL.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/UiTestSupport.h"
#include "ui/CUIButton.h"
#include "ui/CUICheckBox.h"
#include "ui/CUISDBSaveFile.h"
#include "ui/CUIScreen.h"
#include "ui/CUITextEntry.h"

namespace {

struct UpdateCall {
    SDL_Surface* surface;
    Sint32 x, y;
    Uint32 w, h;
};

std::vector<UpdateCall> updateCalls;

}  // namespace

// This program's own SDL_UpdateRect comes before the library's: it notes the call and passes it on.
extern "C" void SDL_UpdateRect(SDL_Surface* surface, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    typedef void (*UpdateRectFunction)(SDL_Surface*, Sint32, Sint32, Uint32, Uint32);
    static UpdateRectFunction real =
        reinterpret_cast<UpdateRectFunction>(dlsym(RTLD_NEXT, "SDL_UpdateRect"));
    updateCalls.push_back({surface, x, y, w, h});
    if (real != nullptr) real(surface, x, y, w, h);
}

namespace {

// A check box (whose release changes nothing) and a button, 100 pixels apart.
class UpdateTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        screen.setWidget(0, new CUICheckBox(10, 10, 20, 20, &style, &font, ""));
        screen.setWidget(1, new CUIButton(110, 10, 80, 20, &style, &font, "OK", true));
        screen.draw(display());
        updateCalls.clear();
    }
    // How many whole-surface updates of the display one event gave.
    int wholeUpdates(const SDL_Event& event) {
        updateCalls.clear();
        screen.handleEvent(event, display());
        int count = 0;
        for (const UpdateCall& call : updateCalls) {
            EXPECT_EQ(call.surface, display());
            if (call.x == 0 && call.y == 0 && call.w == 0 && call.h == 0) ++count;
        }
        EXPECT_EQ(static_cast<int>(updateCalls.size()), count) << "only whole updates expected";
        return count;
    }

    CUIScreen screen{2};
};

TEST_F(UpdateTest, KeysUpdateOncePerPressNeverOnRelease) {
    EXPECT_EQ(wholeUpdates(keyDownEvent(SDLK_a, 'a')), 1);  // ignored by the box, still shown
    EXPECT_EQ(wholeUpdates(keyDownEvent(SDLK_TAB, '\t')), 1);
    SDL_Event release = keyDownEvent(SDLK_a);
    release.type = SDL_KEYUP;
    EXPECT_EQ(wholeUpdates(release), 0);
}

TEST_F(UpdateTest, MotionUpdatesOnHoverChangesOrWhenTheFocusedWidgetDrew) {
    EXPECT_EQ(wholeUpdates(motionEvent(300, 300, 0)), 0);  // no widget, none before
    EXPECT_EQ(wholeUpdates(motionEvent(150, 20, 0)), 1);   // into the button
    EXPECT_EQ(wholeUpdates(motionEvent(151, 21, 0)), 0);   // within it: the box ignores moves
    EXPECT_EQ(wholeUpdates(motionEvent(300, 300, 0)), 1);  // out again
}

TEST_F(UpdateTest, PressesUpdateOnWidgetsReleasesOnlyWhenTheyDrew) {
    EXPECT_EQ(wholeUpdates(buttonEvent(true, 300, 300)), 0);  // outside every widget
    EXPECT_EQ(wholeUpdates(buttonEvent(false, 300, 300)), 0);  // the box ignores releases
    EXPECT_EQ(wholeUpdates(buttonEvent(true, 20, 20)), 1);
    EXPECT_EQ(wholeUpdates(buttonEvent(false, 20, 20)), 0);
    EXPECT_EQ(screen.activated, 0);  // activated all the same
    EXPECT_EQ(wholeUpdates(buttonEvent(true, 150, 20)), 1);
    EXPECT_EQ(wholeUpdates(buttonEvent(false, 300, 300)), 1);  // the button's bevel changed
    SDL_Event quit;
    SDL_memset(&quit, 0, sizeof quit);
    quit.type = SDL_QUIT;
    EXPECT_EQ(wholeUpdates(quit), 0);
}

TEST_F(UpdateTest, RectangleUpdatesAreClippedToTheSurface) {
    struct Case {
        int x, y, w, h;
        bool sent;
        Sint32 cx, cy;
        Uint32 cw, ch;
    } cases[] = {
        {100, 100, 440, 200, true, 100, 100, 440, 200},
        {-10, 470, 700, 40, true, 0, 470, 640, 10},
        {600, -5, 100, 20, true, 600, 0, 40, 15},
        {640, 0, 10, 10, false, 0, 0, 0, 0},
        {0, -20, 10, 20, false, 0, 0, 0, 0},
        {10, 10, 0, 5, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        updateCalls.clear();
        updateDisplayRect(display(), c.x, c.y, c.w, c.h);
        ASSERT_EQ(updateCalls.size(), c.sent ? 1u : 0u) << c.x << ", " << c.y;
        if (!c.sent) continue;
        EXPECT_EQ(updateCalls[0].x, c.cx);
        EXPECT_EQ(updateCalls[0].y, c.cy);
        EXPECT_EQ(updateCalls[0].w, c.cw);
        EXPECT_EQ(updateCalls[0].h, c.ch);
    }
}

TEST_F(UpdateTest, NothingIsPushedWhileVideoIsDown) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    updateCalls.clear();
    updateWholeDisplay(display());
    updateDisplayRect(display(), 0, 0, 10, 10);
    EXPECT_TRUE(updateCalls.empty());
}

TEST_F(UpdateTest, ChoosingANameInTheSaveDialogUpdatesTheDialogRectangle) {
    ScopedTempDir dir;
    ASSERT_TRUE(dir.ok());
    ASSERT_TRUE(writeTextFile("a.arn", ""));
    CUISDBSaveFile dialog(100, 100, 440, 200, &style, &font, "SAVE", "OK", "CANCEL");
    dialog.fillList("arn");
    dialog.draw(display());
    updateCalls.clear();
    EXPECT_FALSE(dialog.handleEvent(keyDownEvent(SDLK_RETURN, '\r'), display()));
    EXPECT_STREQ(dialog.enteredName(), "a.arn");
    ASSERT_EQ(updateCalls.size(), 2u);
    EXPECT_EQ(updateCalls[0].w, 0u);  // the screen's own update comes first
    EXPECT_EQ(updateCalls[1].x, 100);
    EXPECT_EQ(updateCalls[1].y, 100);
    EXPECT_EQ(updateCalls[1].w, 440u);
    EXPECT_EQ(updateCalls[1].h, 200u);
}

}  // namespace
