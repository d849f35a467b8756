// Tests of the plain built-in theme and of the check that a theme has the frames the editor shows.
#include <gtest/gtest.h>

#include "editor/PlainTheme.h"
#include "gfx/Vrek_Sprite.h"
#include "tests/support/TestSurface.h"

namespace {

class PlainThemeDepth : public ::testing::TestWithParam<int> {};

TEST_P(PlainThemeDepth, FramesHaveTheDisplayFormatAndTheirColours) {
    TestFormat format(GetParam());
    Vrek_Sprite bank;
    ASSERT_TRUE(makePlainTheme(&bank, format.format()));
    ASSERT_TRUE(isUsableTheme(bank));
    ASSERT_EQ(bank.frameCount, editorThemeFrames);
    for (unsigned i = 0; i < editorThemeFrames; ++i)
        EXPECT_EQ(bank.frames[i].surface->format->BitsPerPixel, GetParam());
    // The background is 16 x 16 with a dot at each cell corner; walls are 8 x 8.
    EXPECT_EQ(bank.frames[0].surface->w, 16);
    EXPECT_TRUE(pixelIs(bank.frames[0].surface, 3, 3, 24, 24, 32));
    EXPECT_TRUE(pixelIs(bank.frames[0].surface, 8, 8, 56, 56, 72));
    EXPECT_EQ(bank.frames[1].surface->w, 8);
    EXPECT_TRUE(pixelIs(bank.frames[1].surface, 1, 1, 170, 170, 170));
    EXPECT_TRUE(pixelIs(bank.frames[1].surface, 7, 7, 100, 100, 100));
    EXPECT_TRUE(pixelIs(bank.frames[3].surface, 3, 3, 110, 60, 30));  // a breakable wall's notch
    // Drawn like any bank frame, at its hot spot.
    SurfacePtr dest = makeSurface(20, 20, GetParam());
    EXPECT_TRUE(bank.drawFrame(dest.get(), 4, 4, 2));
    EXPECT_TRUE(pixelIs(dest.get(), 5, 5, 120, 140, 210));
    // Making it again replaces the frames (the old ones are freed, as the sanitizer checks).
    ASSERT_TRUE(makePlainTheme(&bank, format.format()));
    EXPECT_EQ(bank.frameCount, editorThemeFrames);
}

INSTANTIATE_TEST_SUITE_P(Depths, PlainThemeDepth, ::testing::Values(8, 16, 24, 32));

TEST(PlainTheme, UsableThemesNeedFramesZeroToFour) {
    TestFormat format(16);
    Vrek_Sprite bank;
    EXPECT_FALSE(isUsableTheme(bank));
    ASSERT_TRUE(makePlainTheme(&bank, format.format()));
    bank.frameCount = 4;  // as if the file had ended after four frames
    EXPECT_FALSE(isUsableTheme(bank));
    bank.frameCount = editorThemeFrames;
    EXPECT_TRUE(isUsableTheme(bank));
    EXPECT_FALSE(makePlainTheme(nullptr, format.format()));
    EXPECT_FALSE(makePlainTheme(&bank, nullptr));
    EXPECT_EQ(bank.frameCount, 0u);
}

}  // namespace
