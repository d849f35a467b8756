// Tests of the game-setup screen's previews: the level as dots, the theme as a small arena, and
// files that are missing or cut short.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/SetupScreen.h"
#include "tests/app/AppWorld.h"
#include "tests/support/TestSurface.h"
#include "ui/CUIArea.h"

namespace {

class Previews : public AppWorld {
protected:
    void SetUp() override {
        AppWorld::SetUp();
        area = static_cast<CUIArea*>(setupScreen->widgetAt(setupThemePreview));
        fillSurface(screen, rgb(1, 2, 3));
    }
    CUIArea* area = nullptr;
};

TEST_F(Previews, TheThemeShowsItsFloorInsideARingOfWalls) {
    ASSERT_TRUE(writeTestBank("t.thm", appworld::themeFrames()));
    drawThemePreview(area, "t.thm", screen);
    const int x = area->x;
    const int y = area->y;
    // Frame 1 (0x101010) around the edge, frame 0 (0x204020) inside.
    for (int k : {0, 7, 152, 159}) {
        EXPECT_TRUE(pixelIs(screen, x + k, y, 0x10, 0x10, 0x10)) << k;
        EXPECT_TRUE(pixelIs(screen, x + k, y + 111, 0x10, 0x10, 0x10)) << k;
    }
    EXPECT_TRUE(pixelIs(screen, x, y + 60, 0x10, 0x10, 0x10));
    EXPECT_TRUE(pixelIs(screen, x + 159, y + 60, 0x10, 0x10, 0x10));
    EXPECT_TRUE(pixelIs(screen, x + 8, y + 8, 0x20, 0x40, 0x20));
    EXPECT_TRUE(pixelIs(screen, x + 151, y + 103, 0x20, 0x40, 0x20));
    EXPECT_TRUE(pixelIs(screen, x + 160, y + 60, 1, 2, 3)) << "drawn outside the area";
}

TEST_F(Previews, TheFloorTileRepeatsInPiecesOfEightAsOnTheArena) {
    // A 16 x 16 floor of four coloured quarters: each cell shows the quarter its place selects.
    const uint32_t quarters[2][2] = {{0x400000, 0x004000}, {0x000040, 0x404000}};
    std::vector<std::vector<uint32_t>> rows(16, std::vector<uint32_t>(16));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) rows[y][x] = quarters[y / 8][x / 8];
    std::vector<BankFrame> frames = appworld::themeFrames();
    frames[0] = frameFromRows(rows, 0, 0);
    ASSERT_TRUE(writeTestBank("quarters.thm", frames));
    drawThemePreview(area, "quarters.thm", screen);
    for (int i = 1; i < 19; ++i)
        for (int j = 1; j < 13; ++j) {
            const uint32_t c = quarters[j % 2][i % 2];
            EXPECT_TRUE(pixelIs(screen, area->x + 8 * i + 3, area->y + 8 * j + 5, c >> 16,
                                (c >> 8) & 0xFF, c & 0xFF))
                << "cell " << i << ", " << j;
        }
}

TEST_F(Previews, AMissingThemeOrLevelLeavesTheAreaAsItWas) {
    drawThemePreview(area, "none.thm", screen);
    drawThemePreview(area, nullptr, screen);
    drawLevelPreview(area, "none.arn", screen);
    drawLevelPreview(area, nullptr, screen);
    EXPECT_EQ(countPixelsNot(screen, SDL_MapRGB(screen->format, 1, 2, 3)), 0);
}

TEST_F(Previews, ALevelCutShortShowsTheRestAsAFreshArena) {
    // Only the first column, all of it blocks, then something that is not a number.
    std::string level;
    for (int y = 0; y < 56; ++y) level += "12\n";
    level += "wall\n";
    ASSERT_TRUE(writeTextFile("short.arn", level));
    drawLevelPreview(area, "short.arn", screen);
    const int x = area->x;
    const int y = area->y;
    EXPECT_TRUE(pixelIs(screen, x, y + 20, 255, 0, 0));
    EXPECT_TRUE(pixelIs(screen, x + 2, y, 0, 0, 0));            // border of the fresh arena
    EXPECT_TRUE(pixelIs(screen, x + 2, y + 2, 100, 100, 255));  // a free cell
    EXPECT_TRUE(pixelIs(screen, x + 1, y + 1, 1, 2, 3)) << "the pixels between the dots change";
}

TEST_F(Previews, TheLevelDotsAreWrittenAtEveryDepthAndClippedToTheSurface) {
    std::string level;
    for (int x = 0; x < 80; ++x)
        for (int y = 0; y < 56; ++y) {
            const bool border = x == 0 || y == 0 || x == 79 || y == 55;
            level += border ? "11\n" : (x == 10 && y == 6) ? "13\n" : "-1\n";
        }
    ASSERT_TRUE(writeTextFile("ring.arn", level));
    // An area that hangs over the top left corner of a surface smaller than the preview.
    CUIArea overhanging(-10, -6, 160, 112, uiStyle);
    for (int depth : {8, 16, 24, 32}) {
        SurfacePtr surface = makeSurface(120, 80, depth);
        fillSurface(surface.get(), rgb(1, 2, 3));
        drawLevelPreview(&overhanging, "ring.arn", surface.get());
        SDL_Surface* s = surface.get();
        // Cell (x, y) is the dot at (2x - 10, 2y - 6).
        EXPECT_TRUE(pixelIs(s, 10, 6, 255, 0, 0)) << depth;     // the block (10, 6)
        EXPECT_TRUE(pixelIs(s, 0, 0, 100, 100, 255)) << depth;  // free cell (5, 3)
        EXPECT_TRUE(pixelIs(s, 1, 1, 1, 2, 3)) << depth;        // between the dots
        EXPECT_TRUE(pixelIs(s, 0, 6, 100, 100, 255)) << depth;  // free cell (5, 6)
        EXPECT_TRUE(pixelIs(s, 2, 0, 100, 100, 255)) << depth;  // free cell (6, 3)
    }
    // Along the bottom and right edges the border cells land on the surface.
    CUIArea inside(0, 0, 160, 112, uiStyle);
    for (int depth : {8, 24}) {
        SurfacePtr surface = makeSurface(160, 112, depth);
        fillSurface(surface.get(), rgb(1, 2, 3));
        drawLevelPreview(&inside, "ring.arn", surface.get());
        EXPECT_TRUE(pixelIs(surface.get(), 158, 110, 0, 0, 0)) << depth;
        EXPECT_TRUE(pixelIs(surface.get(), 0, 110, 0, 0, 0)) << depth;
        EXPECT_TRUE(pixelIs(surface.get(), 159, 111, 1, 2, 3)) << depth;
    }
}

}  // namespace
