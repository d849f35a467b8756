// Tests of the shared test helpers whose faults would hide faults elsewhere.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/GoldenImage.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/support/TestSurface.h"

namespace {

// Any failure of stat counts as absent, and a symbolic link is judged by its target.
bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

TEST(TestSurfaceTest, EveryDepthStoresAndReadsColours) {
    for (int bpp : {8, 16, 24, 32}) {
        SurfacePtr s = makeSurface(3, 2, bpp);
        ASSERT_TRUE(s) << bpp;
        EXPECT_EQ(s->format->BitsPerPixel, bpp);
        setPixelColour(s.get(), 2, 1, rgb(255, 0, 255));
        EXPECT_TRUE(pixelIs(s.get(), 2, 1, 255, 0, 255)) << bpp;
        EXPECT_FALSE(pixelIs(s.get(), 1, 1, 255, 0, 255)) << bpp;
        // Black is mapped through the surface's own format, so the count holds at each depth: of
        // the 6 pixels only the one set above differs.
        EXPECT_EQ(countPixelsNot(s.get(), SDL_MapRGB(s->format, 0, 0, 0)), 1) << bpp;
    }
    // An unsupported depth gives an empty pointer, which callers must test before use.
    EXPECT_FALSE(makeSurface(3, 2, 12));
}

TEST(ScopedTempDirTest, WorksInsideAndRemovesEverything) {
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    // Declared outside the block, because the directory object is gone by the time its path is
    // checked.
    std::string path;
    {
        ScopedTempDir dir;
        ASSERT_TRUE(dir.ok());
        path = dir.path();
        ASSERT_TRUE(makeDirectory("sub"));
        ASSERT_TRUE(writeTextFile("sub/file.txt", "x"));
        ASSERT_EQ(symlink("/tmp", "outside"), 0);  // not followed when removing
        EXPECT_TRUE(exists(path + "/sub/file.txt"));
    }
    EXPECT_FALSE(exists(path));
    EXPECT_TRUE(exists("/tmp"));
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(before, after);
}

TEST(GoldenImageTest, PngRoundTripKeepsEveryByte) {
    ScopedTempDir dir;
    ASSERT_TRUE(dir.ok());
    RgbImage image;
    image.width = 3;
    image.height = 2;
    // Three by two pixels at three bytes each make 18 bytes, with 0 and 255 among them.
    image.rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 250, 251, 252, 0, 0, 0, 255, 0, 255};
    ASSERT_TRUE(writePng("picture.png", image));
    RgbImage back;
    ASSERT_TRUE(readPng("picture.png", &back));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgb, image.rgb);
    EXPECT_FALSE(readPng("missing.png", &back));
}

TEST(GoldenImageTest, MismatchNamesThePixelAndWritesTheActualPicture) {
    const char* update = std::getenv("TAVRIN_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") GTEST_SKIP() << "would overwrite a golden file";
    // The new surface is black, so it already differs from the golden picture at the first pixel.
    SurfacePtr s = makeSurface(40, 30, 16);
    SDL_Rect all = {0, 0, 40, 30};
    ::testing::AssertionResult result = regionMatchesGolden(s.get(), all, "gfx/zoomed_panel_16bpp");
    ASSERT_FALSE(result);
    std::string message = result.message();
    EXPECT_NE(message.find("first difference at region pixel (0, 0)"), std::string::npos)
        << message;
    size_t at = message.find("written to ");
    ASSERT_NE(at, std::string::npos) << message;
    // 11 is the length of "written to ", and the path runs from there to the end of the message.
    // Text added after the path would break this.
    std::string written = message.substr(at + 11);
    RgbImage actual;
    ASSERT_TRUE(readPng(written, &actual)) << written;
    EXPECT_EQ(actual.width, 40);
    // A zero first byte shows that the file holds the black picture under test and not the golden
    // one.
    EXPECT_EQ(actual.rgb[0], 0);
    // The picture of the mismatch is kept by the helper for a person to look at, so this
    // deliberate failure has to remove its own.
    std::remove(written.c_str());
    EXPECT_FALSE(regionMatchesGolden(s.get(), all, "no-folder"));
    SDL_Rect small = {0, 0, 4, 4};
    EXPECT_FALSE(regionMatchesGolden(s.get(), small, "gfx/zoomed_panel_16bpp"));
}

}  // namespace
