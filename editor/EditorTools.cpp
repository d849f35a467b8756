// LevelEditor's model: the cell operations of the four tools, the undo copy and the white previews.
#include "editor/LevelEditor.h"

#include <cstring>
#include <vector>

#include "editor/LineCells.h"
#include "game/CellPos.h"
#include "gfx/draw.h"

namespace {

// The interior, the only cells the editor changes: the border stays the level's wall.
const int firstCell = 1;
const int lastColumn = arenaWidth - 2;  // 78
const int lastRow = arenaHeight - 2;    // 54

bool isInterior(int x, int y) {
    return x >= firstCell && x <= lastColumn && y >= firstCell && y <= lastRow;
}

// Kinds outside 0..tileKindCount - 1 are refused here, since kindCode itself checks no range.
bool isKind(int kind) { return kind >= 0 && kind < tileKindCount; }

const SDL_Color white = {255, 255, 255, 0};

// The cell under a screen point; the divisions round down.
int floorDiv(int value, int divisor) {
    // Plain C++ division truncates towards zero and would put -1 in cell 0; with divisor 8 this
    // gives -((1 + 7) / 8) = -1, and -9 gives -2.
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}
int cellColumn(int px) { return floorDiv(px, cellSize); }
int cellRow(int py) { return floorDiv(py - arenaTop, cellSize); }
int cellLeft(int x) { return x * cellSize; }
int cellTop(int y) { return y * cellSize + arenaTop; }

}  // namespace

// The same bounds as isInterior, in pixels: a point accepted here converts to columns 1..78 and
// rows 1..54.
bool LevelEditor::inEditArea(int px, int py) {
    return px >= cellSize && px < (arenaWidth - 1) * cellSize && py >= arenaTop + cellSize &&
           py < arenaTop + (arenaHeight - 1) * cellSize;
}

int32_t LevelEditor::kindCode(int kind) { return kind == tileErase ? cellFree : kind + 9; }

void LevelEditor::paintCell(int x, int y, int kind) {
    // Lines and rectangles rely on this test to skip border cells; a refused cell or kind changes
    // nothing.
    if (!isInterior(x, y) || !isKind(kind)) return;
    map->cell(x, y) = kindCode(kind);
}

// Walks the same cells as showLinePreview for the same end points, so the stroke lands where it
// was previewed.
void LevelEditor::paintLine(int x1, int y1, int x2, int y2, int kind) {
    forEachLineCell(x1, y1, x2, y2, [&](int x, int y) { paintCell(x, y, kind); });
}

void LevelEditor::paintRect(int x1, int y1, int x2, int y2, int kind) {
    // The drag may run in any direction: corners (10, 5) and (4, 9) become columns 4..10 and rows
    // 5..9, which are 35 filled cells.
    int left = x1 < x2 ? x1 : x2, right = x1 < x2 ? x2 : x1;
    int top = y1 < y2 ? y1 : y2, bottom = y1 < y2 ? y2 : y1;
    for (int x = left; x <= right; ++x)
        for (int y = top; y <= bottom; ++y) paintCell(x, y, kind);
}

void LevelEditor::floodFill(int x, int y, int kind) {
    if (!isInterior(x, y) || !isKind(kind)) return;
    const int32_t newCode = kindCode(kind);
    const int32_t oldCode = map->cell(x, y);
    // With equal codes a filled cell would still match oldCode, and the loop below would push the
    // same cells forever.
    if (newCode == oldCode) return;
    // An explicit stack instead of recursion: a fill of the whole interior visits 4212 cells.
    // A cell gets the new code as it is pushed, which also marks it as visited.
    std::vector<CellPos> pending;
    pending.reserve(static_cast<size_t>(arenaCellCount));
    map->cell(x, y) = newCode;
    pending.push_back(CellPos{x, y});
    // Only the four side neighbours are tried, so a fill does not leak through a diagonal gap in a
    // wall.
    auto visit = [&](int nx, int ny) {
        if (isInterior(nx, ny) && map->cell(nx, ny) == oldCode) {
            map->cell(nx, ny) = newCode;
            pending.push_back(CellPos{nx, ny});
        }
    };
    while (!pending.empty()) {
        CellPos at = pending.back();
        pending.pop_back();
        visit(at.x - 1, at.y);
        visit(at.x + 1, at.y);
        visit(at.x, at.y - 1);
        visit(at.x, at.y + 1);
    }
}

// There is one level of undo: each call overwrites the last copy, so it must run before a stroke
// changes its first cell.
void LevelEditor::saveUndo() {
    std::memcpy(undoCells, map->cells, sizeof undoCells);
    undoValid = true;
}

// The replaced cells are not kept, so a second undo restores the same copy again; redrawing is
// left to the caller.
void LevelEditor::restoreUndo() {
    if (!undoValid) return;
    std::memcpy(map->cells, undoCells, sizeof undoCells);
}

void LevelEditor::showCursor(SDL_Surface* surface, int px, int py) {
    drawRect(surface, cellLeft(cellColumn(px)), cellTop(cellRow(py)), cellSize, cellSize, white);
}

// The cursor and previews exist only on the surface, never in the map, so redrawing the cell from
// the map erases them.
void LevelEditor::hideCursor(SDL_Surface* surface, int px, int py) {
    map->drawCell(cellColumn(px), cellRow(py), surface);
}

void LevelEditor::showLinePreview(SDL_Surface* surface, int fromX, int fromY, int toX, int toY) {
    forEachLineCell(cellColumn(fromX), cellRow(fromY), cellColumn(toX), cellRow(toY),
                    [&](int x, int y) {
                        // One pixel less than the cell pitch, so neighbouring marks stay distinct.
                        drawRect(surface, cellLeft(x), cellTop(y), cellSize - 1, cellSize - 1, white);
                    });
}

// Needs the end points last given to showLinePreview; others would leave marks behind.
void LevelEditor::hideLinePreview(SDL_Surface* surface, int fromX, int fromY, int toX, int toY) {
    forEachLineCell(cellColumn(fromX), cellRow(fromY), cellColumn(toX), cellRow(toY),
                    [&](int x, int y) { map->drawCell(x, y, surface); });
}

void LevelEditor::showRectPreview(SDL_Surface* surface, int fromX, int fromY, int toX, int toY) {
    int x1 = cellColumn(fromX), x2 = cellColumn(toX), y1 = cellRow(fromY), y2 = cellRow(toY);
    int left = x1 < x2 ? x1 : x2, right = x1 < x2 ? x2 : x1;
    int top = y1 < y2 ? y1 : y2, bottom = y1 < y2 ? y2 : y1;
    // Both end cells count, hence the + 1: columns 4 to 10 span seven cells.
    drawRect(surface, cellLeft(left), cellTop(top), cellSize * (right - left + 1),
             cellSize * (bottom - top + 1), white);
}

void LevelEditor::hideRectPreview(SDL_Surface* surface, int fromX, int fromY, int toX, int toY) {
    int x1 = cellColumn(fromX), x2 = cellColumn(toX), y1 = cellRow(fromY), y2 = cellRow(toY);
    int left = x1 < x2 ? x1 : x2, right = x1 < x2 ? x2 : x1;
    int top = y1 < y2 ? y1 : y2, bottom = y1 < y2 ? y2 : y1;
    // The outline lies on the outer cells only, so they are all that needs redrawing.
    for (int x = left; x <= right; ++x) {
        map->drawCell(x, top, surface);
        map->drawCell(x, bottom, surface);
    }
    // The corners are drawn a second time here, which changes nothing.
    for (int y = top; y <= bottom; ++y) {
        map->drawCell(left, y, surface);
        map->drawCell(right, y, surface);
    }
}
