// Tests of the drawing tools: line cells, rectangles, the fill, the undo copy and the previews.
#include <algorithm>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "editor/LineCells.h"
#include "tests/editor/EditorTestSupport.h"

namespace {

typedef std::set<std::pair<int, int>> CellSet;
typedef std::vector<std::pair<int, int>> Cells;

// The interior cells whose code differs from a fresh map's.
CellSet changedCells(const LevelMap& map) {
    LevelMap fresh;
    CellSet changed;
    for (int x = 0; x < arenaWidth; ++x)
        for (int y = 0; y < arenaHeight; ++y)
            if (map.cell(x, y) != fresh.cell(x, y)) changed.insert({x, y});
    return changed;
}

struct LineCase {
    int x1, y1, x2, y2;
    CellSet cells;
};

const LineCase lineCases[] = {
    {1, 1, 3, 2, {{1, 1}, {2, 1}, {3, 2}}},
    {1, 1, 3, 3, {{1, 1}, {2, 2}, {3, 3}}},
    {2, 5, 2, 1, {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}}},
    {7, 4, 4, 4, {{4, 4}, {5, 4}, {6, 4}, {7, 4}}},
    {9, 9, 9, 9, {{9, 9}}},
    // Wider than high: exact halves round down (1.5 gives 1), 1.75 gives 2.
    {1, 1, 5, 2, {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
    // Higher than wide, given from the bottom: one cell per row, 1.5 gives 1.
    {2, 3, 1, 1, {{1, 1}, {1, 2}, {2, 3}}},
    // A line rising to the right.
    {1, 3, 5, 1, {{1, 3}, {2, 2}, {3, 2}, {4, 1}, {5, 1}}},
};

TEST(LineCells, CellsOfTheExamplesAndBothDirections) {
    for (const LineCase& c : lineCases) {
        CellSet forward, backward;
        forEachLineCell(c.x1, c.y1, c.x2, c.y2, [&](int x, int y) { forward.insert({x, y}); });
        forEachLineCell(c.x2, c.y2, c.x1, c.y1, [&](int x, int y) { backward.insert({x, y}); });
        EXPECT_EQ(forward, c.cells) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
        EXPECT_EQ(backward, c.cells) << "reversed " << c.x1 << "," << c.y1;
    }
}

TEST(LineCells, RoundingKeepsHalvesDown) {
    EXPECT_EQ(roundHalfDown(2.5f), 2);
    EXPECT_EQ(roundHalfDown(2.75f), 3);
    EXPECT_EQ(roundHalfDown(2.25f), 2);
    EXPECT_EQ(roundHalfDown(3.0f), 3);
}

class ToolsTest : public EditorTest {};

TEST_F(ToolsTest, LineStrokePaintsTheCellsOfTheLine) {
    editor->tool = toolLine;
    editor->tileKind = 3;
    stroke(1, 1, 3, 2);
    EXPECT_EQ(changedCells(*editor->map), (CellSet{{1, 1}, {2, 1}, {3, 2}}));
    EXPECT_EQ(editor->map->cell(2, 1), cellSoftWallA);
    // Pressed and released on one cell: that cell alone.
    editor->map->reset();
    press(cellPixelX(20), cellPixelY(20));
    release(cellPixelX(20), cellPixelY(20));
    EXPECT_EQ(changedCells(*editor->map), (CellSet{{20, 20}}));
}

TEST_F(ToolsTest, LineReleasedOutsideTheArenaChangesNothingAndTakesNoCopy) {
    editor->tool = toolLine;
    press(cellPixelX(5), cellPixelY(5));
    move(cellPixelX(9), cellPixelY(7), true);
    move(cellPixelX(9), 475, true);  // below the editing area: the preview goes away
    release(cellPixelX(9), 475);
    EXPECT_TRUE(changedCells(*editor->map).empty());
    EXPECT_FALSE(editor->hasUndo());
    // No white outline is left on the arena.
    SurfacePtr expected = makeSurface(640, 480, 16);
    editor->map->drawArena(expected.get());
    EXPECT_TRUE(regionsEqual(display(), expected.get(), 0, 32, 640, 448));
}

TEST_F(ToolsTest, ReleaseOutsideWithoutAMovementThereStillRemovesThePreview) {
    SurfacePtr clean = makeSurface(640, 480, 16);
    editor->map->drawArena(clean.get());
    for (int tool : {toolLine, toolRect}) {
        editor->tool = tool;
        press(cellPixelX(5), cellPixelY(5));
        move(cellPixelX(12), cellPixelY(9), true);
        EXPECT_FALSE(regionsEqual(display(), clean.get(), 0, 32, 640, 448)) << tool;
        release(cellPixelX(12), 20);  // on the tool bar
        EXPECT_TRUE(regionsEqual(display(), clean.get(), 0, 32, 640, 448)) << tool;
        EXPECT_TRUE(changedCells(*editor->map).empty());
        EXPECT_FALSE(editor->hasUndo());
    }
}

TEST_F(ToolsTest, RectangleDraggedEitherWayFillsTheSameCells) {
    editor->tool = toolRect;
    editor->tileKind = 2;
    stroke(5, 5, 10, 8);
    CellSet downRight = changedCells(*editor->map);
    editor->map->reset();
    stroke(10, 8, 5, 5);
    CellSet upLeft = changedCells(*editor->map);
    EXPECT_EQ(downRight.size(), 24u);
    EXPECT_EQ(downRight, upLeft);
    EXPECT_EQ(downRight.count({5, 5}) + downRight.count({10, 8}) + downRight.count({7, 6}), 3u);
    EXPECT_EQ(editor->map->cell(7, 6), cellHardWallB);
}

TEST_F(ToolsTest, RectanglesAndLinesNeverReachTheBorder) {
    editor->paintRect(-3, -3, 90, 90, 4);
    EXPECT_EQ(countCells(cellSoftWallB), 78 * 54);
    EXPECT_EQ(countCells(cellHardWallA), 268);  // the border is untouched
    editor->paintLine(0, 0, 79, 55, 0);
    EXPECT_EQ(editor->map->cell(0, 0), cellHardWallA);
    EXPECT_EQ(editor->map->cell(79, 55), cellHardWallA);
}

TEST_F(ToolsTest, FillStaysInsideAClosedRing) {
    // A ring of walls around the 3 x 3 square 11..13 x 11..13.
    editor->paintRect(10, 10, 14, 14, 1);
    editor->paintRect(11, 11, 13, 13, 0);
    editor->floodFill(12, 12, 3);
    EXPECT_EQ(countCells(cellSoftWallA), 9);
    for (int x = 11; x <= 13; ++x)
        for (int y = 11; y <= 13; ++y) EXPECT_EQ(editor->map->cell(x, y), cellSoftWallA);
    EXPECT_EQ(editor->map->cell(15, 12), cellFree);
}

TEST_F(ToolsTest, DiagonalGapDoesNotLetTheFillOut) {
    // A diamond whose walls touch only at their corners.
    const int diamond[][2] = {{10, 5}, {11, 6}, {12, 7}, {11, 8}, {10, 9}, {9, 8}, {8, 7}, {9, 6}};
    for (const auto& c : diamond) editor->paintCell(c[0], c[1], 1);
    editor->floodFill(10, 7, 4);
    EXPECT_EQ(countCells(cellSoftWallB), 5);
    for (const auto& c : Cells{{10, 6}, {9, 7}, {10, 7}, {11, 7}, {10, 8}})
        EXPECT_EQ(editor->map->cell(c.first, c.second), cellSoftWallB) << c.first << "," << c.second;
    // From outside, the fill takes the rest of the interior and leaves the diamond's inside.
    editor->floodFill(1, 1, 2);
    EXPECT_EQ(countCells(cellHardWallB), 4212 - 8 - 5);
    EXPECT_EQ(countCells(cellHardWallA), 268 + 8);
}

TEST_F(ToolsTest, FillOfTheWholeInteriorAndOfTheSameCode) {
    editor->floodFill(40, 30, 1);  // every interior cell, within the border
    EXPECT_EQ(countCells(cellHardWallA), 4480);
    // A fill with the code the cell has changes nothing, but the stroke still takes its copy.
    editor->tool = toolFill;
    editor->tileKind = 1;
    editor->map->cell(3, 3) = cellFree;
    press(cellPixelX(40), cellPixelY(30));
    release(cellPixelX(40), cellPixelY(30));
    EXPECT_EQ(countCells(cellFree), 1);
    EXPECT_TRUE(editor->hasUndo());
    EXPECT_EQ(editor->undoCells[LevelMap::cellIndex(3, 3)], cellFree);
    EXPECT_FALSE(editor->saved);
}

TEST_F(ToolsTest, UndoTwiceRestoresOnlyTheStateBeforeTheLastStroke) {
    // Before any stroke there is no copy: undo leaves the map as it is.
    editor->paintCell(4, 4, 2);
    pressWidget(widgetUndo);
    EXPECT_EQ(editor->map->cell(4, 4), cellHardWallB);
    editor->map->reset();

    editor->tool = toolPoint;
    stroke(5, 5, 6, 5);  // a freehand stroke: both cells, one copy
    editor->tool = toolRect;
    stroke(10, 10, 12, 12);
    CellSet afterFirst = {{5, 5}, {6, 5}};
    EXPECT_EQ(changedCells(*editor->map).size(), 2u + 9u);
    pressWidget(widgetUndo);
    EXPECT_EQ(changedCells(*editor->map), afterFirst);
    pressWidget(widgetUndo);
    EXPECT_EQ(changedCells(*editor->map), afterFirst);
    // "[NEW]" takes no copy: undo brings back the level before the last stroke.
    pressWidget(widgetNew);
    EXPECT_TRUE(changedCells(*editor->map).empty());
    pressWidget(widgetUndo);
    EXPECT_EQ(changedCells(*editor->map), afterFirst);
    // The arena shows the restored cells.
    EXPECT_TRUE(pixelIs(display(), cellPixelX(5), cellPixelY(5), 0x80, 0x80, 0x80));
}

TEST_F(ToolsTest, PointStrokePaintsOnlyReportedCellsAndTakesOneCopy) {
    editor->tool = toolPoint;
    editor->tileKind = 4;
    press(cellPixelX(2), cellPixelY(2));
    move(cellPixelX(8), cellPixelY(2), true);  // no cells in between
    move(cellPixelX(9), 476, true);            // outside: nothing
    move(cellPixelX(9), cellPixelY(3), true);
    release(cellPixelX(9), cellPixelY(3));
    EXPECT_EQ(changedCells(*editor->map), (CellSet{{2, 2}, {8, 2}, {9, 3}}));
    // The copy was taken at the press: it holds the fresh map.
    LevelMap fresh;
    EXPECT_TRUE(std::equal(std::begin(editor->undoCells), std::end(editor->undoCells), fresh.cells));
    EXPECT_TRUE(pixelIs(display(), cellPixelX(8), cellPixelY(2), 0xC0, 0xC0, 0x40));
}

TEST_F(ToolsTest, LinePreviewOutlinesAndItsRemoval) {
    SurfacePtr clean = makeSurface(640, 480, 16);
    editor->map->drawArena(clean.get());
    // From (1, 1) to (3, 2): 7 x 7 outlines at (8, 40), (16, 40) and (24, 48).
    editor->showLinePreview(display(), 8, 40, 27, 50);
    for (auto corner : Cells{{8, 40}, {16, 40}, {24, 48}}) {
        int x = corner.first, y = corner.second;
        EXPECT_TRUE(pixelIs(display(), x, y, 255, 255, 255));
        EXPECT_TRUE(pixelIs(display(), x + 6, y + 6, 255, 255, 255));
        EXPECT_TRUE(pixelIs(display(), x + 6, y, 255, 255, 255));
        EXPECT_FALSE(pixelIs(display(), x + 7, y + 1, 255, 255, 255));  // the 8th column stays
        EXPECT_FALSE(pixelIs(display(), x + 3, y + 3, 255, 255, 255));  // an outline only
    }
    EXPECT_FALSE(pixelIs(display(), 24, 40, 255, 255, 255));
    editor->hideLinePreview(display(), 8, 40, 27, 50);
    EXPECT_TRUE(regionsEqual(display(), clean.get(), 0, 32, 640, 448));
}

TEST_F(ToolsTest, RectanglePreviewAndCursorOutlines) {
    SurfacePtr clean = makeSurface(640, 480, 16);
    editor->map->drawArena(clean.get());
    // Cells 5..7 x 4..5, given from the bottom right: one outline 24 x 16 from (40, 64).
    editor->showRectPreview(display(), cellPixelX(7), cellPixelY(5), cellPixelX(5), cellPixelY(4));
    EXPECT_TRUE(pixelIs(display(), 40, 64, 255, 255, 255));
    EXPECT_TRUE(pixelIs(display(), 63, 79, 255, 255, 255));
    EXPECT_FALSE(pixelIs(display(), 64, 79, 255, 255, 255));
    EXPECT_FALSE(pixelIs(display(), 48, 72, 255, 255, 255));
    editor->hideRectPreview(display(), cellPixelX(7), cellPixelY(5), cellPixelX(5), cellPixelY(4));
    EXPECT_TRUE(regionsEqual(display(), clean.get(), 0, 32, 640, 448));

    // Moving without a button moves the 8 x 8 cursor from cell to cell.
    move(cellPixelX(3), cellPixelY(3), false);
    EXPECT_TRUE(pixelIs(display(), 24, 56, 255, 255, 255));
    EXPECT_TRUE(pixelIs(display(), 31, 63, 255, 255, 255));
    move(cellPixelX(4), cellPixelY(3), false);
    EXPECT_TRUE(regionsEqual(display(), clean.get(), 24, 56, 8, 8));
    EXPECT_TRUE(pixelIs(display(), 32, 56, 255, 255, 255));
    EXPECT_EQ(editor->lastX, cellPixelX(4));
    EXPECT_TRUE(changedCells(*editor->map).empty());
}

TEST_F(ToolsTest, DragStartedOutsideTheEditingAreaOnlyMovesTheCursor) {
    SurfacePtr clean = makeSurface(640, 480, 16);
    editor->map->drawArena(clean.get());
    for (int tool : {toolPoint, toolLine, toolRect, toolFill}) {
        editor->tool = tool;
        editor->saved = true;
        // Pressed on the border column, dragged over the arena, released there.
        press(4, cellPixelY(10));
        move(cellPixelX(6), cellPixelY(10), true);
        move(cellPixelX(9), cellPixelY(12), true);
        EXPECT_TRUE(regionsEqual(display(), clean.get(), 48, 112, 8, 8)) << tool;
        EXPECT_TRUE(pixelIs(display(), 72, 128, 255, 255, 255)) << tool;  // the cursor's corner
        release(cellPixelX(9), cellPixelY(12));
        EXPECT_TRUE(changedCells(*editor->map).empty()) << tool;
        EXPECT_FALSE(editor->hasUndo()) << tool;
        EXPECT_TRUE(editor->saved) << tool;
        move(cellPixelX(30), 20, false);  // onto the tool bar: the cursor goes
    }
    EXPECT_TRUE(regionsEqual(display(), clean.get(), 0, 32, 640, 448));
}

TEST_F(ToolsTest, AnyMouseButtonDraws) {
    editor->tool = toolPoint;
    editor->tileKind = 2;
    SDL_Event down = buttonEvent(true, cellPixelX(12), cellPixelY(7));
    SDL_Event up = buttonEvent(false, cellPixelX(12), cellPixelY(7));
    down.button.button = up.button.button = SDL_BUTTON_RIGHT;
    send(down);
    send(up);
    EXPECT_EQ(changedCells(*editor->map), (CellSet{{12, 7}}));
    EXPECT_EQ(editor->map->cell(12, 7), cellHardWallB);
}

TEST_F(ToolsTest, EditingAreaIsExactlyTheInteriorPixels) {
    struct Case {
        int x, y;
        bool inside;
    } cases[] = {{8, 40, true},   {7, 40, false},  {8, 39, false}, {631, 471, true},
                 {632, 100, false}, {100, 472, false}, {320, 20, false}};
    for (const Case& c : cases) EXPECT_EQ(LevelEditor::inEditArea(c.x, c.y), c.inside) << c.x << "," << c.y;
}

}  // namespace
