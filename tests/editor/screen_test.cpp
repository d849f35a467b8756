// Tests of the editor screen: tool bar hit tests and help line, the saved rules, themes, saving.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/text.h"
#include "tests/editor/EditorTestSupport.h"

namespace {

class EditorScreenTest : public EditorTest {
protected:
    // The help line as it looks with the text drawn over the background, or with none.
    ::testing::AssertionResult helpLineShows(const char* text) {
        SurfacePtr expected = makeSurface(640, 480, 16);
        SDL_BlitSurface(texture.get(), nullptr, expected.get(), nullptr);
        if (text != nullptr) drawText(expected.get(), &font, 450, 11, text);
        return regionsEqual(display(), expected.get(), 450, 0, 190, 32);
    }
    ::testing::AssertionResult cornerIs(int x, int y, SDL_Color colour) {
        return pixelIs(display(), x, y, colour.r, colour.g, colour.b);
    }
    bool fileExists(const char* name) {
        FILE* file = std::fopen(name, "rb");
        if (file != nullptr) std::fclose(file);
        return file != nullptr;
    }
};

TEST_F(EditorScreenTest, ToolBarHitTestIsStrictOnTheLeftAndTopEdges) {
    struct Case {
        int x, y;
        int tool, tileKind;  // expected after the press
    } cases[] = {
        {195, 15, 0, 3}, {196, 15, 1, 3}, {205, 2, 0, 3}, {205, 3, 1, 3},  // line tool (195, 2)
        {222, 29, 1, 3}, {223, 15, 0, 3},                                  // its last column
        {335, 15, 0, 3}, {336, 15, 0, 1}, {343, 7, 0, 3}, {343, 8, 0, 1},  // tile 1 (335, 7)
        {310, 15, 0, 3}, {311, 15, 0, 0},                                  // erase (310, 7)
        {266, 3, 3, 3},
    };
    for (const Case& c : cases) {
        editor->tool = 0;
        editor->tileKind = 3;
        click(c.x, c.y);
        EXPECT_EQ(editor->tool, c.tool) << c.x << "," << c.y;
        EXPECT_EQ(editor->tileKind, c.tileKind) << c.x << "," << c.y;
    }
    // A text button: "[NEW]" at (52, 1) ignores a press on its left column.
    editor->paintCell(9, 9, 1);
    click(52, 5);
    EXPECT_EQ(editor->map->cell(9, 9), cellHardWallA);
    click(53, 5);
    EXPECT_EQ(editor->map->cell(9, 9), cellFree);
}

TEST_F(EditorScreenTest, EveryToolBarWidgetHasItsPlaceHelpTextAndPicture) {
    struct Case {
        int x, y, w, h;
        const char* help;
    } cases[editorWidgetCount] = {
        {2, 1, 46, 13, "LEEXIT"},     {52, 1, 46, 13, "LENEW"},     {2, 17, 46, 13, "LELOAD"},
        {52, 17, 46, 13, "LESAVE"},   {160, 2, 28, 28, "LEPT"},     {195, 2, 28, 28, "LELN"},
        {230, 2, 28, 28, "LERECT"},   {265, 2, 28, 28, "LEFILL"},   {310, 7, 17, 17, "LESELBB"},
        {335, 7, 17, 17, "LESELUW"},  {360, 7, 17, 17, "LESELUW"},  {385, 7, 17, 17, "LESELDW"},
        {410, 7, 17, 17, "LESELDW"},  {102, 1, 46, 13, "LELT"},     {102, 17, 46, 13, "LEUNDO"},
    };
    // The tool icons show the frames 0 to 3 of "lvledit.spr", one solid colour each.
    const uint32_t icons[4] = {0x200000, 0x002000, 0x000020, 0x202020};
    for (int i = 0; i < 4; ++i) {
        const Case& c = cases[widgetFirstTool + i];
        SDL_Color colour = colourOf(icons[i]);
        EXPECT_TRUE(cornerIs(c.x + 14, c.y + 14, colour)) << "tool " << i;
    }
    // The tile pictures show the theme's frames 0 to 4 inside their border, the walls doubled.
    for (int kind = 0; kind < tileKindCount; ++kind) {
        const Case& c = cases[widgetFirstTile + kind];
        SDL_Color colour = colourOf(kind == 0 ? themeA.background : themeA.walls[kind - 1]);
        EXPECT_TRUE(cornerIs(c.x + 1, c.y + 1, colour)) << "tile " << kind;
        EXPECT_TRUE(cornerIs(c.x + 15, c.y + 15, colour)) << "tile " << kind;
    }
    for (int i = 0; i < editorWidgetCount; ++i) {
        const Case& c = cases[i];
        // The first pixel inside and the last one both belong to the widget ...
        move(c.x + 1, c.y + 1, false);
        EXPECT_EQ(editor->hoverWidget, i) << "widget " << i;
        EXPECT_TRUE(helpLineShows(c.help)) << "widget " << i;
        move(c.x + c.w - 1, c.y + c.h - 1, false);
        EXPECT_EQ(editor->hoverWidget, i) << "widget " << i;
        // ... its left column, top row and the pixels just past it do not.
        for (auto p : std::vector<std::pair<int, int>>{
                 {c.x, c.y + 1}, {c.x + 1, c.y}, {c.x + c.w, c.y + 1}, {c.x + 1, c.y + c.h}}) {
            move(p.first, p.second, false);
            EXPECT_NE(editor->hoverWidget, i)
                << "widget " << i << " at " << p.first << "," << p.second;
        }
        move(cellPixelX(40), cellPixelY(40), false);
    }
}

TEST_F(EditorScreenTest, SelectionFramesFollowTheToolAndTileKind) {
    click(240, 15);  // the rectangle tool at (230, 2)
    EXPECT_EQ(editor->tool, toolRect);
    EXPECT_TRUE(cornerIs(229, 1, style.colour1));
    EXPECT_FALSE(cornerIs(159, 1, style.colour1));  // the point tool's frame is gone
    click(420, 15);  // tile kind 4 at (410, 7)
    EXPECT_EQ(editor->tileKind, 4);
    EXPECT_TRUE(cornerIs(409, 6, style.colour1));
    EXPECT_FALSE(cornerIs(334, 6, style.colour1));
}

// Without a background picture the tool bar is drawn on black, over whatever screen was there,
// and the help line is erased to black too.
TEST_F(EditorScreenTest, WithoutABackgroundTheToolBarIsDrawnOnBlack) {
    style.texture = nullptr;
    fillSurfacePattern(surface.get());
    editor->draw(surface.get());
    for (int x : {0, 150, 300, 639}) EXPECT_TRUE(pixelIs(surface.get(), x, 31, 0, 0, 0)) << x;
    fillSurfacePattern(surface.get());
    move(205, 15, false);  // onto the line tool: its help text
    move(cellPixelX(30), cellPixelY(30), false);  // and away: the help line is cleared
    EXPECT_TRUE(pixelIs(surface.get(), 639, 0, 0, 0, 0));
}

TEST_F(EditorScreenTest, HelpLineIsErasedByAChoiceAndReturnsOnAnotherWidget) {
    EXPECT_TRUE(helpLineShows(nullptr));
    move(205, 15, false);  // onto the line tool
    EXPECT_TRUE(helpLineShows("LELN"));
    click(205, 15);
    EXPECT_EQ(editor->tool, toolLine);
    EXPECT_TRUE(helpLineShows(nullptr));
    move(207, 16, false);  // still the same widget: nothing comes back
    EXPECT_TRUE(helpLineShows(nullptr));
    move(240, 16, false);  // the rectangle tool
    EXPECT_TRUE(helpLineShows("LERECT"));
    move(345, 15, false);  // a tile picture
    EXPECT_TRUE(helpLineShows("LESELUW"));
    move(cellPixelX(30), cellPixelY(30), false);  // the arena: no widget, no text
    EXPECT_TRUE(helpLineShows(nullptr));
    EXPECT_EQ(editor->hoverWidget, -1);
}

// Replaces a tool bar widget with one that writes every hover message into a shared log.
class HoverLog : public CUIWidget {
public:
    HoverLog(const CUIWidget& place, int index, std::vector<std::pair<int, unsigned>>* log)
        : CUIWidget(place.x, place.y, place.w, place.h, place.style), index(index), log(log) {}
    bool handleEvent(unsigned message, UiParam p1, UiParam p2, SDL_Surface* s) override {
        if (message == UI_MSG_HOVER_IN || message == UI_MSG_HOVER_OUT) log->push_back({index, message});
        return CUIWidget::handleEvent(message, p1, p2, s);
    }
    int index;
    std::vector<std::pair<int, unsigned>>* log;  // borrowed
};

TEST_F(EditorScreenTest, MovingBetweenWidgetsSendsHoverOutThenHoverIn) {
    std::vector<std::pair<int, unsigned>> log;
    for (int i : {int(widgetFirstTool), widgetFirstTool + 1})
        editor->toolbar->setWidget(i, new HoverLog(*editor->toolbar->widgetAt(i), i, &log));
    move(170, 15, false);
    move(205, 15, false);
    move(206, 15, false);
    typedef std::pair<int, unsigned> M;
    EXPECT_EQ(log, (std::vector<M>{{4, UI_MSG_HOVER_IN}, {4, UI_MSG_HOVER_OUT}, {5, UI_MSG_HOVER_IN}}));
    EXPECT_TRUE(helpLineShows("LELN"));
}

TEST_F(EditorScreenTest, ExitAsksRightAfterOpening) {
    ExitResult exit = pressExit();
    EXPECT_TRUE(exit.asked);
    EXPECT_TRUE(exit.left);
}

TEST_F(EditorScreenTest, ConfirmedSaveStopsTheQuestionUntilTheNextStroke) {
    editor->tileKind = 3;
    stroke(4, 4, 4, 4);
    queueSaveAs("first");
    pressWidget(widgetSave);
    EXPECT_EQ(queuedEvents(), 0);
    EXPECT_TRUE(editor->saved);
    LevelMap saved;
    ASSERT_TRUE(saved.loadLevel("first.arn"));
    EXPECT_EQ(saved.cell(4, 4), cellSoftWallA);
    EXPECT_FALSE(editor->buttonDown);

    ExitResult exit = pressExit();
    EXPECT_FALSE(exit.asked);
    EXPECT_TRUE(exit.left);

    // Any press in the arena counts as a change, even one that paints the same code again.
    press(cellPixelX(4), cellPixelY(4));
    release(cellPixelX(4), cellPixelY(4));
    exit = pressExit();
    EXPECT_TRUE(exit.asked);
    EXPECT_TRUE(exit.left);
}

TEST_F(EditorScreenTest, NewLoadThemeAndUndoLeaveSavedAlone) {
    queueSaveAs("kept");
    pressWidget(widgetSave);
    ASSERT_TRUE(editor->saved);
    // A fresh level: 4480 lines of "10" or "-1", and no temporary file left beside it.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readBinaryFile("kept.arn", &bytes));
    EXPECT_EQ(bytes.size(), 13440u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 9), "10\n10\n10\n");
    EXPECT_FALSE(fileExists("kept.arn.tmp"));
    pressWidget(widgetNew);
    pressWidget(widgetUndo);
    queueOpenFirst();
    pressWidget(widgetLoad);
    EXPECT_EQ(queuedEvents(), 0);
    EXPECT_TRUE(editor->saved);
    EXPECT_FALSE(pressExit().asked);
}

TEST_F(EditorScreenTest, ExitQuestionSavesAndLeaves) {
    stroke(6, 6, 6, 6);
    flushEvents();
    queueSaveAs("bye");
    EXPECT_TRUE(pressWidget(widgetExit));
    EXPECT_EQ(queuedEvents(), 0);
    LevelMap saved;
    ASSERT_TRUE(saved.loadLevel("bye.arn"));
    EXPECT_EQ(saved.cell(6, 6), cellHardWallA);
}

TEST_F(EditorScreenTest, FailedSaveIsReportedAndDoesNotCountAsSaved) {
    stroke(7, 7, 7, 7);
    queueSaveAs("nowhere/level");
    ::testing::internal::CaptureStderr();
    pressWidget(widgetSave);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("EDT : the level was not saved to nowhere/level.arn"), std::string::npos) << err;
    EXPECT_FALSE(editor->saved);
    EXPECT_FALSE(editor->buttonDown);
    EXPECT_TRUE(helpLineShows("Level not saved!"));
    EXPECT_FALSE(fileExists("nowhere/level.arn"));
    // So "[EXIT]" still asks.
    flushEvents();
    EXPECT_TRUE(pressExit().asked);
}

TEST_F(EditorScreenTest, FailedSaveAtExitKeepsTheEditorOpen) {
    stroke(7, 7, 9, 9);
    flushEvents();
    queueSaveAs("nowhere/level");
    ::testing::internal::CaptureStderr();
    bool left = pressWidget(widgetExit);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(left);
    EXPECT_EQ(queuedEvents(), 0);
    EXPECT_NE(err.find("not saved"), std::string::npos) << err;
    EXPECT_TRUE(helpLineShows("Level not saved!"));
    EXPECT_EQ(editor->map->cell(9, 9), cellHardWallA);  // the work is still there
    // Asked again, the player may still leave without saving.
    ExitResult exit = pressExit();
    EXPECT_TRUE(exit.asked);
    EXPECT_TRUE(exit.left);
}

TEST_F(EditorScreenTest, CancelledDialogsChangeNothing) {
    editor->paintCell(5, 5, 2);
    ASSERT_TRUE(writeTextFile("other.arn", std::string(4480 * 3, ' ')));
    queueClick(420, 282);  // the open dialog's right button
    pressWidget(widgetLoad);
    queueCancel();
    pressWidget(widgetSave);
    EXPECT_EQ(queuedEvents(), 0);
    EXPECT_FALSE(editor->saved);
    EXPECT_EQ(editor->map->cell(5, 5), cellHardWallB);
    EXPECT_FALSE(editor->buttonDown);
}

TEST_F(EditorScreenTest, LoadReplacesTheCellsAndRedraws) {
    LevelMap level;
    level.cell(30, 20) = cellSoftWallB;
    ASSERT_TRUE(level.saveLevel("walls.arn"));
    queueOpenFirst();
    pressWidget(widgetLoad);
    EXPECT_EQ(editor->map->cell(30, 20), cellSoftWallB);
    EXPECT_TRUE(pixelIs(display(), cellPixelX(30), cellPixelY(20), 0xC0, 0xC0, 0x40));
}

TEST_F(EditorScreenTest, ThemeChangeRedrawsTheTilePicturesAndTheArena) {
    editor->paintCell(20, 20, 3);
    editor->draw(display());
    EXPECT_TRUE(pixelIs(display(), 340, 12, 0x80, 0x80, 0x80));  // tile kind 1, doubled
    ASSERT_EQ(std::remove("a.thm"), 0);  // the dialog then lists b.thm alone
    ASSERT_TRUE(writeTestBank("b.thm", themeFrames(themeB)));
    queueOpenFirst();
    pressWidget(widgetTheme);
    EXPECT_EQ(queuedEvents(), 0);
    EXPECT_TRUE(pixelIs(display(), 340, 12, 0xF0, 0xF0, 0xF0));
    EXPECT_TRUE(pixelIs(display(), 350, 22, 0xF0, 0xF0, 0xF0));   // the 16 x 16 doubled picture
    EXPECT_TRUE(pixelIs(display(), 415, 12, 0x00, 0xF8, 0x00));   // tile kind 4
    EXPECT_TRUE(pixelIs(display(), 318, 15, 0x00, 0x30, 0x00));   // the erase tile: background
    EXPECT_TRUE(pixelIs(display(), cellPixelX(20), cellPixelY(20), 0xF8, 0x00, 0x00));
    EXPECT_TRUE(pixelIs(display(), cellPixelX(21), cellPixelY(20), 0x00, 0x30, 0x00));
    EXPECT_EQ(editor->map->cell(20, 20), cellSoftWallA);
    EXPECT_EQ(countCells(cellSoftWallA), 1);
    EXPECT_FALSE(editor->buttonDown);
}

TEST_F(EditorScreenTest, UnusableThemeKeepsTheCurrentOne) {
    ASSERT_EQ(std::remove("a.thm"), 0);
    std::vector<BankFrame> two = themeFrames(themeB);
    two.resize(2);
    ASSERT_TRUE(writeTestBank("short.thm", two));
    queueOpenFirst();
    ::testing::internal::CaptureStderr();
    pressWidget(widgetTheme);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("short.thm"), std::string::npos) << err;
    EXPECT_EQ(editor->themeBank->frameCount, 5u);
    EXPECT_TRUE(pixelIs(display(), 340, 12, 0x80, 0x80, 0x80));
    EXPECT_TRUE(helpLineShows("Theme not usable!"));
}

TEST_F(EditorScreenTest, WithoutAUsableThemeThePlainThemeDraws) {
    std::vector<BankFrame> three = themeFrames(themeB);
    three.resize(3);
    ASSERT_TRUE(writeTestBank("three.thm", three));
    for (const char* name : {static_cast<const char*>(nullptr), "", "absent.thm", "three.thm"}) {
        ::testing::internal::CaptureStderr();
        openEditor(name);
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("plain built-in theme"), std::string::npos) << err;
        ASSERT_EQ(editor->themeBank->frameCount, 5u);
        EXPECT_EQ(editor->map->theme, editor->themeBank);
        // A free cell shows the dark background, the border the grey wall, the tile pictures
        // their walls.
        EXPECT_TRUE(pixelIs(display(), cellPixelX(5), cellPixelY(5), 24, 24, 32));
        EXPECT_TRUE(pixelIs(display(), 3, 35, 170, 170, 170));
        EXPECT_TRUE(pixelIs(display(), 340, 12, 170, 170, 170));
        EXPECT_TRUE(pixelIs(display(), 365, 12, 120, 140, 210));
    }
}

TEST_F(EditorScreenTest, KeysAndOtherEventsAreIgnored) {
    SurfacePtr before = makeSurface(640, 480, 16);
    SDL_BlitSurface(display(), nullptr, before.get(), nullptr);
    SDL_Event quit;
    SDL_memset(&quit, 0, sizeof quit);
    quit.type = SDL_QUIT;
    for (const SDL_Event& event : {keyDownEvent(SDLK_ESCAPE), keyDownEvent(SDLK_u, 'u'), quit})
        EXPECT_FALSE(send(event));
    EXPECT_TRUE(regionsEqual(display(), before.get(), 0, 0, 640, 480));
    EXPECT_FALSE(editor->saved);
}

}  // namespace
