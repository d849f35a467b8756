// Tests of moving through a screen without a mouse: the arrow keys along the index order and
// along a row, Space, Escape, and a joystick read as those keys.
#include <gtest/gtest.h>

#include <memory>

#include "gfx/List.h"

#include "tests/support/JoystickEvents.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/CUIButton.h"
#include "ui/CUICheckBox.h"
#include "ui/CUIScreen.h"
#include "ui/CUISlider.h"
#include "ui/CUIStringList.h"
#include "ui/CUITextEntry.h"
#include "ui/JoystickKeys.h"

namespace {

// Slot layout, drawn as rows:
//   0: a button alone in the first row
//   1 2 3: three buttons side by side, listed out of their left-to-right order (1 right of 3)
//   4: a slider, alone
//   5: empty
//   6 7: a text entry and a check box beside it
class NavigationTest : public UiTest {
protected:
    enum { top, rowRight, rowLeft, rowMiddle, slider, empty, entry, box, count };

    void SetUp() override {
        UiTest::SetUp();
        JoystickKeys::shared().forgetSticks();
        screen.reset(new CUIScreen(count));
        screen->setWidget(top, new CUIButton(100, 10, 400, 40, &style, &font, "top", true));
        screen->setWidget(rowRight, new CUIButton(400, 70, 100, 40, &style, &font, "r", true));
        screen->setWidget(rowLeft, new CUIButton(100, 80, 100, 30, &style, &font, "l", true));
        screen->setWidget(rowMiddle, new CUIButton(250, 75, 100, 20, &style, &font, "m", true));
        screen->setWidget(slider, new CUISlider(100, 130, 200, 16, &style, 0, 10));
        screen->setWidget(entry, new CUITextEntry(100, 170, 200, 22, &style, &font, "", false));
        screen->setWidget(box, new CUICheckBox(320, 172, 20, 20, &style, &font, ""));
        screen->draw(display());
    }
    // The focus after the event, starting from slot `from`.
    int focusAfter(int from, const SDL_Event& event) {
        screen->moveFocusTo(from, display());
        screen->handleEvent(event, display());
        return screen->focus;
    }

    std::unique_ptr<CUIScreen> screen;
};

TEST_F(NavigationTest, UpAndDownFollowTheIndexOrderOverEmptySlotsAndWrap) {
    struct Case {
        int from;
        SDLKey key;
        int to;
    } cases[] = {
        {top, SDLK_DOWN, rowRight},  {rowMiddle, SDLK_DOWN, slider}, {slider, SDLK_DOWN, entry},
        {box, SDLK_DOWN, top},       {entry, SDLK_UP, slider},       {top, SDLK_UP, box},
    };
    for (const Case& c : cases)
        EXPECT_EQ(focusAfter(c.from, keyDownEvent(c.key)), c.to) << c.from << " " << c.key;
}

// Left and Right go to the nearest widget beside the focused one in its row (a row holds the
// widgets whose middles lie within each other's heights), stay at the row's ends, and act as Up
// and Down for a widget alone in its row. Widgets that use the keys themselves keep them.
TEST_F(NavigationTest, LeftAndRightMoveAlongTheRow) {
    struct Case {
        int from;
        SDLKey key;
        int to;
    } cases[] = {
        {rowLeft, SDLK_RIGHT, rowMiddle}, {rowMiddle, SDLK_RIGHT, rowRight},
        {rowRight, SDLK_RIGHT, rowRight}, {rowRight, SDLK_LEFT, rowMiddle},
        {rowMiddle, SDLK_LEFT, rowLeft},  {rowLeft, SDLK_LEFT, rowLeft},
        {top, SDLK_RIGHT, rowRight},      {top, SDLK_LEFT, box},
        {box, SDLK_LEFT, entry},          {box, SDLK_RIGHT, box},
        {slider, SDLK_RIGHT, slider},     {entry, SDLK_RIGHT, entry},
    };
    for (const Case& c : cases)
        EXPECT_EQ(focusAfter(c.from, keyDownEvent(c.key)), c.to) << c.from << " " << c.key;
    CUISlider* s = static_cast<CUISlider*>(screen->widgetAt(slider));
    const int value = s->value;
    focusAfter(slider, keyDownEvent(SDLK_RIGHT));
    EXPECT_EQ(s->value, value + 1);
}

// Space is Return for every widget but a text entry, which types it.
TEST_F(NavigationTest, SpaceActivatesTogglesAndTypes) {
    focusAfter(top, keyDownEvent(SDLK_SPACE, ' '));
    EXPECT_EQ(screen->activated, top);
    CUICheckBox* tick = static_cast<CUICheckBox*>(screen->widgetAt(box));
    const bool ticked = tick->ticked;
    focusAfter(box, keyDownEvent(SDLK_SPACE, ' '));
    EXPECT_NE(tick->ticked, ticked);
    EXPECT_EQ(screen->activated, -1);
    CUITextEntry* text = static_cast<CUITextEntry*>(screen->widgetAt(entry));
    focusAfter(entry, keyDownEvent(SDLK_a, 'a'));
    screen->handleEvent(keyDownEvent(SDLK_SPACE, ' '), display());
    screen->handleEvent(keyDownEvent(SDLK_b, 'b'), display());
    EXPECT_STREQ(text->buffer, "a b");
    EXPECT_EQ(screen->activated, -1);
}

TEST_F(NavigationTest, EscapeAndTheSecondButtonActivateTheBackWidgetOnly) {
    for (const SDL_Event& back : {keyDownEvent(SDLK_ESCAPE), joyButtonEvent(1)}) {
        screen->backWidget = -1;
        focusAfter(rowLeft, back);
        EXPECT_EQ(screen->activated, -1);
        screen->backWidget = empty;  // an empty slot is never reported
        focusAfter(rowLeft, back);
        EXPECT_EQ(screen->activated, -1);
        screen->backWidget = top;
        EXPECT_EQ(focusAfter(rowLeft, back), rowLeft);
        EXPECT_EQ(screen->activated, top);
    }
    // A text entry leaves Escape to the screen as well.
    focusAfter(entry, keyDownEvent(SDLK_ESCAPE));
    EXPECT_EQ(screen->activated, top);
}

// A list keeps Up and Down for its rows; alone in its row, Right leaves it.
TEST_F(NavigationTest, AStickLeavesAListSideways) {
    List names;
    const char* rows[] = {"one", "two", "three"};
    for (const char* row : rows) names.pushFront(const_cast<char*>(row));
    CUIScreen dialog(2);
    dialog.setWidget(0, new CUIStringList(100, 100, 300, 100, &style, 3, 16, 21, &names, &font));
    dialog.setWidget(1, new CUIButton(100, 250, 100, 30, &style, &font, "ok", true));
    dialog.draw(display());
    dialog.handleEvent(joyHatEvent(SDL_HAT_DOWN), display());
    EXPECT_EQ(dialog.focus, 0);
    EXPECT_EQ(static_cast<CUIList*>(dialog.widgetAt(0))->selectedRow(), 1);
    dialog.handleEvent(joyHatEvent(SDL_HAT_RIGHT), display());
    EXPECT_EQ(dialog.focus, 1);
    dialog.handleEvent(joyButtonEvent(0), display());
    EXPECT_EQ(dialog.activated, 1);
    names.clear();
}

TEST(JoystickKeysTest, StickPushesCountOncePerPushAndOnlyOnTheFirstTwoAxes) {
    JoystickKeys keys;
    struct Step {
        SDL_Event event;
        SDLKey key;
    } steps[] = {
        {joyAxisEvent(1, 10000), SDLK_UNKNOWN},   // short of a push
        {joyAxisEvent(1, 16000), SDLK_DOWN},      // a push
        {joyAxisEvent(1, 32767), SDLK_UNKNOWN},   // held
        {joyAxisEvent(1, 12000), SDLK_UNKNOWN},   // eased, not let go
        {joyAxisEvent(1, 30000), SDLK_UNKNOWN},   // still the same push
        {joyAxisEvent(1, -32768), SDLK_UP},       // flicked straight across
        {joyAxisEvent(1, -7000), SDLK_UNKNOWN},   // let go
        {joyAxisEvent(1, -20000), SDLK_UP},       // pushed again
        {joyAxisEvent(0, 20000), SDLK_RIGHT},     // the other axis has its own state
        {joyAxisEvent(0, -20000), SDLK_LEFT},
        {joyAxisEvent(2, 32767), SDLK_UNKNOWN},   // a second stick or a trigger
        {joyAxisEvent(0, 32767, 1), SDLK_RIGHT},  // another joystick
        {joyAxisEvent(0, 32767, JoystickKeys::trackedJoysticks), SDLK_UNKNOWN},
        {joyHatEvent(SDL_HAT_LEFT), SDLK_LEFT},
        {joyHatEvent(SDL_HAT_RIGHTUP), SDLK_UNKNOWN},
        {joyHatEvent(SDL_HAT_CENTERED), SDLK_UNKNOWN},
        {joyButtonEvent(0), SDLK_RETURN},
        {joyButtonEvent(1), SDLK_ESCAPE},
        {joyButtonEvent(2), SDLK_UNKNOWN},
        {joyButtonEvent(0, false), SDLK_UNKNOWN},  // a release
    };
    int index = 0;
    for (const Step& step : steps) EXPECT_EQ(keys.keyOf(step.event), step.key) << "step " << index++;
    // Forgotten sticks: the next push counts even while the stick was held all along.
    keys.forgetSticks();
    EXPECT_EQ(keys.keyOf(joyAxisEvent(1, -20000)), SDLK_UP);
}

}  // namespace
