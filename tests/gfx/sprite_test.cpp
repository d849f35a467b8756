// Tests of sprite bank loading, decoding at every depth, hot spots, transparency and damage.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "gfx/Vrek_Sprite.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/support/TestBank.h"
#include "tests/support/TestSurface.h"

namespace {

const uint32_t T = bankTransparent;

// A frame record from raw row word lists; S is the record's own length unless given.
std::vector<int32_t> frameRecord(int width, const std::vector<std::vector<int32_t>>& rows,
                                 int hotX = 0, int hotY = 0, int extra = 0, int size = -1) {
    // The length counts six header words (24 bytes), one count word for each row and the row words
    // themselves. A frame of one row {1, 0x123456} gives 24 + 4 + 8 = 36.
    size_t words = 0;
    for (const auto& row : rows) words += row.size();
    int32_t length = static_cast<int32_t>(24 + 4 * rows.size() + 4 * words);
    std::vector<int32_t> record = {
        size < 0 ? length : size, width, static_cast<int32_t>(rows.size()), extra, hotX, hotY};
    // Each row goes out as its word count followed by its words, so {1, 0x123456} is stored as 2,
    // 1, 0x123456. Within the words, a positive n is followed by n colours and a negative n skips
    // that many pixels.
    for (const auto& row : rows) {
        record.push_back(static_cast<int32_t>(row.size()));
        record.insert(record.end(), row.begin(), row.end());
    }
    return record;
}

// Puts the frame count in front of the records. A negative count means "use the real number of
// records", so a bank whose file holds a negative count has to be built another way, as damaged()
// does.
std::vector<int32_t> bankWords(const std::vector<std::vector<int32_t>>& records,
                               int32_t count = -1) {
    std::vector<int32_t> words = {count < 0 ? static_cast<int32_t>(records.size()) : count};
    for (const auto& record : records) words.insert(words.end(), record.begin(), record.end());
    return words;
}

// Each test writes a bank file, loads it into the one bank member and looks at the decoded frames
// or at what they draw. The format member outlives the load because tests compare masks and
// palette with it and load further files with it.
class SpriteTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test writes its bank without
    // the directory.
    void SetUp() override { ASSERT_TRUE(dir.ok()); }

    // Writes the words exactly as given, which lets a test store damaged banks. False means that
    // either the write or the load failed; a bank cut short by damage still gives true, so callers
    // must check frameCount as well.
    bool loadWords(const std::vector<int32_t>& words, int bpp = 16) {
        format.reset(new TestFormat(bpp));
        if (!writeBinaryFile("bank.spr", bankBytes(words))) return false;
        return bank.load("bank.spr", format->format());
    }
    // Takes pictures instead of words and leaves the run encoding to writeTestBank, for tests
    // where the encoding does not matter.
    bool loadFrames(const std::vector<BankFrame>& frames, int bpp = 16) {
        format.reset(new TestFormat(bpp));
        if (!writeTestBank("bank.spr", frames)) return false;
        return bank.load("bank.spr", format->format());
    }
    // There is no range check: assert the frame count before using this.
    SDL_Surface* frame(unsigned i) { return bank.frames[i].surface; }

    ScopedTempDir dir;
    std::unique_ptr<TestFormat> format;
    Vrek_Sprite bank;
};

TEST_F(SpriteTest, NewBankIsEmptyAndDrawsNothing) {
    SurfacePtr screen = makeSurface(8, 8, 16);
    EXPECT_EQ(bank.frames, nullptr);
    EXPECT_EQ(bank.frameCount, 0u);
    EXPECT_FALSE(bank.drawFrame(screen.get(), 0, 0, 0));
}

// A file that cannot be opened makes load return false and leaves the earlier frames in place. A
// damaged file differs: load returns true and the bank holds the frames before the damage.
TEST_F(SpriteTest, MissingFileFailsAndKeepsTheFrames) {
    ASSERT_TRUE(loadFrames({solidFrame(2, 2, 0xFF0000)}));
    EXPECT_FALSE(bank.load("no-such-bank.spr", format->format()));
    ASSERT_EQ(bank.frameCount, 1u);
    EXPECT_EQ(frame(0)->w, 2);
}

TEST_F(SpriteTest, HeaderFieldsAreKeptAsLow16Bits) {
    // The arguments are hotX, hotY and extra. 0x10003 keeps 0x0003 = 3, -7 survives because the
    // low 16 bits are read as signed, and 0x7FFF0042 keeps 0x42.
    ASSERT_TRUE(loadWords(bankWords({frameRecord(1, {{1, 0x123456}}, 0x10003, -7, 0x7FFF0042)})));
    ASSERT_EQ(bank.frameCount, 1u);
    EXPECT_EQ(bank.frames[0].hotX, 3);
    EXPECT_EQ(bank.frames[0].hotY, -7);
    EXPECT_EQ(bank.frames[0].extra, 0x42);
    EXPECT_EQ(frame(0)->w, 1);
    EXPECT_EQ(frame(0)->h, 1);
}

// Decoding and the colour key at every depth the game can get.
class SpriteDepthTest : public SpriteTest, public ::testing::WithParamInterface<int> {};

TEST_P(SpriteDepthTest, DecodesIntoTheDisplayFormat) {
    int bpp = GetParam();
    // The channels use only the levels 0, 51, 102, 153, 204 and 255 (0x33 is 51, 0xCC is 204),
    // which the 8-bit test palette holds exactly, so one picture serves every depth.
    BankFrame picture = frameFromRows({{0xFF0000, 0x00FF00, 0x0000FF, T},
                                       {T, T, 0xFFFFFF, 0x336699},
                                       {0x000000, 0xCC9933, T, 0x999999}});
    ASSERT_TRUE(loadFrames({picture, solidFrame(1, 1, 0x00FFFF)}, bpp));
    ASSERT_EQ(bank.frameCount, 2u);
    SDL_Surface* s = frame(0);
    SDL_PixelFormat* display = format->format();
    EXPECT_EQ(s->format->BitsPerPixel, bpp);
    EXPECT_EQ(s->format->Rmask, display->Rmask);
    EXPECT_EQ(s->format->Gmask, display->Gmask);
    EXPECT_EQ(s->format->Bmask, display->Bmask);
    ASSERT_TRUE(s->flags & SDL_SRCCOLORKEY);
    EXPECT_EQ(s->format->colorkey, SDL_MapRGB(display, 255, 0, 255));
    for (int y = 0; y < 3; y++) {
        for (int x = 0; x < 4; x++) {
            // Transparent pixels are compared too: the decoded frame must hold the colour of T
            // there, not leftover memory.
            uint32_t c = picture.pixels[y * 4 + x];
            EXPECT_TRUE(pixelIs(s, x, y, c >> 16, (c >> 8) & 0xFF, c & 0xFF));
        }
    }
    EXPECT_TRUE(pixelIs(frame(1), 0, 0, 0, 255, 255));
}

TEST_P(SpriteDepthTest, DrawFrameLeavesTransparentPixelsAlone) {
    int bpp = GetParam();
    // The two colours sit on one diagonal and the holes on the other. Drawn at 1, 1 with no hot
    // spot, the frame covers 1..2 in both directions, so both holes fall on white screen pixels.
    ASSERT_TRUE(loadFrames({frameFromRows({{0xFF0000, T}, {T, 0x0000FF}})}, bpp));
    SurfacePtr screen = makeSurface(4, 4, bpp);
    fillSurface(screen.get(), rgb(255, 255, 255));
    ASSERT_TRUE(bank.drawFrame(screen.get(), 1, 1, 0));
    EXPECT_TRUE(pixelIs(screen.get(), 1, 1, 255, 0, 0));
    EXPECT_TRUE(pixelIs(screen.get(), 2, 1, 255, 255, 255));
    EXPECT_TRUE(pixelIs(screen.get(), 1, 2, 255, 255, 255));
    EXPECT_TRUE(pixelIs(screen.get(), 2, 2, 0, 0, 255));
    // The raw value of white depends on the depth, so it is mapped through the screen's own
    // format. Two changed pixels in all means that nothing landed outside the frame either.
    EXPECT_EQ(countPixelsNot(screen.get(), SDL_MapRGB(screen->format, 255, 255, 255)), 2);
}

INSTANTIATE_TEST_SUITE_P(Depths, SpriteDepthTest, ::testing::Values(8, 16, 24, 32));

TEST_F(SpriteTest, EightBitFramesUseTheDisplayPaletteIndices) {
    ASSERT_TRUE(loadFrames({frameFromRows({{0xFF0000, 0x336699, T}})}, 8));
    SDL_Surface* s = frame(0);
    // The test palette is the 6 x 6 x 6 cube: index 36r + 6g + b on the levels 0, 51, ... 255.
    EXPECT_EQ(rawPixel(s, 0, 0), 180u);
    // 0x336699 has the levels 51, 102 and 153, which are steps 1, 2 and 3 of the cube: 36 + 12 + 3
    // = 51.
    EXPECT_EQ(rawPixel(s, 1, 0), 36u * 1 + 6 * 2 + 3);
    // The transparent pixel holds the index of magenta, 36 * 5 + 6 * 0 + 5 = 185.
    EXPECT_EQ(rawPixel(s, 2, 0), 185u);
    SDL_Palette* own = s->format->palette;
    SDL_Palette* display = format->format()->palette;
    ASSERT_NE(own, nullptr);
    // An index means the same colour on the frame and on the display only while both palettes
    // agree, so all 256 entries are compared.
    for (int i = 0; i < 256; i++) {
        EXPECT_EQ(own->colors[i].r, display->colors[i].r) << i;
        EXPECT_EQ(own->colors[i].g, display->colors[i].g) << i;
        EXPECT_EQ(own->colors[i].b, display->colors[i].b) << i;
    }
}

// Literal colours that a 5-6-5 display maps onto the magenta key vanish like magenta itself.
struct NearMagenta {
    uint32_t colour;
    // Whether a draw must leave the screen untouched for this colour.
    bool transparent;
};

class SpriteMagentaTest : public SpriteTest, public ::testing::WithParamInterface<NearMagenta> {};

// A 5-6-5 pixel keeps the top 5, 6 and 5 bits of the channels, so magenta is 31, 0, 31. 0xF803F8
// also gives 0xF8 >> 3 = 31, 0x03 >> 2 = 0 and 31, and vanishes. 0xFF04FF gives green 0x04 >> 2 =
// 1 and stays visible.
TEST_P(SpriteMagentaTest, SixteenBitKeyCoversEverythingMappedLikeMagenta) {
    NearMagenta c = GetParam();
    ASSERT_TRUE(loadWords(bankWords({frameRecord(1, {{1, static_cast<int32_t>(c.colour)}})})));
    SurfacePtr screen = makeSurface(1, 1, 16);
    fillSurface(screen.get(), rgb(0, 0, 0));
    // The draw succeeds even when the frame's one pixel is transparent; only the screen shows the
    // difference.
    ASSERT_TRUE(bank.drawFrame(screen.get(), 0, 0, 0));
    // The screen was filled with black, raw value 0, and none of the visible colours maps to 0, so
    // 0 means that nothing was drawn.
    EXPECT_EQ(rawPixel(screen.get(), 0, 0) == 0, c.transparent) << std::hex << c.colour;
}

INSTANTIATE_TEST_SUITE_P(
    Colours, SpriteMagentaTest,
    ::testing::Values(NearMagenta{0xFF00FF, true}, NearMagenta{0xF803F8, true},
                      NearMagenta{0xFC02FA, true}, NearMagenta{0xF700FF, false},
                      NearMagenta{0xFF04FF, false}, NearMagenta{0xFF00F7, false},
                      // Bits 24-31 are no part of the colour.
                      NearMagenta{0x12FF00FF, true}, NearMagenta{0xFF00FF00, false}),
    [](const ::testing::TestParamInfo<NearMagenta>& info) {
        // Six letters, eight hex digits and the terminator take 15 of the 16 bytes. The fixed
        // width keeps 0xFF00FF, written 00FF00FF, apart from 0xFF00FF00.
        char name[16];
        std::snprintf(name, sizeof name, "colour%08X", info.param.colour);
        return std::string(name);
    });

// Loaded at 32 bits, where a pixel has room for the high byte and a decoder that copied the whole
// word would show it.
TEST_F(SpriteTest, ColourWordHighByteIsIgnored) {
    ASSERT_TRUE(loadWords(bankWords({frameRecord(2, {{2, static_cast<int32_t>(0xAB00FF00),
                                                      static_cast<int32_t>(0xFF123456)}})}),
                          32));
    EXPECT_EQ(rawPixel(frame(0), 0, 0), 0x00FF00u);
    EXPECT_EQ(rawPixel(frame(0), 1, 0), 0x123456u);
}

TEST_F(SpriteTest, RunsCrossingTheWidthStopTheRowAndExtraWordsAreSkipped) {
    // Row 0: a literal run of 5 in a 3-wide frame; row 1: a skip then a run crossing the edge,
    // followed by words that decoding never reaches; row 2: runs of length 0 change nothing.
    ASSERT_TRUE(
        loadWords(bankWords({frameRecord(3, {{5, 0x110000, 0x220000, 0x330000, 0x440000, 0x550000},
                                             {-2, 3, 0x0000AA, 0x0000BB, 0x0000CC, 7, -9},
                                             {0, 2, 0x00AA00, 0x00BB00, 0, -1, 0}}),
                             frameRecord(1, {{1, 0x778899}})}),
                  32));
    ASSERT_EQ(bank.frameCount, 2u);
    SDL_Surface* s = frame(0);
    EXPECT_EQ(rawPixel(s, 0, 0), 0x110000u);
    EXPECT_EQ(rawPixel(s, 1, 0), 0x220000u);
    EXPECT_EQ(rawPixel(s, 2, 0), 0x330000u);
    EXPECT_EQ(rawPixel(s, 0, 1), 0xFF00FFu);
    EXPECT_EQ(rawPixel(s, 1, 1), 0xFF00FFu);
    // The skip of 2 leaves one column, so only the first colour of the run of 3 lands, at x = 2.
    // The two skipped pixels before it hold the magenta key.
    EXPECT_EQ(rawPixel(s, 2, 1), 0x0000AAu);
    EXPECT_EQ(rawPixel(s, 0, 2), 0x00AA00u);
    EXPECT_EQ(rawPixel(s, 1, 2), 0x00BB00u);
    // Two literals fill x = 0 and 1, and the -1 fills x = 2 with the key. The zero-length runs
    // around them neither move x nor end the row.
    EXPECT_EQ(rawPixel(s, 2, 2), 0xFF00FFu);
    // The next frame starts where the record says, not where decoding stopped.
    EXPECT_EQ(rawPixel(frame(1), 0, 0), 0x778899u);
}

TEST_F(SpriteTest, HotSpotPixelLandsOnTheDrawPosition) {
    // With the hot spot at 3, 5 and a draw at 10, 10, the top-left corner lands at 10 - 3, 10 - 5
    // = 7, 5 and the bottom-right one at 7 + 5, 5 + 7 = 12, 12.
    BankFrame picture = solidFrame(6, 8, 0x00FF00, 3, 5);
    picture.pixels[5 * 6 + 3] = 0xFF0000;  // the hot spot pixel itself
    ASSERT_TRUE(loadFrames({picture}));
    SurfacePtr screen = makeSurface(32, 32, 16);
    ASSERT_TRUE(bank.drawFrame(screen.get(), 10, 10, 0));
    EXPECT_TRUE(pixelIs(screen.get(), 10, 10, 255, 0, 0));
    EXPECT_TRUE(pixelIs(screen.get(), 7, 5, 0, 255, 0));    // top-left corner
    EXPECT_TRUE(pixelIs(screen.get(), 12, 12, 0, 255, 0));  // bottom-right corner
    // The last four checks look one pixel beyond the left, top, right and bottom edges, so a frame
    // drawn too large or shifted by one is caught.
    EXPECT_TRUE(pixelIs(screen.get(), 6, 5, 0, 0, 0));
    EXPECT_TRUE(pixelIs(screen.get(), 7, 4, 0, 0, 0));
    EXPECT_TRUE(pixelIs(screen.get(), 13, 12, 0, 0, 0));
    EXPECT_TRUE(pixelIs(screen.get(), 12, 13, 0, 0, 0));
}

TEST_F(SpriteTest, DrawPositionIsTruncatedToSixteenBits) {
    ASSERT_TRUE(loadFrames({solidFrame(1, 1, 0xFFFFFF, 3, 0)}));
    SurfacePtr screen = makeSurface(16, 4, 16);
    // 65536 + 10 keeps 10 in its low 16 bits and 65536 + 2 keeps 2. With the hot spot at 3, 0 the
    // pixel lands at 7, 2.
    ASSERT_TRUE(bank.drawFrame(screen.get(), 65536 + 10, 65536 + 2, 0));
    EXPECT_TRUE(pixelIs(screen.get(), 7, 2, 255, 255, 255));
    EXPECT_EQ(countPixelsNot(screen.get(), 0), 1);
}

TEST_F(SpriteTest, FrameIndexAtOrBeyondCountDrawsNothing) {
    ASSERT_TRUE(loadFrames({solidFrame(2, 2, 0xFFFFFF), solidFrame(2, 2, 0xFFFFFF)}));
    SurfacePtr screen = makeSurface(4, 4, 16);
    // 2 is the first index past the end, and 0xFFFFFFFF would pass a check that took the index as
    // signed.
    for (unsigned index : {2u, 3u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(bank.drawFrame(screen.get(), 0, 0, index));
        EXPECT_FALSE(bank.drawFramePart(screen.get(), 0, 0, 1, 1, index));
        EXPECT_FALSE(bank.drawFrameAlpha(screen.get(), 0, 0, index, 255));
    }
    EXPECT_EQ(countPixelsNot(screen.get(), 0), 0);
    // The last valid index still draws, so the refusals above come from the index alone.
    EXPECT_TRUE(bank.drawFrame(screen.get(), 0, 0, 1));
}

TEST_F(SpriteTest, DrawFramePartBlitsTheTopLeftPart) {
    BankFrame picture = solidFrame(4, 4, 0x0000FF, 1, 1);
    ASSERT_TRUE(loadFrames({picture}));
    SurfacePtr screen = makeSurface(8, 8, 16);
    // The hot spot still counts for a part: 3 - 1 = 2 in both directions, so 2 x 1 pixels cover 2,
    // 2 and 3, 2.
    ASSERT_TRUE(bank.drawFramePart(screen.get(), 3, 3, 2, 1, 0));
    EXPECT_TRUE(pixelIs(screen.get(), 2, 2, 0, 0, 255));
    EXPECT_TRUE(pixelIs(screen.get(), 3, 2, 0, 0, 255));
    EXPECT_EQ(countPixelsNot(screen.get(), 0), 2);
}

TEST_F(SpriteTest, AlphaDrawBlendsAndPlainDrawIsOpaqueAgain) {
    BankFrame picture = frameFromRows({{0xFFFFFF, T}});
    ASSERT_TRUE(loadFrames({picture}, 32));
    SurfacePtr screen = makeSurface(2, 1, 32);
    ASSERT_TRUE(bank.drawFrameAlpha(screen.get(), 0, 0, 0, 0x180));  // low 8 bits: 128
    SDL_Color blended = pixelColour(screen.get(), 0, 0);
    // White at alpha 128 over black comes to about half of 255; the tolerance of 2 leaves room for
    // rounding in the blend.
    EXPECT_NEAR(blended.r, 128, 2);
    EXPECT_NEAR(blended.g, 128, 2);
    EXPECT_EQ(rawPixel(screen.get(), 1, 0), 0u);  // the colour key still holds
    fillSurface(screen.get(), rgb(0, 0, 0));
    // Alpha 0 is still a successful draw but leaves the screen black. It also sets up the next
    // check: if this alpha stayed in force, the plain draw would show nothing.
    ASSERT_TRUE(bank.drawFrameAlpha(screen.get(), 0, 0, 0, 0));
    EXPECT_EQ(rawPixel(screen.get(), 0, 0), 0u);
    ASSERT_TRUE(bank.drawFrame(screen.get(), 0, 0, 0));
    EXPECT_TRUE(pixelIs(screen.get(), 0, 0, 255, 255, 255));
}

TEST_F(SpriteTest, LoadingAgainReplacesTheFrames) {
    ASSERT_TRUE(loadFrames({solidFrame(2, 2, 0xFF0000), solidFrame(3, 3, 0xFF0000)}));
    ASSERT_TRUE(writeTestBank("other.spr", {solidFrame(5, 1, 0x00FF00)}));
    // The second bank has fewer frames than the first, so a load that appended, or kept the old
    // count, would fail the check below.
    ASSERT_TRUE(bank.load("other.spr", format->format()));
    ASSERT_EQ(bank.frameCount, 1u);
    EXPECT_EQ(frame(0)->w, 5);
    EXPECT_TRUE(pixelIs(frame(0), 4, 0, 0, 255, 0));
}

// Damaged files: loading stops at the damage and keeps the frames before it.
struct DamagedBank {
    const char* name;
    std::vector<int32_t> words;  // the bank after one good 2 x 1 frame (count word first)
    // If this is above 0, the words must begin with goodFrame() after the count, because the test
    // checks that frame's two pixels.
    uint32_t framesKept;
};

// One row of three words makes this record 24 + 4 + 12 = 40 bytes long.
std::vector<int32_t> goodFrame() { return frameRecord(2, {{2, 0x102030, 0x405060}}); }

// Writes the count just as given, negative values included, then the good frame and then the words
// under test. With nothing after it, any count above 1 promises frames that the file does not
// hold.
std::vector<int32_t> damaged(int32_t count, const std::vector<int32_t>& after) {
    std::vector<int32_t> words = {count};
    std::vector<int32_t> good = goodFrame();
    words.insert(words.end(), good.begin(), good.end());
    words.insert(words.end(), after.begin(), after.end());
    return words;
}

// Gives only the six header words, with extra and hot spot 0. The size and height need not agree
// with the row data a case appends with plus().
std::vector<int32_t> header(int32_t size, int32_t w, int32_t h) { return {size, w, h, 0, 0, 0}; }

std::vector<int32_t> plus(std::vector<int32_t> a, const std::vector<int32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class SpriteDamageTest : public SpriteTest, public ::testing::WithParamInterface<DamagedBank> {};

TEST_P(SpriteDamageTest, KeepsTheFramesBeforeTheDamage) {
    const DamagedBank& c = GetParam();
    // Damage does not make the load fail. Depth 32 lets the pixel checks below compare raw values
    // with the colour words directly.
    ASSERT_TRUE(loadWords(c.words, 32)) << c.name;
    ASSERT_EQ(bank.frameCount, c.framesKept) << c.name;
    if (c.framesKept > 0) {
        EXPECT_EQ(rawPixel(frame(0), 0, 0), 0x102030u) << c.name;
        EXPECT_EQ(rawPixel(frame(0), 1, 0), 0x405060u) << c.name;
    }
    SurfacePtr screen = makeSurface(4, 4, 32);
    // Every kept frame must draw successfully, including the one with no rows, and the index just
    // past them must be refused.
    for (uint32_t i = 0; i < bank.frameCount; i++)
        EXPECT_TRUE(bank.drawFrame(screen.get(), 0, 0, i));
    EXPECT_FALSE(bank.drawFrame(screen.get(), 0, 0, bank.frameCount));
}

// Neighbouring cases mark the limits. With one row of two words, a size value of 17 is refused and
// 20 accepted. Row words {3, 5} at width 3 promise three colours but hold one, so the frame is
// dropped; {9, 5} at width 1 needs only the first colour and loads. INT_MIN is special because its
// positive counterpart does not fit in 32 bits, yet it must act as a skip. The refused area is
// 8192 * 1024 = 8388608 pixels.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteDamageTest,
    ::testing::Values(
        DamagedBank{"empty file", {}, 0}, DamagedBank{"count only", {5}, 0},
        DamagedBank{"count promises more frames", damaged(3, {}), 1},
        DamagedBank{"absurd count", damaged(-1, {}), 1},
        DamagedBank{"absurd count, no frames", {0x7FFFFFFF}, 0},
        DamagedBank{"header cut short", damaged(2, {40, 2, 1}), 1},
        DamagedBank{"negative width", damaged(2, plus(header(40, -2, 1), {1, -1})), 1},
        DamagedBank{"negative height", damaged(2, header(40, 2, -1)), 1},
        DamagedBank{"negative size value", damaged(2, plus(header(-40, 1, 1), {1, -1})), 1},
        DamagedBank{"size value too small for the row table",
                    damaged(2, plus(header(15, 1, 1), {1, -1})), 1},
        DamagedBank{"size value too small for the words",
                    damaged(2, plus(header(17, 1, 1), {2, 1, 5})), 1},
        DamagedBank{"size value just large enough", damaged(2, plus(header(20, 1, 1), {2, 1, 5})),
                    2},
        DamagedBank{"row count beyond the file", damaged(2, plus(header(400, 1, 1), {50, 1, 5})),
                    1},
        DamagedBank{"negative row count", damaged(2, plus(header(400, 1, 1), {-1, 1, 5})), 1},
        DamagedBank{"rows missing", damaged(2, plus(header(400, 1, 3), {1, -1})), 1},
        DamagedBank{"absurd height", damaged(2, plus(header(400, 1, 0x40000000), {1, -1})), 1},
        DamagedBank{"absurd width", damaged(2, plus(header(400, 0x40000000, 1), {1, INT_MIN})), 1},
        DamagedBank{"area too large", damaged(2, plus(header(400, 8192, 1024), {1, -8192})), 1},
        DamagedBank{"row words end before the width", damaged(2, plus(header(400, 3, 1), {1, -2})),
                    1},
        DamagedBank{"empty row", damaged(2, plus(header(400, 3, 1), {0})), 1},
        DamagedBank{"literal run longer than the row",
                    damaged(2, plus(header(400, 3, 1), {2, 3, 5})), 1},
        DamagedBank{"literal run past the edge needs no words",
                    damaged(2, plus(header(400, 1, 1), {2, 9, 5})), 2},
        DamagedBank{"skip of INT_MIN is a long transparent run",
                    damaged(2, plus(header(400, 4, 1), {1, INT_MIN})), 2},
        DamagedBank{"frame of no rows", damaged(2, header(12, 5, 0)), 2},
        DamagedBank{"trailing bytes are ignored", damaged(1, {1, 2, 3}), 1}),
    [](const ::testing::TestParamInfo<DamagedBank>& info) {
        // Test names may not hold spaces or punctuation, so each such character becomes an
        // underscore: "count only" turns into count_only. Case names must stay distinct after this
        // replacement.
        std::string name;
        for (const char* p = info.param.name; *p; p++)
            name += (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
        return name;
    });

TEST_F(SpriteTest, DamagedFileIsReportedOnStandardError) {
    ::testing::internal::CaptureStderr();
    // The count promises four frames and the file ends after one, hence "1 of 4 frames" in the
    // report.
    ASSERT_TRUE(loadWords(damaged(4, {})));
    std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("bank.spr"), std::string::npos) << report;
    EXPECT_NE(report.find("1 of 4 frames"), std::string::npos) << report;
    ::testing::internal::CaptureStderr();
    // The same frame with a truthful count must load silently. The capture is started anew because
    // fetching the text ended the first one.
    ASSERT_TRUE(loadWords(damaged(1, {})));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(SpriteTest, ZeroSizedFramesLoadAndDrawNothing) {
    // The first frame has width 0 and two rows, one without words and one with a skip of 4; an
    // empty row is damage only when there are pixels to fill. The second frame is 3 wide with no
    // rows.
    ASSERT_TRUE(loadWords(bankWords({frameRecord(0, {{}, {-4}}), frameRecord(3, {})})));
    ASSERT_EQ(bank.frameCount, 2u);
    EXPECT_EQ(frame(0)->w, 0);
    EXPECT_EQ(frame(0)->h, 2);
    EXPECT_EQ(frame(1)->w, 3);
    EXPECT_EQ(frame(1)->h, 0);
    SurfacePtr screen = makeSurface(4, 4, 16);
    // The return values are left unchecked here; what counts is that the screen stays untouched.
    bank.drawFrame(screen.get(), 1, 1, 0);
    bank.drawFrame(screen.get(), 1, 1, 1);
    EXPECT_EQ(countPixelsNot(screen.get(), 0), 0);
}

}  // namespace
