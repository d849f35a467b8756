// Tests of the modal file dialogs, driven through SDL's event queue.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/List.h"
#include "sound/sound.h"
#include "tests/support/JoystickEvents.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/CUIList.h"
#include "ui/CUISDBOpenFile.h"
#include "ui/CUISDBSaveFile.h"
#include "ui/CUIScreen.h"
#include "ui/CUIScrollBar.h"
#include "ui/CUITextEntry.h"

namespace {

// The editor's dialog rectangle (100, 100, 440, 200): the open list starts at y 130 with 8 rows,
// the save list with 5; the entry is at y 230; the buttons at y 268, left and right.
constexpr int rowX = 300;
// The 6 puts the click well inside a 16-pixel row: rowY(0) is 136 and rowY(1) is 152, while row 1
// covers y 147 to 162.
int rowY(int row) { return 130 + 16 * row + 6; }
constexpr int okX = 210;
constexpr int cancelX = 430;
constexpr int buttonY = 282;
constexpr int entryX = 300;
constexpr int entryY = 244;

class DialogTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(dir.ok());
        texture = makeSurface(640, 480, 16);
        fillSurface(texture.get(), rgb(10, 60, 10));
        style.texture = texture.get();
        std::strcpy(result, "untouched");
    }
    void TearDown() override {
        // Nothing may be left for the next test.
        EXPECT_EQ(dropQueued(), 0) << "events the dialog did not read";
        UiTest::TearDown();
    }
    // Takes every queued event off SDL's queue; how many there were.
    static int dropQueued() {
        SDL_Event event;
        int count = 0;
        while (SDL_PollEvent(&event)) ++count;
        return count;
    }
    void files(std::initializer_list<const char*> names) {
        for (const char* name : names) ASSERT_TRUE(writeTextFile(name, "level"));
    }
    void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 0); }
    void click(int x, int y) {
        push(buttonEvent(true, x, y));
        push(buttonEvent(false, x, y));
    }
    void type(const char* text) {
        for (const char* c = text; *c != '\0'; ++c) {
            push(keyDownEvent(static_cast<SDLKey>(*c), static_cast<Uint8>(*c)));
        }
    }
    bool runOpen(const char* extension = "arn") {
        return runOpenFileDialog(display(), 100, 100, 440, 200, &style, &font, "LOAD", "OK",
                                 "CANCEL", result, extension);
    }
    bool runSave(const char* extension = "arn") {
        return runSaveFileDialog(display(), 100, 100, 440, 200, &style, &font, "SAVE", "OK",
                                 "CANCEL", result, extension);
    }

    ScopedTempDir dir;
    SurfacePtr texture;
    char result[fileDialogResultSize];
};

TEST_F(DialogTest, OpenListsTheReverseDirectoryOrderAndChoosesTheFirstRow) {
    files({"a.arn", "b.arn", "c.arn", "d.thm"});
    CUISDBOpenFile dialog(100, 100, 440, 200, &style, &font, "LOAD", "OK", "CANCEL");
    dialog.fillList("arn");
    ASSERT_EQ(dialog.names->count, 3);
    EXPECT_STREQ(static_cast<const char*>(dialog.names->at(0)), "c.arn");
    EXPECT_STREQ(static_cast<const char*>(dialog.names->at(1)), "b.arn");
    EXPECT_STREQ(static_cast<const char*>(dialog.names->at(2)), "a.arn");
    // Nothing counts as selected on a freshly filled dialog, although confirming without choosing
    // a row, as below, gives the first name.
    EXPECT_EQ(dialog.selectedName(), nullptr);
    CUIList* list = static_cast<CUIList*>(dialog.innerScreen->widgetAt(0));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->visibleRows, 8);
    // The scroll bar's value is a row index, so three names give 0 to 2.
    EXPECT_EQ(list->scrollBar->max, 2);

    // This click is for the dialog that runOpen builds; the one inspected above never reads the
    // queue.
    click(okX, buttonY);
    EXPECT_TRUE(runOpen());
    EXPECT_STREQ(result, "c.arn");
}

TEST_F(DialogTest, OpenReturnsTheClickedRow) {
    files({"a.arn", "b.arn", "c.arn"});
    click(rowX, rowY(1));
    click(okX, buttonY);
    EXPECT_TRUE(runOpen());
    EXPECT_STREQ(result, "b.arn");
}

// The two Downs go from c.arn past b.arn to a.arn, and Tab moves the focus from the list to the
// left button. If the first Return or the close request ended the dialog, the result could still
// be a.arn; only the unread events found in TearDown would show it.
TEST_F(DialogTest, OpenEndsOnlyThroughItsButtonsByClickOrReturn) {
    files({"a.arn", "b.arn", "c.arn"});
    push(keyDownEvent(SDLK_DOWN));
    push(keyDownEvent(SDLK_DOWN));
    push(keyDownEvent(SDLK_RETURN, '\r'));  // on the list: chooses nothing, ends nothing
    SDL_Event quit;
    SDL_memset(&quit, 0, sizeof quit);
    quit.type = SDL_QUIT;
    push(quit);  // absorbed
    SDL_Event track;
    SDL_memset(&track, 0, sizeof track);
    track.type = SDL_USEREVENT;
    track.user.code = musicFinishedEventCode;
    push(track);  // handed to the sound module on the way
    push(keyDownEvent(SDLK_TAB, '\t'));
    push(keyDownEvent(SDLK_RETURN, '\r'));  // on the left button
    EXPECT_TRUE(runOpen());
    EXPECT_STREQ(result, "a.arn");
}

TEST_F(DialogTest, OpenCancelledOrWithoutFilesGivesFalseAndAnEmptyResult) {
    files({"a.arn"});
    click(cancelX, buttonY);
    EXPECT_FALSE(runOpen());
    EXPECT_STREQ(result, "");

    // The cancelled run left the buffer empty, so the marker is set again to prove that the second
    // run empties it too. No file matches "thm", which leaves the left button nothing to return.
    std::strcpy(result, "untouched");
    click(okX, buttonY);
    EXPECT_FALSE(runOpen("thm"));
    EXPECT_STREQ(result, "");
}

TEST_F(DialogTest, OpenHandsBackLongNamesWhole) {
    const std::string longName = std::string(251, 'n') + ".arn";  // 255 characters
    files({longName.c_str()});
    click(okX, buttonY);
    EXPECT_TRUE(runOpen());
    EXPECT_EQ(std::string(result), longName);
}

TEST_F(DialogTest, TheScreenIsPutBackExactly) {
    files({"a.arn", "b.arn"});
    // A pattern rather than a plain colour, so that a background put back at the wrong place shows
    // up in the comparison.
    fillSurfacePattern(display());
    SurfacePtr before = makeSurface(640, 480, 16);
    SDL_BlitSurface(display(), nullptr, before.get(), nullptr);
    click(rowX, rowY(1));
    click(cancelX, buttonY);
    EXPECT_FALSE(runOpen());
    EXPECT_TRUE(regionsEqual(display(), before.get(), 0, 0, 640, 480));

    click(rowX, rowY(0));
    type("zz");
    click(okX, buttonY);
    EXPECT_TRUE(runSave());
    EXPECT_TRUE(regionsEqual(display(), before.get(), 0, 0, 640, 480));
}

// Clicking row 1 puts "b.arn" in the entry, and the typed x makes it "b.arnx". That no longer ends
// in the extension, so ".arn" is added. The leading q would show up in the result if the list
// passed typing on to the entry.
TEST_F(DialogTest, SaveCopiesAClickedNameThenTypingEditsIt) {
    files({"a.arn", "b.arn", "c.arn"});
    type("q");  // the list has the focus: typing changes nothing
    click(rowX, rowY(1));
    click(entryX, entryY);
    type("x");
    click(okX, buttonY);
    EXPECT_TRUE(runSave());
    EXPECT_STREQ(result, "b.arnx.arn");
}

// Only the first place where the extension occurs is looked at, and no dot is required. In
// "levelarn" it starts at 5 and ends the name, which stays as it is. In "arn.arn" it starts at 0,
// not at the end, so another ".arn" is added.
TEST_F(DialogTest, SaveAddsTheExtensionUnlessTheNameEndsInItsFirstOccurrence) {
    struct Case {
        const char* typed;
        const char* saved;
    } cases[] = {
        {"level", "level.arn"},     {"level.arn", "level.arn"}, {"levelarn", "levelarn"},
        {"arn.arn", "arn.arn.arn"}, {"ar", "ar.arn"},
    };
    for (const Case& c : cases) {
        click(entryX, entryY);
        type(c.typed);
        click(okX, buttonY);
        EXPECT_TRUE(runSave());
        EXPECT_STREQ(result, c.saved) << c.typed;
    }
}

// The list matches the extension in any case; a listed name is overwritten as it stands, while
// an unlisted one still gets the extension.
TEST_F(DialogTest, SaveOverAListedFileKeepsItsNameWhateverTheExtensionsCase) {
    // The two rules differ on case: finding files ignores it, but adding the extension does not,
    // so "HALLS.ARN" gains ".arn". Being listed takes an exact match, which is why "rooms.ARN" is
    // not taken for "ROOMS.ARN".
    files({"ROOMS.ARN", "Maze.Arn"});
    struct Case {
        const char* typed;  // null: the first listed row is chosen instead
        const char* saved;
    } cases[] = {
        {nullptr, "ROOMS.ARN"},  // the reverse of the directory's order
        {"Maze.Arn", "Maze.Arn"},
        {"HALLS.ARN", "HALLS.ARN.arn"},
        {"rooms.ARN", "rooms.ARN.arn"},
    };
    for (const Case& c : cases) {
        if (c.typed == nullptr) {
            click(rowX, rowY(0));
        } else {
            click(entryX, entryY);
            type(c.typed);
        }
        click(okX, buttonY);
        EXPECT_TRUE(runSave());
        EXPECT_STREQ(result, c.saved) << (c.typed ? c.typed : "first row");
    }
}

TEST_F(DialogTest, ExtensionRuleKeeps255Characters) {
    char out[fileDialogResultSize];
    // 254 characters leave room for the dot alone, so the extension itself is cut off. With 300
    // the name is cut to 255 and not even the dot fits.
    const std::string name254(254, 'k');
    applyExtensionRule(name254.c_str(), "arn", out);
    EXPECT_EQ(std::string(out), name254 + ".");
    const std::string name300(300, 'k');
    applyExtensionRule(name300.c_str(), "arn", out);
    EXPECT_EQ(std::string(out), std::string(255, 'k'));
    applyExtensionRule("level", "", out);
    EXPECT_STREQ(out, "level");
}

TEST_F(DialogTest, SaveWithAnEmptyNameOrCancelledGivesFalse) {
    files({"a.arn"});
    click(okX, buttonY);
    EXPECT_FALSE(runSave());
    EXPECT_STREQ(result, "");  // an empty name counts as cancelled

    // Cancelling a save leaves the caller's buffer alone, unlike cancelling an open, which empties
    // it.
    std::strcpy(result, "untouched");
    click(entryX, entryY);
    type("level");
    click(cancelX, buttonY);
    EXPECT_FALSE(runSave());
    EXPECT_STREQ(result, "untouched");
}

// Events go straight to handleEvent here, whose return value tells whether the dialog has ended;
// this allows the focus to be checked between keys. Widgets 0 to 3 are the list, the entry, the
// left button and the right button.
TEST_F(DialogTest, SaveFocusOrderAndReturnInTheEntry) {
    files({"a.arn", "b.arn"});
    CUISDBSaveFile dialog(100, 100, 440, 200, &style, &font, "SAVE", "OK", "CANCEL");
    dialog.fillList("arn");
    dialog.draw(display());
    CUIScreen& inner = *dialog.innerScreen;
    EXPECT_EQ(inner.focus, 0);
    EXPECT_EQ(static_cast<CUIList*>(inner.widgetAt(0))->visibleRows, 5);
    // The round passes the right button, wraps to the list and stops on 1, because the Return that
    // follows must reach the entry.
    for (int expected : {1, 2, 3, 0, 1}) {
        EXPECT_FALSE(dialog.handleEvent(keyDownEvent(SDLK_TAB, '\t'), display()));
        EXPECT_EQ(inner.focus, expected);
    }
    // Return in the entry neither confirms nor ends the dialog.
    EXPECT_FALSE(dialog.handleEvent(keyDownEvent(SDLK_RETURN, '\r'), display()));
    EXPECT_FALSE(dialog.confirmed);
    EXPECT_STREQ(dialog.enteredName(), "");
    // Return on the list copies its selected name into the entry.
    inner.focus = 0;
    // Down moves from b.arn, the first row in reverse order, to a.arn.
    EXPECT_FALSE(dialog.handleEvent(keyDownEvent(SDLK_DOWN), display()));
    EXPECT_FALSE(dialog.handleEvent(keyDownEvent(SDLK_RETURN, '\r'), display()));
    EXPECT_STREQ(dialog.enteredName(), "a.arn");
    inner.focus = 2;
    EXPECT_TRUE(dialog.handleEvent(keyDownEvent(SDLK_RETURN, '\r'), display()));
    EXPECT_TRUE(dialog.confirmed);
}

TEST_F(DialogTest, SaveWithoutFilesWorksAsUsual) {
    click(rowX, rowY(0));  // an empty list: nothing to copy
    click(entryX, entryY);
    type("new");
    click(okX, buttonY);
    EXPECT_TRUE(runSave());
    EXPECT_STREQ(result, "new.arn");
}

// A joystick alone works a dialog: the hat picks a row, Right leaves the list for the first
// button, the first button presses it; the second button (Escape) cancels.
TEST_F(DialogTest, AJoystickPicksARowAndTheSecondButtonCancels) {
    files({"a.arn", "b.arn", "c.arn"});
    for (const SDL_Event& event : {joyHatEvent(SDL_HAT_DOWN), joyHatEvent(SDL_HAT_CENTERED),
                                   joyHatEvent(SDL_HAT_RIGHT), joyButtonEvent(0)})
        push(event);
    EXPECT_TRUE(runOpen());
    EXPECT_STREQ(result, "b.arn");
    // What follows the way back stays queued: a click on OK the dialog must not see.
    for (const SDL_Event& back : {keyDownEvent(SDLK_ESCAPE), joyButtonEvent(1)}) {
        push(back);
        click(okX, buttonY);
        EXPECT_FALSE(runOpen());
        EXPECT_STREQ(result, "");
        EXPECT_EQ(dropQueued(), 2);
        std::strcpy(result, "untouched");
        push(back);
        click(rowX, rowY(0));
        click(okX, buttonY);
        EXPECT_FALSE(runSave());
        EXPECT_STREQ(result, "untouched");
        EXPECT_EQ(dropQueued(), 4);
    }
}

// Where the right button loses work ("leave unsaved"), Escape is no way back: it does nothing.
TEST_F(DialogTest, EscapeDoesNotAnswerADialogWhoseRightButtonLosesWork) {
    files({"a.arn"});
    push(keyDownEvent(SDLK_ESCAPE));
    push(joyButtonEvent(1));
    click(rowX, rowY(0));
    click(okX, buttonY);
    EXPECT_TRUE(runSaveFileDialog(display(), 100, 100, 440, 200, &style, &font, "SAVE?", "SAVE",
                                  "LEAVE UNSAVED", result, "arn", false));
    EXPECT_STREQ(result, "a.arn");
}

}  // namespace
