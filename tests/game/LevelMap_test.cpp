// Tests of the level map: the reset arena, level files, cleaning for play, the area test, drawing.
#include "game/LevelMap.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "gfx/Vrek_Sprite.h"
#include "tests/game/GameTestBanks.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/support/TestSurface.h"

namespace {

// The sum adds each comparison as 0 or 1, so the loop counts matches without a branch. It visits
// the whole grid, border included.
int countCode(const LevelMap& map, int32_t code) {
    int n = 0;
    for (int i = 0; i < arenaCellCount; i++) n += map.cells[i] == code;
    return n;
}

// The ending also follows the last value, so the text ends as a saved level does and can be
// compared with one byte for byte.
std::string levelText(const std::vector<int>& values, const char* ending) {
    std::string text;
    for (int v : values) text += std::to_string(v) + ending;
    return text;
}

// The test for 7 comes first: 0 and 35 give 12, 5 gives 11 and 1 gives -1. The mix repeats every
// 35 values and not every 56, so neighbouring columns differ and a shifted read would show.
std::vector<int> numbered(int count) {
    std::vector<int> values;
    for (int i = 0; i < count; i++) values.push_back(i % 7 == 0 ? 12 : i % 5 == 0 ? 11 : -1);
    return values;
}

TEST(LevelMapTest, FreshMapIsABorderAroundAFreeInterior) {
    LevelMap map;
    EXPECT_EQ(map.top, 32);
    EXPECT_EQ(map.theme, nullptr);
    // The border of an 80 x 56 grid is 2 * 80 + 2 * 54 = 268 cells, which leaves 78 * 54 = 4212
    // inside; together they make 4480.
    EXPECT_EQ(countCode(map, cellHardWallA), 268);
    EXPECT_EQ(countCode(map, cellFree), 4212);
    EXPECT_EQ(map.cell(0, 30), cellHardWallA);
    EXPECT_EQ(map.cell(79, 0), cellHardWallA);
    EXPECT_EQ(map.cell(1, 1), cellFree);
    EXPECT_EQ(map.cell(78, 54), cellFree);
    // Cells are stored column by column: (2, 3) is at 2 * 56 + 3 = 115. Level files follow the
    // same order, so a change here would turn saved levels into different ones.
    EXPECT_EQ(map.cells[LevelMap::cellIndex(2, 3)], map.cells[2 * 56 + 3]);
}

TEST(LevelMapTest, SaveWritesOneCodePerLineAndLoadsBack) {
    ScopedTempDir dir;
    ASSERT_TRUE(dir.ok());
    LevelMap map;
    map.cell(5, 7) = cellSoftWallB;
    map.cell(6, 1) = cellHardWallB;
    ASSERT_TRUE(map.saveLevel("a.arn"));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readBinaryFile("a.arn", &bytes));
    std::string text(bytes.begin(), bytes.end());
    std::vector<int> expected(map.cells, map.cells + arenaCellCount);
    EXPECT_EQ(text, levelText(expected, "\n"));
    LevelMap fresh;
    ASSERT_TRUE(fresh.saveLevel("fresh.arn"));
    ASSERT_TRUE(readBinaryFile("fresh.arn", &bytes));
    // Both codes of a fresh map are two characters long, so each of the 4480 lines takes three
    // bytes with its line feed.
    EXPECT_EQ(bytes.size(), 13440u);
    LevelMap other;
    other.cell(5, 7) = cellFree;
    ASSERT_TRUE(other.loadLevel("a.arn"));
    EXPECT_TRUE(std::equal(map.cells, map.cells + arenaCellCount, other.cells));
    // No temporary file is left behind.
    EXPECT_FALSE(readBinaryFile("a.arn.tmp", &bytes));
}

TEST(LevelMapTest, LoadAcceptsAnyWhiteSpaceBetweenValues) {
    ScopedTempDir dir;
    ASSERT_TRUE(dir.ok());
    std::vector<int> values = numbered(arenaCellCount);
    ASSERT_TRUE(writeTextFile("lf.arn", levelText(values, "\n")));
    ASSERT_TRUE(writeTextFile("crlf.arn", levelText(values, "\r\n")));
    // This file has leading blanks and no line break at all, so the reader cannot depend on lines.
    ASSERT_TRUE(writeTextFile("mixed.arn", "  " + levelText(values, " \t ")));
    LevelMap lf, crlf, mixed;
    ASSERT_TRUE(lf.loadLevel("lf.arn"));
    ASSERT_TRUE(crlf.loadLevel("crlf.arn"));
    ASSERT_TRUE(mixed.loadLevel("mixed.arn"));
    EXPECT_TRUE(std::equal(lf.cells, lf.cells + arenaCellCount, values.begin()));
    EXPECT_TRUE(std::equal(lf.cells, lf.cells + arenaCellCount, crlf.cells));
    EXPECT_TRUE(std::equal(lf.cells, lf.cells + arenaCellCount, mixed.cells));
}

TEST(LevelMapTest, ShortOrDamagedFileKeepsTheCellsAfterTheDamage) {
    ScopedTempDir dir;
    ASSERT_TRUE(dir.ok());
    // One hundred values fill column 0 (56 cells) and rows 0 to 43 of column 1. Index 99 is
    // therefore cell (1, 43), and (1, 44) is the first cell the file does not reach.
    std::vector<int> hundred(100, cellSoftWallA);
    ASSERT_TRUE(writeTextFile("short.arn", levelText(hundred, "\n")));
    ASSERT_TRUE(writeTextFile("bad.arn", "12\n13\nwall\n12\n"));
    LevelMap map;
    // These two marks lie at indexes 106 and 171, past the file's end. They show that the load
    // neither clears nor resets what it has no value for, while still reporting success.
    map.cell(1, 50) = cellHardWallB;
    map.cell(3, 3) = cellHardWallB;
    ASSERT_TRUE(map.loadLevel("short.arn"));
    EXPECT_EQ(map.cell(0, 55), cellSoftWallA);
    EXPECT_EQ(map.cell(1, 43), cellSoftWallA);
    EXPECT_EQ(map.cell(1, 44), cellFree);
    EXPECT_EQ(map.cell(1, 50), cellHardWallB);
    EXPECT_EQ(map.cell(3, 3), cellHardWallB);
    EXPECT_EQ(countCode(map, cellSoftWallA), 100);
    LevelMap bad;
    ASSERT_TRUE(bad.loadLevel("bad.arn"));
    EXPECT_EQ(bad.cell(0, 0), cellSoftWallA);
    EXPECT_EQ(bad.cell(0, 1), cellSoftWallB);
    EXPECT_EQ(bad.cell(0, 2), cellHardWallA);  // kept: the parse stopped at "wall"
    // Reading does not resume after the bad word: the 12 behind it would otherwise have landed in
    // this cell or the one before.
    EXPECT_EQ(bad.cell(0, 3), cellHardWallA);
}

TEST(LevelMapTest, MissingFileOrUnwritablePlaceFailsAndChangesNothing) {
    ScopedTempDir dir;
    ASSERT_TRUE(dir.ok());
    LevelMap map;
    // The mark differs from a fresh map, so a failed load that reset the cells would be noticed.
    map.cell(4, 4) = cellSoftWallA;
    EXPECT_FALSE(map.loadLevel("absent.arn"));
    EXPECT_FALSE(map.loadLevel(nullptr));
    EXPECT_EQ(map.cell(4, 4), cellSoftWallA);
    EXPECT_FALSE(map.saveLevel("no/such/folder/x.arn"));
    EXPECT_FALSE(map.saveLevel(""));
}

TEST(LevelMapTest, FailedSaveLeavesTheOldLevelIntact) {
    ScopedTempDir dir;
    ASSERT_TRUE(dir.ok());
    LevelMap map;
    ASSERT_TRUE(map.saveLevel("keep.arn"));
    std::vector<uint8_t> before;
    ASSERT_TRUE(readBinaryFile("keep.arn", &before));
    // The disk is full, so the new level cannot be written.
    map.cell(9, 9) = cellSoftWallA;
    int error = 0;
    {
        // The new level has as many bytes as the old one, because a free cell and this wall both
        // take two characters. Half that size makes the write stop midway, and a write past the
        // process's file size limit fails with EFBIG.
        FileSizeLimit full(before.size() / 2);
        EXPECT_FALSE(map.saveLevel("keep.arn", &error));
    }
    EXPECT_EQ(error, EFBIG);
    std::vector<uint8_t> after;
    ASSERT_TRUE(readBinaryFile("keep.arn", &after));
    EXPECT_EQ(before, after);
}

TEST(LevelMapTest, CleaningForPlayKeepsOnlyLevelCodesAndClosesTheBorder) {
    struct Case {
        int x, y;
        int32_t code;
        int32_t cleaned;
    };
    // Codes used during a match and unknown numbers, up to both ends of the 32-bit range, become
    // free inside the arena. On the border a hard wall of either kind stays and anything else
    // becomes cellHardWallA, even a soft wall. The lowest value is written as a subtraction
    // because 2147483648 does not fit an int.
    const Case cases[] = {
        {5, 5, 0, cellFree},
        {5, 6, 7, cellFree},
        {5, 7, 9, cellFree},
        {5, 8, cellCorpse, cellFree},
        {5, 9, cellSpawnGuard, cellFree},
        {6, 5, -2, cellFree},
        {6, 6, -2147483647 - 1, cellFree},
        {6, 7, 15, cellFree},
        {6, 8, 2147483647, cellFree},
        {7, 5, cellHardWallA, cellHardWallA},
        {7, 6, cellHardWallB, cellHardWallB},
        {7, 7, cellSoftWallA, cellSoftWallA},
        {7, 8, cellSoftWallB, cellSoftWallB},
        {7, 9, cellFree, cellFree},
        {0, 10, cellFree, cellHardWallA},
        {79, 3, cellSoftWallA, cellHardWallA},
        {10, 0, 3, cellHardWallA},
        {10, 55, cellSoftWallB, cellHardWallA},
        {11, 55, cellHardWallB, cellHardWallB},
    };
    LevelMap map;
    for (const Case& c : cases) map.cell(c.x, c.y) = c.code;
    // The rest of the fresh map is already clean, so the returned count must come from these cases
    // alone: 13 of the 19 change.
    int expectedChanges = 0;
    for (const Case& c : cases) expectedChanges += c.code != c.cleaned;
    EXPECT_EQ(map.cleanForMatch(), expectedChanges);
    for (const Case& c : cases)
        EXPECT_EQ(map.cell(c.x, c.y), c.cleaned) << "cell " << c.x << ", " << c.y;
    // A second cleaning finds nothing to do, so calling it again on a cleaned map is harmless.
    EXPECT_EQ(map.cleanForMatch(), 0);
}

TEST(LevelMapTest, AreaTestLooksAtTheClippedSquareOnly) {
    LevelMap map;
    // Walls everywhere else make the test fail if the search looks one cell too far.
    for (int i = 0; i < arenaCellCount; i++) map.cells[i] = cellSoftWallA;
    for (int x = 4; x <= 6; x++)
        for (int y = 4; y <= 6; y++) map.cell(x, y) = cellFree;
    // Size 2 reaches one cell each way, so the square is columns and rows 4 to 6. The corner (6,
    // 6) belongs to it, as the next check shows.
    EXPECT_TRUE(map.isAreaFree(5, 5, 2));
    map.cell(6, 6) = cellCorpse;
    EXPECT_FALSE(map.isAreaFree(5, 5, 2));
    for (int x = 0; x <= 1; x++)
        for (int y = 0; y <= 1; y++) map.cell(x, y) = cellFree;
    // At the grid's corner the square is cut to columns and rows 0 to 1; cells beyond the edge do
    // not count as blocked.
    EXPECT_TRUE(map.isAreaFree(0, 0, 2));
    map.cell(1, 1) = cellSpawnGuard;
    EXPECT_FALSE(map.isAreaFree(0, 0, 2));
    map.cell(1, 1) = cellFree;
    map.cell(2, 2) = cellHardWallA;  // outside the clipped square of (0, 0)
    EXPECT_TRUE(map.isAreaFree(0, 0, 2));
    // Size 1 covers the cell alone. It still holds the soft wall from the fill, so both sides are
    // false.
    EXPECT_TRUE(map.isAreaFree(79, 55, 1) == (map.cell(79, 55) == cellFree));
}

// The parameter is the screen's depth in bits per pixel.
class LevelMapDrawTest : public ::testing::TestWithParam<int> {};

TEST_P(LevelMapDrawTest, CellShowsItsBackgroundTileAndItsWall) {
    ScopedTempDir dir;
    ASSERT_TRUE(dir.ok());
    SurfacePtr screen = makeSurface(640, 480, GetParam());
    ASSERT_TRUE(screen);
    // A 64 x 48 background whose every pixel differs, to check the tiling offset.
    std::vector<std::vector<uint32_t>> rows(48, std::vector<uint32_t>(64));
    // Red grows by 4 a column to 252 and green by 4 a row to 188, so neither carries into the next
    // channel.
    for (int y = 0; y < 48; y++)
        for (int x = 0; x < 64; x++) rows[y][x] = 0x040000u * x + 0x000400u * y + 0x10u;
    std::vector<BankFrame> frames = {frameFromRows(rows)};
    for (int k = 1; k <= 12; k++) frames.push_back(solidFrame(8, 8, themeColour(k)));
    ASSERT_TRUE(writeTestBank("t.thm", frames));
    Vrek_Sprite theme;
    ASSERT_TRUE(theme.load("t.thm", screen->format));
    LevelMap map;
    map.theme = &theme;
    auto backgroundMatches = [&](int cx, int cy) {
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                // The background is tiled from the arena's top left corner, not the screen's. The
                // 32 rows above the arena are therefore added to the screen position below but
                // left out here.
                int bx = (8 * cx + x) % 64, by = (8 * cy + y) % 48;
                uint32_t c = rows[by][bx];
                if (!pixelIs(screen.get(), 8 * cx + x, 8 * cy + 32 + y, c >> 16, (c >> 8) & 255,
                             c & 255))
                    return false;
            }
        return true;
    };
    map.drawCell(9, 7, screen.get());  // shows the part of the background at (8, 8)
    EXPECT_TRUE(backgroundMatches(9, 7));
    // Codes that are not walls show plain background. The same cell is redrawn for each, as
    // happens when a cell changes during play.
    const int32_t plainCodes[] = {cellCorpse, cellSpawnGuard, 3, cellFree};
    for (int32_t code : plainCodes) {
        map.cell(20, 20) = code;
        map.drawCell(20, 20, screen.get());
        EXPECT_TRUE(backgroundMatches(20, 20)) << "code " << code;
    }
    map.cell(21, 20) = cellSoftWallA;
    map.drawCell(21, 20, screen.get());
    uint32_t wall = themeColour(3);
    // Cell (21, 20) starts at 8 * 21 = 168 and 8 * 20 + 32 = 192. Its two opposite corners show
    // that theme frame 3 fills it.
    EXPECT_TRUE(pixelIs(screen.get(), 168, 192, wall >> 16, (wall >> 8) & 255, wall & 255));
    EXPECT_TRUE(pixelIs(screen.get(), 175, 199, wall >> 16, (wall >> 8) & 255, wall & 255));
    // Nothing outside the cell changed, and cells outside the grid draw nothing.
    SurfacePtr copy = makeSurface(640, 480, GetParam());
    SDL_BlitSurface(screen.get(), nullptr, copy.get(), nullptr);
    // Each coordinate needs its own check, since the index alone would not do: (3, 56) gives 3 *
    // 56 + 56 = 224, which is the valid cell (4, 0). The other two give -53 and 4483, outside the
    // array.
    map.drawCell(-1, 3, screen.get());
    map.drawCell(80, 3, screen.get());
    map.drawCell(3, 56, screen.get());
    EXPECT_TRUE(regionsEqual(screen.get(), copy.get(), 0, 0, 640, 480));
    // This is the first pixel of the right-hand neighbour, which has not been drawn and is still
    // black.
    EXPECT_TRUE(pixelIs(screen.get(), 176, 192, 0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Depths, LevelMapDrawTest, ::testing::Values(16, 32));

TEST(LevelMapTest, EmptyThemeDrawsNothing) {
    SurfacePtr screen = makeSurface(640, 480, 16);
    fillSurfacePattern(screen.get());
    SurfacePtr copy = makeSurface(640, 480, 16);
    SDL_BlitSurface(screen.get(), nullptr, copy.get(), nullptr);
    Vrek_Sprite empty;
    LevelMap map;
    // The theme is still null for this call; the second call has a bank without frames. The
    // pattern on the screen would reveal any pixel written by either.
    map.drawArena(screen.get());
    map.theme = &empty;
    map.drawArena(screen.get());
    EXPECT_TRUE(regionsEqual(screen.get(), copy.get(), 0, 0, 640, 480));
}

}  // namespace
