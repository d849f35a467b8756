// Tests of the drawing primitives: clipping, gradient arithmetic, blending and the 2x zoom.
#include "gfx/draw.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "tests/support/GoldenImage.h"
#include "tests/support/TestSurface.h"

namespace {

// Draws on small surfaces and compares single pixels and pixel counts with values worked out by
// hand. Most tests start from a black surface, so counting the pixels that are not black shows
// whether a draw spilled outside its expected area. Line clipping, blending and pixel access run
// as parameterised tests over tables of cases or depths, while gradients, rectangles and the zoom
// have tests of their own. The last test combines several primitives and compares the result with
// a stored picture.
SDL_Color white() { return rgb(255, 255, 255); }

// The positions along a row (or column) of a black surface that are no longer black.
std::set<int> drawnAlong(SDL_Surface* s, bool vertical, int line) {
    // Black has the raw value 0 on the 16- and 32-bit surfaces used with this helper, so a nonzero
    // value means drawn.
    std::set<int> drawn;
    int length = vertical ? s->h : s->w;
    for (int i = 0; i < length; i++)
        if (rawPixel(s, vertical ? line : i, vertical ? i : line) != 0) drawn.insert(i);
    return drawn;
}

TEST(ColourTest, ValueHoldsRedInTheLowestByte) {
    // From the lowest byte up, 0x80800000 holds red 0, green 0, blue 128 and 128 in the unused
    // field, which the blend reads as a weight.
    SDL_Color c = colourFromValue(0x80800000);
    EXPECT_EQ(c.r, 0);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 128);
    EXPECT_EQ(c.unused, 128);
    EXPECT_EQ(colourFromValue(0xFF00).g, 255);
    EXPECT_EQ(colourFromValue(0xFF00).r, 0);
    EXPECT_EQ(colourFromValue(0xFF).r, 255);
    EXPECT_EQ(colourFromValue(0xFF).b, 0);
}

// Line clipping on a 10 x 3 surface; the vertical lines run the same cases on a 3 x 10 one.
struct LineCase {
    // x runs along the line and y picks the row; the vertical test swaps them, so y picks the
    // column there.
    int x, y, length;
    std::set<int> drawn;  // positions along the line
};

class LineClipTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineClipTest, HorizontalLineDrawsTheClippedRun) {
    const LineCase& c = GetParam();
    SurfacePtr s = makeSurface(10, 3, 16);
    drawHLine(s.get(), c.x, c.y, c.length, white());
    // The row is looked up by the low 16 bits, as the draw does: 65537 means row 1.
    int row = static_cast<int16_t>(c.y);
    EXPECT_EQ(drawnAlong(s.get(), false, row), c.drawn);
    // The count covers the whole surface, so a pixel drawn in another row fails the test even when
    // the run itself is right.
    EXPECT_EQ(countPixelsNot(s.get(), 0), static_cast<int>(c.drawn.size()));
}

TEST_P(LineClipTest, VerticalLineDrawsTheClippedRun) {
    const LineCase& c = GetParam();
    SurfacePtr s = makeSurface(3, 10, 16);
    // The arguments are swapped on a surface with swapped sides, so the expected positions hold
    // unchanged.
    drawVLine(s.get(), c.y, c.x, c.length, white());
    int column = static_cast<int16_t>(c.y);
    EXPECT_EQ(drawnAlong(s.get(), true, column), c.drawn);
    EXPECT_EQ(countPixelsNot(s.get(), 0), static_cast<int>(c.drawn.size()));
}

TEST_P(LineClipTest, GradientClipsLikeTheSolidLine) {
    const LineCase& c = GetParam();
    SurfacePtr s = makeSurface(10, 3, 32);
    // Colour 2 is not black, and 32 bits keep a channel value of 1, so no gradient pixel can be
    // mistaken for an undrawn one. At 16 bits such a dark value would round to 0.
    drawHGradient(s.get(), c.x, c.y, c.length, white(), rgb(1, 1, 1));
    EXPECT_EQ(drawnAlong(s.get(), false, static_cast<int16_t>(c.y)), c.drawn);
}

// A negative length draws the pixels before x: start 5 with length -3 gives 2 to 4, and start 5
// with length -10 covers -5 to 4, of which 0 to 4 remain. After the cut to 16 bits a length of
// 65535 is -1, so from 0 it covers just position -1 and draws nothing; a start of 32769 becomes
// -32767, far off the left side.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineClipTest,
    ::testing::Values(LineCase{2, 1, 3, {2, 3, 4}}, LineCase{5, 1, -3, {2, 3, 4}},
                      LineCase{-5, 1, 10, {0, 1, 2, 3, 4}}, LineCase{5, 1, -10, {0, 1, 2, 3, 4}},
                      LineCase{8, 1, 5, {8, 9}}, LineCase{0, 0, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
                      LineCase{-1, 2, 100, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, LineCase{10, 1, 3, {}},
                      LineCase{-3, 1, 2, {}}, LineCase{-3, 1, 3, {}}, LineCase{0, -1, 5, {}},
                      LineCase{0, 3, 5, {}}, LineCase{4, 1, 0, {}},
                      // Coordinates and lengths enter as signed 16-bit values.
                      LineCase{65536 + 2, 1, 3, {2, 3, 4}}, LineCase{3, 65536 + 1, 2, {3, 4}},
                      LineCase{1, 1, 65536 + 2, {1, 2}}, LineCase{0, 1, 65535, {}},
                      LineCase{32767 + 2, 1, 4, {}}),
    [](const ::testing::TestParamInfo<LineCase>& info) {
        // Test names may hold only letters, digits and underscores, so a minus sign becomes "m":
        // length -3 gives "lengthm3".
        auto part = [](int v) { return v < 0 ? "m" + std::to_string(-v) : std::to_string(v); };
        const LineCase& c = info.param;
        return "x" + part(c.x) + "_y" + part(c.y) + "_length" + part(c.length);
    });

TEST(GradientTest, ChannelsFollowTheTruncatingFormula) {
    // The surface is wider than the line, so pixel 4 can show that the gradient stops after four
    // pixels.
    SurfacePtr s = makeSurface(8, 1, 32);
    drawHGradient(s.get(), 0, 0, 4, rgb(0, 200, 10), rgb(255, 100, 11));
    // (c1 x (4 - i) + c2 x i) / 4: the last pixel stops one step short of colour 2.
    EXPECT_TRUE(pixelIs(s.get(), 0, 0, 0, 200, 10));
    // Red is (0 x 3 + 255 x 1) / 4 = 63.75, cut to 63, and green (200 x 3 + 100) / 4 = 175. Blue
    // stays 10 throughout, since even its last step, (10 + 11 x 3) / 4 = 10.75, is cut.
    EXPECT_TRUE(pixelIs(s.get(), 1, 0, 63, 175, 10));
    EXPECT_TRUE(pixelIs(s.get(), 2, 0, 127, 150, 10));
    EXPECT_TRUE(pixelIs(s.get(), 3, 0, 191, 125, 10));
    EXPECT_EQ(rawPixel(s.get(), 4, 0), 0u);
}

TEST(GradientTest, LengthOneIsColourOneAndClippedLinesStartAtColourOne) {
    SurfacePtr s = makeSurface(4, 4, 32);
    drawVGradient(s.get(), 1, 2, 1, rgb(9, 8, 7), rgb(200, 200, 200));
    EXPECT_TRUE(pixelIs(s.get(), 1, 2, 9, 8, 7));
    EXPECT_EQ(countPixelsNot(s.get(), 0), 1);
    drawHGradient(s.get(), -6, 0, 9, rgb(0, 0, 0), rgb(240, 0, 0));
    // Clipped to 3 pixels at x = 0: the shading spans those 3.
    EXPECT_TRUE(pixelIs(s.get(), 0, 0, 0, 0, 0));
    // With the clipped length 3 as divisor, red is 240 x 1 / 3 = 80 and then 240 x 2 / 3 = 160.
    // Shading over the full nine pixels would start at 160 here.
    EXPECT_TRUE(pixelIs(s.get(), 1, 0, 80, 0, 0));
    EXPECT_TRUE(pixelIs(s.get(), 2, 0, 160, 0, 0));
    EXPECT_EQ(rawPixel(s.get(), 3, 0), 0u);
}

TEST(GradientTest, FrameCornersShadeFromColourOneToColourThree) {
    SurfacePtr s = makeSurface(8, 8, 32);
    // Top and left edges run from colour 1 to 2, right and bottom edges from 2 to 3. Where edges
    // share a corner, the vertical one must win: at (1, 3) the bottom edge alone would give pure
    // colour 2, but the left edge gives 240 / 3 = 80 red and 160 green. Drawing the horizontal
    // edges last would change three corners.
    drawGradientFrame(s.get(), 1, 1, 4, 3, rgb(240, 0, 0), rgb(0, 240, 0), rgb(0, 0, 240));
    EXPECT_TRUE(pixelIs(s.get(), 1, 1, 240, 0, 0));   // top-left: colour 1
    EXPECT_TRUE(pixelIs(s.get(), 2, 1, 180, 60, 0));  // top edge towards colour 2
    EXPECT_TRUE(pixelIs(s.get(), 4, 1, 0, 240, 0));   // top-right: the right edge starts it
    EXPECT_TRUE(pixelIs(s.get(), 1, 3, 80, 160, 0));  // bottom-left: the left edge ends it
    EXPECT_TRUE(pixelIs(s.get(), 2, 3, 0, 180, 60));  // bottom edge towards colour 3
    EXPECT_TRUE(pixelIs(s.get(), 4, 3, 0, 80, 160));  // bottom-right: short of colour 3
    EXPECT_TRUE(pixelIs(s.get(), 2, 2, 0, 0, 0));     // the inside stays
    // Two edges of 4 and two of 3 share four corners: 8 + 6 - 4 = 10 pixels.
    EXPECT_EQ(countPixelsNot(s.get(), 0), 10);
}

TEST(RectTest, OutlineOnly) {
    SurfacePtr s = makeSurface(8, 8, 16);
    drawRect(s.get(), 1, 2, 4, 3, white());
    EXPECT_EQ(countPixelsNot(s.get(), 0), 10);
    EXPECT_TRUE(pixelIs(s.get(), 1, 2, 255, 255, 255));
    // The far corner lies inside the given size: 1 + 4 - 1 = 4 across and 2 + 3 - 1 = 4 down.
    EXPECT_TRUE(pixelIs(s.get(), 4, 4, 255, 255, 255));
    EXPECT_TRUE(pixelIs(s.get(), 2, 3, 0, 0, 0));
}

TEST(RectTest, DegenerateRectanglesDrawOneRowOrColumn) {
    SurfacePtr s = makeSurface(8, 8, 16);
    drawRect(s.get(), 1, 1, 5, 1, white());
    EXPECT_EQ(drawnAlong(s.get(), false, 1), (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(countPixelsNot(s.get(), 0), 5);
    SurfacePtr t = makeSurface(8, 8, 16);
    // Position and size are both cut to 16 bits: column 3, height 4, hence rows 2 to 5.
    drawRect(t.get(), 65536 + 3, 2, 1, 65536 + 4, white());
    EXPECT_EQ(drawnAlong(t.get(), true, 3), (std::set<int>{2, 3, 4, 5}));
    EXPECT_EQ(countPixelsNot(t.get(), 0), 4);
}

TEST(FillRectTest, FillsTheClippedRectangleThroughSdl) {
    SurfacePtr s = makeSurface(6, 6, 24);
    // Of columns -2 to 1 only 0 and 1 are on the surface, and of rows 4 to 13 only 4 and 5, which
    // leaves 2 x 2 pixels.
    fillRect(s.get(), -2, 4, 4, 10, rgb(10, 20, 30));
    EXPECT_TRUE(pixelIs(s.get(), 0, 4, 10, 20, 30));
    EXPECT_TRUE(pixelIs(s.get(), 1, 5, 10, 20, 30));
    EXPECT_EQ(countPixelsNot(s.get(), 0), 4);
    fillRect(s.get(), 4, 0, 65536 + 1, 1, white());  // the width enters as 16 bits: 1
    EXPECT_EQ(countPixelsNot(s.get(), 0), 5);
}

TEST(BlendTest, MixesByTheFourthByte) {
    SurfacePtr s = makeSurface(2, 1, 32);
    setPixelColour(s.get(), 0, 0, rgb(0, 0, 0));
    setPixelColour(s.get(), 1, 0, rgb(255, 255, 255));
    // The fourth byte weighs the old pixel and 255 minus it weighs the colour, with the sum
    // divided by 256. Blue over black is 128 x 127 / 256 = 63.5, cut to 63; over white it is (128
    // x 127 + 255 x 128) / 256 = 191.
    fillRectBlend(s.get(), 0, 0, 2, 1, colourFromValue(0x80800000));
    EXPECT_TRUE(pixelIs(s.get(), 0, 0, 0, 0, 63));
    EXPECT_TRUE(pixelIs(s.get(), 1, 0, 127, 127, 191));
}

TEST(BlendTest, WeightsZeroAndFull) {
    SurfacePtr s = makeSurface(1, 1, 32);
    setPixelColour(s.get(), 0, 0, rgb(100, 200, 255));
    fillRectBlend(s.get(), 0, 0, 1, 1, rgb(255, 0, 40, 0));
    EXPECT_TRUE(pixelIs(s.get(), 0, 0, 254, 0, 39));  // 255/256 of the colour
    setPixelColour(s.get(), 0, 0, rgb(100, 200, 255));
    // A weight of 255 gives the colour no share, yet the old pixel still darkens a little, because
    // the divisor is 256: 100 x 255 / 256 = 99.6, cut to 99.
    fillRectBlend(s.get(), 0, 0, 1, 1, rgb(0, 0, 0, 255));
    EXPECT_TRUE(pixelIs(s.get(), 0, 0, 99, 199, 254));  // the old pixel nearly unchanged
}

class BlendDepthTest : public ::testing::TestWithParam<int> {};

TEST_P(BlendDepthTest, ClipsToTheSurface) {
    SurfacePtr s = makeSurface(10, 4, GetParam());
    // At 8 bits a pixel is a palette index, so the value of black is looked up instead of taken as
    // 0.
    Uint32 black = SDL_MapRGB(s->format, 0, 0, 0);
    fillRectBlend(s.get(), -2, -1, 5, 2, rgb(255, 255, 255, 0));
    // Columns 0 to 2 of row 0 only.
    for (int x = 0; x < 3; x++) EXPECT_NE(rawPixel(s.get(), x, 0), black) << x;
    EXPECT_EQ(countPixelsNot(s.get(), black), 3);
    // Adding these sizes to the position would overflow an int, so clipping has to work without
    // that sum. Two columns of the last row remain, which brings the count from 3 to 5.
    fillRectBlend(s.get(), 8, 3, INT_MAX, INT_MAX, rgb(255, 255, 255, 0));
    EXPECT_EQ(countPixelsNot(s.get(), black), 5);
    // These rectangles just miss the surface at the right, bottom and left, and the last has no
    // width; none may add a pixel.
    fillRectBlend(s.get(), 10, 0, 5, 5, rgb(255, 255, 255, 0));
    fillRectBlend(s.get(), 0, 4, 5, 5, rgb(255, 255, 255, 0));
    fillRectBlend(s.get(), -5, 0, 5, 5, rgb(255, 255, 255, 0));
    fillRectBlend(s.get(), 2, 1, 0, 2, rgb(255, 255, 255, 0));
    EXPECT_EQ(countPixelsNot(s.get(), black), 5);
}

INSTANTIATE_TEST_SUITE_P(Depths, BlendDepthTest, ::testing::Values(8, 16, 24, 32));

class PixelAccessTest : public ::testing::TestWithParam<int> {};

TEST_P(PixelAccessTest, WriteThenReadGivesTheValueBack) {
    SurfacePtr s = makeSurface(3, 2, GetParam());
    // Mapped values are compared, not colours, because the lower depths cannot hold each channel
    // exactly.
    Uint32 value = SDL_MapRGB(s->format, 51, 102, 255);
    writePixel(s.get(), 2, 1, value);
    EXPECT_EQ(readPixel(s.get(), 2, 1), value);
    // The test helper reads the pixel too, so a write and a read that share the same wrong address
    // cannot agree unnoticed.
    EXPECT_EQ(rawPixel(s.get(), 2, 1), value);
    EXPECT_EQ(countPixelsNot(s.get(), SDL_MapRGB(s->format, 0, 0, 0)), 1);
}

INSTANTIATE_TEST_SUITE_P(Depths, PixelAccessTest, ::testing::Values(8, 16, 24, 32));

TEST(ZoomTest, DrawsOnlyWhenThePictureFitsWhole) {
    SurfacePtr source = makeSurface(100, 20, 16);
    fillSurface(source.get(), white());
    SurfacePtr dest = makeSurface(640, 480, 16);
    // The doubled picture takes 200 x 40 pixels, so 440 is the last start that fits both ways: 440
    // + 200 = 640 and 440 + 40 = 480. One step further, or a negative start, draws nothing at all
    // instead of a clipped part.
    drawZoomed2x(source.get(), dest.get(), 441, 0);
    drawZoomed2x(source.get(), dest.get(), 0, 441);
    drawZoomed2x(source.get(), dest.get(), -1, 0);
    drawZoomed2x(source.get(), dest.get(), 0, -1);
    EXPECT_EQ(countPixelsNot(dest.get(), 0), 0);
    drawZoomed2x(source.get(), dest.get(), 440, 440);
    // A source of w x h writes 2w - 1 by 2h - 1 pixels, as the last column and row have no
    // neighbour to blend with. Column 639 and row 479 therefore stay black.
    EXPECT_EQ(countPixelsNot(dest.get(), 0), 199 * 39);
    EXPECT_TRUE(pixelIs(dest.get(), 440, 440, 255, 255, 255));
    EXPECT_TRUE(pixelIs(dest.get(), 638, 478, 255, 255, 255));
    EXPECT_TRUE(pixelIs(dest.get(), 639, 478, 0, 0, 0));
}

TEST(ZoomTest, OnePixelSourceWritesOnePixel) {
    SurfacePtr source = makeSurface(1, 1, 16);
    fillSurface(source.get(), rgb(0, 255, 0));
    SurfacePtr dest = makeSurface(4, 4, 16);
    drawZoomed2x(source.get(), dest.get(), 1, 1);
    EXPECT_TRUE(pixelIs(dest.get(), 1, 1, 0, 255, 0));
    EXPECT_EQ(countPixelsNot(dest.get(), 0), 1);
}

TEST(ZoomTest, BlendsBetweenNeighbours) {
    SurfacePtr source = makeSurface(2, 2, 32);
    setPixelColour(source.get(), 0, 0, rgb(200, 0, 0));
    setPixelColour(source.get(), 1, 0, rgb(0, 100, 0));
    setPixelColour(source.get(), 0, 1, rgb(0, 0, 50));
    setPixelColour(source.get(), 1, 1, rgb(100, 100, 100));
    SurfacePtr dest = makeSurface(6, 6, 32);
    drawZoomed2x(source.get(), dest.get(), 1, 1);
    // Even positions copy a source pixel, odd ones average two neighbours, and the centre averages
    // all four: red (200 + 0 + 0 + 100) / 4 = 75, blue (0 + 0 + 50 + 100) / 4 = 37.5, cut to 37.
    const SDL_Color expected[3][3] = {{rgb(200, 0, 0), rgb(100, 50, 0), rgb(0, 100, 0)},
                                      {rgb(100, 0, 25), rgb(75, 50, 37), rgb(50, 100, 50)},
                                      {rgb(0, 0, 50), rgb(50, 50, 75), rgb(100, 100, 100)}};
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 3; x++)
            EXPECT_TRUE(pixelIs(dest.get(), 1 + x, 1 + y, expected[y][x].r, expected[y][x].g,
                                expected[y][x].b));
    EXPECT_EQ(countPixelsNot(dest.get(), 0), 9);  // last row and column of the 4 x 4 stay
}

TEST(ZoomTest, TransparentSourcePixelsShowTheDestination) {
    SurfacePtr source = makeSurface(4, 1, 32);
    setPixelColour(source.get(), 0, 0, rgb(255, 0, 255));
    setPixelColour(source.get(), 1, 0, rgb(100, 100, 100));
    setPixelColour(source.get(), 2, 0, rgb(250, 5, 250));  // still the key after rounding
    setPixelColour(source.get(), 3, 0, rgb(245, 0, 255));  // red not above 245: a colour
    SurfacePtr dest = makeSurface(8, 2, 32);
    fillSurface(dest.get(), rgb(20, 40, 60));
    drawZoomed2x(source.get(), dest.get(), 0, 0);
    EXPECT_TRUE(pixelIs(dest.get(), 0, 0, 20, 40, 60));
    // A transparent neighbour enters the average as the destination pixel, not as the key colour:
    // (20 + 100) / 2 = 60 for red. That keeps a magenta fringe off the picture's outline.
    EXPECT_TRUE(pixelIs(dest.get(), 1, 0, 60, 70, 80));
    EXPECT_TRUE(pixelIs(dest.get(), 2, 0, 100, 100, 100));
    EXPECT_TRUE(pixelIs(dest.get(), 3, 0, 60, 70, 80));
    EXPECT_TRUE(pixelIs(dest.get(), 4, 0, 20, 40, 60));
    // Pixel 4 counts as transparent and pixel 6 as a colour, so this is the destination averaged
    // with (245, 0, 255): 265 / 2 = 132, 40 / 2 = 20 and 315 / 2 = 157.
    EXPECT_TRUE(pixelIs(dest.get(), 5, 0, 132, 20, 157));
    EXPECT_TRUE(pixelIs(dest.get(), 6, 0, 245, 0, 255));
}

// A bevelled panel with a zoomed picture at the game's depth, against the expected picture.
TEST(ZoomTest, PanelMatchesGoldenPicture) {
    SurfacePtr dest = makeSurface(40, 30, 16);
    fillSurface(dest.get(), rgb(30, 60, 90));
    drawGradientFrame(dest.get(), 0, 0, 40, 30, rgb(250, 250, 250), rgb(128, 128, 160),
                      rgb(10, 10, 40));
    // The blend starts two pixels in, which leaves a ring of plain background between it and the
    // one-pixel frame.
    fillRectBlend(dest.get(), 2, 2, 36, 26, colourFromValue(0x80800000));
    SurfacePtr picture = makeSurface(12, 8, 16);
    fillSurfacePattern(picture.get());
    // Painted over the pattern, this magenta block makes a hole through which the blended panel
    // must show.
    fillSurfaceRect(picture.get(), 3, 2, 5, 3, rgb(255, 0, 255));
    drawZoomed2x(picture.get(), dest.get(), 8, 7);
    SDL_Rect all = {0, 0, 40, 30};
    expectRegionMatchesGolden(dest.get(), all, "gfx/zoomed_panel_16bpp");
}

}  // namespace
