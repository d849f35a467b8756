// Tests of bitmap-font text: drawing, measuring, right-edge stop and centring.
#include "gfx/text.h"

#include <gtest/gtest.h>

#include <string>

#include "gfx/Vrek_Sprite.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/support/TestBank.h"
#include "tests/support/TestSurface.h"

namespace {

const uint32_t ink = 0xFFFFFF;

// Glyph widths that differ per character, so that a sum or a position shows a wrong glyph.
int varyingWidth(int code) {
    if (code == 'W') return 101;
    if (code == 'w') return 99;
    return 2 + code % 4;
}

class TextTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.ok()); }

    void loadFont(const std::vector<BankFrame>& frames) {
        ASSERT_TRUE(writeTestBank("font.spr", frames));
        ASSERT_TRUE(font.load("font.spr", format.format()));
        ASSERT_EQ(font.frameCount, frames.size());
    }
    // The rightmost inked column of row 0, or -1.
    int lastInkedColumn(SDL_Surface* s) {
        for (int x = s->w - 1; x >= 0; x--)
            if (rawPixel(s, x, 0) != 0) return x;
        return -1;
    }

    ScopedTempDir dir;
    TestFormat format{16};
    Vrek_Sprite font;
};

TEST_F(TextTest, EmptyStringDrawsNothingAndHasNoWidth) {
    loadFont(fontFrames(varyingWidth, 3, ink));
    SurfacePtr s = makeSurface(40, 4, 16);
    drawText(s.get(), &font, 0, 0, "");
    EXPECT_EQ(countPixelsNot(s.get(), 0), 0);
    EXPECT_EQ(textWidth(&font, ""), 0);
}

TEST_F(TextTest, WidthIsTheSumOfTheGlyphWidths) {
    loadFont(fontFrames(varyingWidth, 3, ink));
    EXPECT_EQ(textWidth(&font, "ABC"), varyingWidth('A') + varyingWidth('B') + varyingWidth('C'));
    EXPECT_EQ(textWidth(&font, " "), varyingWidth(' '));
    EXPECT_EQ(textWidth(&font, "~\x7F"), varyingWidth('~') + varyingWidth(127));
}

TEST_F(TextTest, PenEndsAtStartPlusWidth) {
    loadFont(fontFrames(varyingWidth, 3, ink));
    SurfacePtr s = makeSurface(100, 3, 16);
    const char* text = "Hello, 12!";
    drawText(s.get(), &font, 7, 0, text);
    int last = varyingWidth('!');
    // The last glyph's final column is its transparent spacing.
    EXPECT_EQ(lastInkedColumn(s.get()), 7 + textWidth(&font, text) - 2);
    EXPECT_NE(rawPixel(s.get(), 7 + textWidth(&font, text) - last, 0), 0u);
}

TEST_F(TextTest, CharactersWithoutAFrameAdvanceByNothingInBoth) {
    std::vector<BankFrame> frames = fontFrames(varyingWidth, 3, ink);
    frames.push_back(solidFrame(5, 3, 0xFF0000));  // frame 96: code 128
    frames.push_back(solidFrame(7, 3, 0xFF0000));  // frame 97: code 129
    loadFont(frames);
    int a = varyingWidth('A'), b = varyingWidth('B');
    EXPECT_EQ(textWidth(&font, "A\n\tB"), a + b);
    EXPECT_EQ(textWidth(&font,
                        "A\xC8"
                        "B"),
              a + b);  // code 200: no frame 168
    // Code 129 has a frame: it is not drawn, but the pen moves by its width.
    EXPECT_EQ(textWidth(&font,
                        "A\x81"
                        "B"),
              a + 7 + b);

    SurfacePtr s = makeSurface(60, 3, 16);
    drawText(s.get(), &font, 0, 0,
             "A\n\xC8"
             "B");
    EXPECT_EQ(lastInkedColumn(s.get()), a + b - 2);
    SurfacePtr t = makeSurface(60, 3, 16);
    drawText(t.get(), &font, 0, 0,
             "A\x81"
             "B");
    EXPECT_EQ(lastInkedColumn(t.get()), a + 7 + b - 2);
    EXPECT_EQ(rawPixel(t.get(), a + 1, 0), 0u);  // the frame of code 129 is not drawn
    EXPECT_EQ(countPixelsNot(t.get(), SDL_MapRGB(t->format, 255, 0, 0)), 60 * 3);  // no red
}

// A Latin-1 font: 224 frames, code k at frame k - 32. The letters of 160 to 255 are drawn; the
// control codes 128 to 159 only move the pen, whatever their frames hold.
TEST_F(TextTest, Latin1LettersAreDrawnAndControlCodesAreNot) {
    std::vector<BankFrame> frames = fontFrames(varyingWidth, 3, ink);
    for (int code = 128; code < 160; code++) frames.push_back(solidFrame(3, 3, 0xFF0000));
    for (int code = 160; code < 256; code++) frames.push_back(solidFrame(4, 3, 0x00FF00));
    loadFont(frames);
    const Uint32 red = SDL_MapRGB(format.format(), 255, 0, 0);
    const Uint32 green = SDL_MapRGB(format.format(), 0, 255, 0);
    const struct {
        const char* text;
        int width;
        int greenPixels;  // of the 4 x 3 green letters drawn
    } cases[] = {
        {"\xE4", 4, 12},          // a with diaeresis
        {"\xA0\xFF", 8, 24},     // no-break space and y with diaeresis: both frames are boxes
        {"\x80\x9F", 6, 0},      // two control codes: advance, nothing drawn
        {"\x85\xDF", 7, 12},     // the letter after a control code lands 3 pixels on
    };
    for (const auto& c : cases) {
        SurfacePtr s = makeSurface(40, 3, 16);
        drawText(s.get(), &font, 0, 0, c.text);
        EXPECT_EQ(textWidth(&font, c.text), c.width) << c.width;
        EXPECT_EQ(40 * 3 - countPixelsNot(s.get(), green), c.greenPixels) << c.width;
        EXPECT_EQ(countPixelsNot(s.get(), red), 40 * 3) << "a control code was drawn";
    }
    SurfacePtr s = makeSurface(40, 3, 16);
    drawText(s.get(), &font, 0, 0, "\x85\xDF");
    EXPECT_EQ(rawPixel(s.get(), 2, 0), 0u);
    EXPECT_EQ(rawPixel(s.get(), 3, 0), green);
    EXPECT_EQ(rawPixel(s.get(), 6, 2), green);
}

TEST_F(TextTest, StringStartingAtOrBeyondTheRightEdgeDrawsNothing) {
    // Glyphs that hang 3 pixels left of the pen would show if they were drawn.
    std::vector<BankFrame> frames = monospaceFontFrames(4, 2, ink);
    for (BankFrame& f : frames) f.hotX = 3;
    loadFont(frames);
    SurfacePtr s = makeSurface(10, 2, 16);
    drawText(s.get(), &font, 10, 0, "AAAA");
    drawText(s.get(), &font, 65, 0, "AAAA");
    EXPECT_EQ(countPixelsNot(s.get(), 0), 0);
}

TEST_F(TextTest, StopsAfterTheGlyphThatCrossesTheRightEdge) {
    std::vector<BankFrame> frames = monospaceFontFrames(4, 2, ink);
    for (BankFrame& f : frames) f.hotX = 3;
    loadFont(frames);
    SurfacePtr s = makeSurface(10, 2, 16);
    // Pens 3, 7 and 11: the third starts at the edge and is not drawn, though it would show
    // at column 8.
    drawText(s.get(), &font, 3, 0, "ABC");
    EXPECT_NE(rawPixel(s.get(), 6, 0), 0u);
    EXPECT_EQ(rawPixel(s.get(), 7, 0), 0u);
    EXPECT_EQ(rawPixel(s.get(), 8, 0), 0u);
    // A glyph whose pen lies left of the edge is drawn and clipped.
    SurfacePtr t = makeSurface(10, 2, 16);
    drawText(t.get(), &font, 12, 0, "A");
    drawText(t.get(), &font, 9, 0, "A");
    EXPECT_NE(rawPixel(t.get(), 6, 0), 0u);
    EXPECT_NE(rawPixel(t.get(), 8, 0), 0u);
    EXPECT_EQ(countPixelsNot(t.get(), 0), 6);
}

TEST_F(TextTest, CentringRoundsTowardsMinusInfinity) {
    loadFont(fontFrames(varyingWidth, 1, ink));
    // 101 pixels in a 100-pixel span start at -1: the spacing column lands on 99.
    SurfacePtr s = makeSurface(120, 1, 16);
    drawTextCentred(s.get(), &font, 0, 0, 100, "W");
    EXPECT_EQ(lastInkedColumn(s.get()), 98);
    EXPECT_EQ(countPixelsNot(s.get(), 0), 99);
    // 99 pixels there start at 0.
    SurfacePtr t = makeSurface(120, 1, 16);
    drawTextCentred(t.get(), &font, 0, 0, 100, "w");
    EXPECT_NE(rawPixel(t.get(), 0, 0), 0u);
    EXPECT_EQ(lastInkedColumn(t.get()), 97);
    // 101 + 2 pixels in 100: half of the 3 spare pixels left, rounded down, is -2.
    SurfacePtr u = makeSurface(120, 1, 16);
    drawTextCentred(u.get(), &font, 10, 0, 100, "W ");
    EXPECT_EQ(lastInkedColumn(u.get()), 10 - 2 + 99);
    // An even spare splits exactly.
    SurfacePtr v = makeSurface(120, 1, 16);
    drawTextCentred(v.get(), &font, 5, 0, 103, "w");
    EXPECT_EQ(lastInkedColumn(v.get()), 5 + 2 + 97);
}

TEST_F(TextTest, EmptyFontDrawsNothingAndMeasuresNothing) {
    Vrek_Sprite empty;
    SurfacePtr s = makeSurface(10, 10, 16);
    drawText(s.get(), &empty, 0, 0, "abc");
    drawTextCentred(s.get(), &empty, 0, 0, 10, "abc");
    EXPECT_EQ(countPixelsNot(s.get(), 0), 0);
    EXPECT_EQ(textWidth(&empty, "abc"), 0);
}

}  // namespace

namespace {

// Letters 10 pixels wide, the dot 3: "..." is 9 pixels.
TEST_F(TextTest, FittingCutsALongTextAtItsEndWithDots) {
    loadFont(fontFrames([](int code) { return code == '.' ? 3 : 10; }, 4, ink));
    struct Case {
        const char* text;
        int width;
        const char* fitted;
    } cases[] = {
        {"Abcdefgh", 80, "Abcdefgh"},   // fits exactly: unchanged
        {"Abcdefgh", 500, "Abcdefgh"},
        {"Abcdefgh", 79, "Abcdefg..."}, // 70 + 9
        {"Abcdefgh", 78, "Abcdef..."},
        {"Abcdefgh", 19, "A..."},
        {"Abcdefgh", 18, "..."},        // no letter fits beside the dots
        {"Abcdefgh", 8, ".."},
        {"Abcdefgh", 2, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fitText(&font, c.text, c.width), c.fitted) << c.text << " in " << c.width;
        EXPECT_LE(textWidth(&font, fitText(&font, c.text, c.width).c_str()), std::max(c.width, 0));
    }
    EXPECT_EQ(fitText(&font, nullptr, 50), "");
}

}  // namespace
