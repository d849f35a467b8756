// Tests of the region saver: put back what was saved, repeatedly, also when clipped.
#include <gtest/gtest.h>

#include "gfx/Vrek_RegionSaver.h"
#include "tests/support/TestSurface.h"

namespace {

// Saves a rectangle of a patterned screen, paints over the screen, restores, and compares with an
// untouched twin that holds the same pattern. Counting the pixels that still have the paint
// colour's complement shows that nothing beyond the rectangle came back. The fixture runs at four
// depths, and save() has to come before restore(), which otherwise fails. A separate test covers
// palette indices.
class RegionSaverTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        screen = makeSurface(16, 12, GetParam());
        fillSurfacePattern(screen.get());
        original = makeSurface(16, 12, GetParam());
        fillSurfacePattern(original.get());
    }
    void scribble(SDL_Color colour) { fillSurface(screen.get(), colour); }

    SurfacePtr screen;
    SurfacePtr original;
    Vrek_RegionSaver saver;
};

TEST_P(RegionSaverTest, RestoreBeforeSaveFails) {
    scribble(rgb(0, 0, 0));
    // Without a saved copy, restore() reports failure and leaves the screen as it is, which the
    // count of 0 confirms.
    EXPECT_FALSE(saver.restore(screen.get()));
    EXPECT_EQ(saver.copy, nullptr);
    EXPECT_EQ(countPixelsNot(screen.get(), SDL_MapRGB(screen->format, 0, 0, 0)), 0);
}

TEST_P(RegionSaverTest, RestorePutsTheRectangleBackEveryTime) {
    ASSERT_TRUE(saver.save(screen.get(), 3, 2, 7, 5));
    EXPECT_EQ(saver.copy->w, 7);
    EXPECT_EQ(saver.copy->h, 5);
    EXPECT_EQ(saver.copy->format->BitsPerPixel, GetParam());
    // The second round shows that a restore does not use up the copy.
    for (int round = 0; round < 2; round++) {
        scribble(rgb(255, 255, 255));
        ASSERT_TRUE(saver.restore(screen.get()));
        EXPECT_TRUE(regionsEqual(screen.get(), original.get(), 3, 2, 7, 5)) << round;
        // Only the rectangle comes back.
        EXPECT_EQ(countPixelsNot(screen.get(), SDL_MapRGB(screen->format, 255, 255, 255)), 35);
    }
}

TEST_P(RegionSaverTest, SecondSaveReplacesTheFirst) {
    ASSERT_TRUE(saver.save(screen.get(), 0, 0, 4, 4));
    scribble(rgb(0, 0, 255));
    ASSERT_TRUE(saver.save(screen.get(), 0, 0, 4, 4));
    // The pattern returns to the screen first, so blue pixels after the restore can come only from
    // the second save.
    fillSurfacePattern(screen.get());
    ASSERT_TRUE(saver.restore(screen.get()));
    EXPECT_TRUE(pixelIs(screen.get(), 0, 0, 0, 0, 255));
    EXPECT_TRUE(pixelIs(screen.get(), 3, 3, 0, 0, 255));
    EXPECT_TRUE(regionsEqual(screen.get(), original.get(), 4, 0, 12, 12));
}

TEST_P(RegionSaverTest, PartlyOutsideRestoresTheVisiblePartRepeatedly) {
    // Columns -2 to 2 and rows -1 to 2 leave a visible part of 3 x 3 pixels at the corner, hence
    // the count of 9.
    ASSERT_TRUE(saver.save(screen.get(), -2, -1, 5, 4));
    for (int round = 0; round < 3; round++) {
        scribble(rgb(255, 255, 255));
        // Since blits rewrite rect, one round would not prove enough: the later ones show that
        // copy and screen stay aligned once it has been clipped.
        ASSERT_TRUE(saver.restore(screen.get()));
        EXPECT_TRUE(regionsEqual(screen.get(), original.get(), 0, 0, 3, 3)) << round;
        EXPECT_EQ(countPixelsNot(screen.get(), SDL_MapRGB(screen->format, 255, 255, 255)), 9)
            << round;
        // The blit leaves its clipped rectangle behind.
        EXPECT_EQ(saver.rect.x, 0);
        EXPECT_EQ(saver.rect.y, 0);
        EXPECT_EQ(saver.rect.w, 3);
        EXPECT_EQ(saver.rect.h, 3);
    }
}

TEST_P(RegionSaverTest, PositionIsTruncatedToSixteenBits) {
    // SDL 1.2 rectangles hold 16-bit positions, so 65541 and 65542 arrive as 5 and 6.
    ASSERT_TRUE(saver.save(screen.get(), 65536 + 5, 65536 + 6, 2, 2));
    EXPECT_EQ(saver.rect.x, 5);
    EXPECT_EQ(saver.rect.y, 6);
    scribble(rgb(255, 255, 255));
    ASSERT_TRUE(saver.restore(screen.get()));
    EXPECT_TRUE(regionsEqual(screen.get(), original.get(), 5, 6, 2, 2));
}

INSTANTIATE_TEST_SUITE_P(Depths, RegionSaverTest, ::testing::Values(8, 16, 24, 32));

TEST(RegionSaverPaletteTest, EightBitCopyKeepsEveryIndex) {
    SurfacePtr screen = makeSurface(16, 16, 8);
    // The 16 x 16 pixels hold every index once: index 37 goes to column 5, row 2.
    for (int i = 0; i < 256; i++) setRawPixel(screen.get(), i % 16, i / 16, static_cast<Uint32>(i));
    Vrek_RegionSaver saver;
    ASSERT_TRUE(saver.save(screen.get(), 0, 0, 16, 16));
    fillSurface(screen.get(), rgb(0, 0, 0));
    ASSERT_TRUE(saver.restore(screen.get()));
    // Raw indices are compared, because two palette entries may share a colour and a copy matched
    // by colour could swap them.
    for (int i = 0; i < 256; i++) EXPECT_EQ(rawPixel(screen.get(), i % 16, i / 16), Uint32(i));
}

}  // namespace
