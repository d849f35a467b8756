// Tests of the game-setup screen's previews: the level as dots, the theme as a small arena, and
// files that are missing or cut short.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
