// Tests that every generated bank loads in the game's loader with the frames its role needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gfx/Vrek_Sprite.h"
#include "tests/support/TestSurface.h"
#include "tests/tools/DataDir.h"
#include "tools/SpriteBankReader.h"

namespace {

struct FrameSize {
    int width;
    int height;
};

// Loads a bank in the display format the game uses (16-bit 5-6-5).
class GeneratedBank : public ::testing::Test {
protected:
    bool load(const std::string& name) {
        return bank.load(dataPath(name).c_str(), format.format());
    }
    FrameSize size(unsigned i) const {
        return {bank.frames[i].surface->w, bank.frames[i].surface->h};
    }
    void expectAllFrames(unsigned count, int width, int height, const std::string& name) {
        ASSERT_TRUE(load(name)) << name;
        ASSERT_EQ(bank.frameCount, count) << name;
        for (unsigned i = 0; i < count; i++) {
            EXPECT_EQ(size(i).width, width) << name << " frame " << i;
            EXPECT_EQ(size(i).height, height) << name << " frame " << i;
        }
    }
    // Counts the frame's pixels that are not the colour key.
    int opaquePixels(unsigned i) {
        SDL_Surface* s = bank.frames[i].surface;
        Uint32 key = SDL_MapRGB(s->format, 255, 0, 255);
        int count = 0;
        for (int y = 0; y < s->h; y++)
            for (int x = 0; x < s->w; x++)
                count += reinterpret_cast<Uint16*>(static_cast<Uint8*>(s->pixels) +
                                                   y * s->pitch)[x] != key;
        return count;
    }

    TestFormat format{16};
    Vrek_Sprite bank;
};

TEST_F(GeneratedBank, BackgroundIsOneFullScreenPictureWithoutHoles) {
    expectAllFrames(1, 640, 480, "fond01.spr");
    EXPECT_EQ(opaquePixels(0), 640 * 480);
}

TEST_F(GeneratedBank, SelectorIconsHaveTheirChoices) {
    // Steering: absolute, relative. Devices: key set 1, key set 2, computer, joystick 1, 2.
    const struct {
        const char* name;
        unsigned frames;
    } banks[] = {
        {"ctrltype.spr", 2}, {"ctrlwho.spr", 4}, {"ctrlwho1J.spr", 5}, {"ctrlwho2J.spr", 6}};
    for (const auto& b : banks) {
        expectAllFrames(b.frames, 32, 16, b.name);
        for (unsigned i = 0; i < b.frames; i++)
            EXPECT_GT(opaquePixels(i), 40) << b.name << " " << i;
    }
}

TEST_F(GeneratedBank, DeviceIconsAgreeAcrossTheJoystickCounts) {
    // The bank for more joysticks only adds choices: the first ones look the same, and the
    // remote player of online play is always the last.
    std::vector<BankFrame> none, one, two;
    ASSERT_TRUE(readSpriteBank(dataPath("ctrlwho.spr"), &none, nullptr));
    ASSERT_TRUE(readSpriteBank(dataPath("ctrlwho1J.spr"), &one, nullptr));
    ASSERT_TRUE(readSpriteBank(dataPath("ctrlwho2J.spr"), &two, nullptr));
    ASSERT_EQ(two.size(), 6u);
    for (size_t i = 0; i + 1 < none.size(); i++) EXPECT_EQ(none[i].pixels, two[i].pixels) << i;
    for (size_t i = 0; i + 1 < one.size(); i++) EXPECT_EQ(one[i].pixels, two[i].pixels) << i;
    EXPECT_EQ(none.back().pixels, two.back().pixels);
    EXPECT_EQ(one.back().pixels, two.back().pixels);
    EXPECT_NE(two.back().pixels, two[2].pixels) << "not the computer's picture";
    for (size_t i = 0; i < two.size(); i++)
        for (size_t j = i + 1; j < two.size(); j++)
            EXPECT_NE(two[i].pixels, two[j].pixels) << i << " " << j;
}

TEST_F(GeneratedBank, EditorHasFourToolIcons) {
    expectAllFrames(4, 26, 26, "lvledit.spr");
    for (unsigned i = 0; i < 4; i++) EXPECT_GT(opaquePixels(i), 30) << i;
}

// Code k is frame k - 32 for every code from 32 to 255; the control codes 128 to 159 have empty
// frames, and the two spaces (32 and the no-break space 160) are the only blank glyphs.
TEST_F(GeneratedBank, FontsHaveAGlyphForEveryPrintableLatin1Code) {
    const struct {
        const char* name;
        int maxHeight;  // what the widgets drawing the font leave for it
    } fonts[] = {{"fntbigb.spr", 43}, {"fntmdlw.spr", 21}, {"fntltlw.spr", 11}};
    for (const auto& f : fonts) {
        ASSERT_TRUE(load(f.name)) << f.name;
        ASSERT_EQ(bank.frameCount, 224u) << f.name;
        int height = size(0).height;
        EXPECT_LE(height, f.maxHeight) << f.name;
        for (unsigned code = 32; code < 256; code++) {
            const unsigned i = code - 32;
            EXPECT_EQ(size(i).height, height) << f.name << " code " << code;
            EXPECT_EQ(bank.frames[i].hotX, 0);
            EXPECT_EQ(bank.frames[i].hotY, 0);
            if (code >= 128 && code < 160) {
                EXPECT_EQ(size(i).width, 0) << f.name << " control code " << code;
                continue;
            }
            EXPECT_GT(size(i).width, 1) << f.name << " code " << code;
            if (code == 32 || code == 160)
                EXPECT_EQ(opaquePixels(i), 0) << f.name << ": code " << code << " is blank";
            else
                EXPECT_GT(opaquePixels(i), 0) << f.name << " code " << code;
        }
        // An accented letter is its base letter with a mark: as wide, with more ink.
        const unsigned a = 'a' - 32, aUmlaut = 0xE4 - 32;
        EXPECT_EQ(size(aUmlaut).width, size(a).width) << f.name;
        EXPECT_GT(opaquePixels(aUmlaut), opaquePixels(a)) << f.name;
    }
}

// The first row of a glyph with a light (ink) pixel, the dark ring left out; the height if none.
int topInkRow(const BankFrame& glyph) {
    for (int y = 0; y < glyph.height; y++)
        for (int x = 0; x < glyph.width; x++) {
            const uint32_t p = glyph.pixels[static_cast<size_t>(y) * glyph.width + x];
            if (p != bankTransparent && ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) > 384)
                return y;
        }
    return glyph.height;
}

// An accented capital shows its accent above the letter in every font, the small one with its
// 11-pixel frames too, where the letter is squeezed to make room.
TEST(GeneratedFont, AccentedCapitalsKeepTheirAccents) {
    const struct {
        unsigned char accented, base;
    } letters[] = {{0xC4, 'A'}, {0xC0, 'A'}, {0xC5, 'A'}, {0xC9, 'E'}, {0xD1, 'N'},
                   {0xD6, 'O'}, {0xDC, 'U'}, {0xCD, 'I'}, {0xDA, 'U'}, {0xD3, 'O'}};
    for (const char* name : {"fntbigb.spr", "fntmdlw.spr", "fntltlw.spr"}) {
        std::vector<BankFrame> frames;
        ASSERT_TRUE(readSpriteBank(dataPath(name), &frames, nullptr)) << name;
        ASSERT_EQ(frames.size(), 224u) << name;
        for (const auto& l : letters)
            EXPECT_LT(topInkRow(frames[l.accented - 32]), topInkRow(frames[l.base - 32]))
                << name << " code " << int(l.accented);
    }
}

TEST_F(GeneratedBank, EightOrMoreSnakesOfTwentyCellFrames) {
    std::vector<std::string> snakes = dataFilesWithExtension("snk");
    ASSERT_GE(snakes.size(), 8u);
    for (const std::string& name : snakes) {
        expectAllFrames(20, 8, 8, name);
        for (unsigned i = 0; i < 20; i++) EXPECT_GT(opaquePixels(i), 12) << name << " " << i;
    }
}

// The average colour of a snake's straight piece, to tell the snakes apart.
void averageColour(const BankFrame& f, double* r, double* g, double* b) {
    int n = 0;
    *r = *g = *b = 0;
    for (uint32_t p : f.pixels) {
        if (p == bankTransparent) continue;
        *r += (p >> 16) & 0xFF;
        *g += (p >> 8) & 0xFF;
        *b += p & 0xFF;
        n++;
    }
    *r /= n;
    *g /= n;
    *b /= n;
}

TEST(GeneratedSnakes, EachSnakeHasItsOwnColour) {
    std::vector<std::string> snakes = dataFilesWithExtension("snk");
    std::vector<std::vector<double>> colours;
    for (const std::string& name : snakes) {
        std::vector<BankFrame> frames;
        ASSERT_TRUE(readSpriteBank(dataPath(name), &frames, nullptr)) << name;
        double r, g, b;
        averageColour(frames[0], &r, &g, &b);
        colours.push_back({r, g, b});
    }
    for (size_t i = 0; i < colours.size(); i++) {
        for (size_t j = i + 1; j < colours.size(); j++) {
            double d = 0;
            for (int k = 0; k < 3; k++)
                d += (colours[i][k] - colours[j][k]) * (colours[i][k] - colours[j][k]);
            EXPECT_GT(d, 40.0 * 40.0) << snakes[i] << " and " << snakes[j] << " look alike";
        }
    }
}

TEST(GeneratedSnakes, PiecesJoinAtTheEdgesTheyClaim) {
    // The straight piece of direction d, the turns and the tails must reach the edges of the
    // cell they connect through, and leave the others empty, or a moving snake shows gaps.
    // Edges: 0 right, 1 top, 2 left, 3 bottom.
    const std::vector<std::vector<int>> edgesOfFrame = {
        {0, 2}, {1, 3}, {0, 2}, {1, 3},  // straight
        {0, 3}, {1, 0}, {2, 1}, {3, 2},  // turns 4-7
        {0, 1}, {1, 2}, {2, 3}, {3, 0},  // turns 8-11
        {2},    {3},    {0},    {1},     // heads: the neck is behind the face
        {0},    {1},    {2},    {3}};    // tails: towards the segment ahead
    for (const std::string& name : dataFilesWithExtension("snk")) {
        std::vector<BankFrame> frames;
        ASSERT_TRUE(readSpriteBank(dataPath(name), &frames, nullptr));
        for (size_t f = 0; f < 20; f++) {
            const BankFrame& fr = frames[f];
            auto at = [&](int x, int y) { return fr.pixels[y * 8 + x] != bankTransparent; };
            // Opaque pixels in the middle four of each edge's line of pixels.
            int edgeInk[4] = {0, 0, 0, 0};
            for (int k = 2; k < 6; k++) {
                edgeInk[0] += at(7, k);
                edgeInk[1] += at(k, 0);
                edgeInk[2] += at(0, k);
                edgeInk[3] += at(k, 7);
            }
            for (int e = 0; e < 4; e++) {
                bool joins = std::count(edgesOfFrame[f].begin(), edgesOfFrame[f].end(), e) > 0;
                if (joins) {
                    EXPECT_EQ(edgeInk[e], 4) << name << " frame " << f << " edge " << e;
                }
                if (!joins && f < 12) {
                    EXPECT_EQ(edgeInk[e], 0) << name << " frame " << f << " edge " << e;
                }
            }
        }
    }
}

TEST_F(GeneratedBank, ThemesHaveThirteenFramesInTheirRoles) {
    std::vector<std::string> themes = dataFilesWithExtension("thm");
    ASSERT_GE(themes.size(), 3u);
    for (const std::string& name : themes) {
        ASSERT_TRUE(load(name)) << name;
        ASSERT_EQ(bank.frameCount, 13u) << name;
        // The floor tiles the arena in 8 x 8 steps, so its size is a multiple of 8.
        EXPECT_EQ(size(0).width % 8, 0) << name;
        EXPECT_EQ(size(0).height % 8, 0) << name;
        EXPECT_EQ(opaquePixels(0), size(0).width * size(0).height) << name << ": floor has holes";
        for (unsigned i = 1; i <= 10; i++) {
            EXPECT_EQ(size(i).width, 8) << name << " " << i;
            EXPECT_EQ(size(i).height, 8) << name << " " << i;
            EXPECT_EQ(bank.frames[i].hotX, 0);
            EXPECT_EQ(bank.frames[i].hotY, 0);
            EXPECT_GT(opaquePixels(i), 6) << name << " " << i;
        }
        for (unsigned i = 1; i <= 4; i++) EXPECT_EQ(opaquePixels(i), 64) << name << ": wall " << i;
        // The spawn markers surround the cell: larger than it, hot spot on its top-left corner,
        // and within the 3 x 3 square that the start of the snake redraws.
        for (unsigned i = 11; i <= 12; i++) {
            EXPECT_GT(size(i).width, 8) << name;
            EXPECT_LE(size(i).width, 24) << name;
            EXPECT_LE(size(i).height, 24) << name;
            EXPECT_LE(bank.frames[i].hotX, 8) << name;
            EXPECT_LE(bank.frames[i].hotY, 8) << name;
            EXPECT_LE(size(i).width - bank.frames[i].hotX, 16) << name;
            EXPECT_LE(size(i).height - bank.frames[i].hotY, 16) << name;
        }
    }
}

TEST(GeneratedThemes, BreakableWallsLookDifferentFromUnbreakableOnes) {
    for (const std::string& name : dataFilesWithExtension("thm")) {
        std::vector<BankFrame> f;
        ASSERT_TRUE(readSpriteBank(dataPath(name), &f, nullptr));
        double colours[5][3];
        for (int i = 1; i <= 4; i++)
            averageColour(f[i], &colours[i][0], &colours[i][1], &colours[i][2]);
        for (int hard = 1; hard <= 2; hard++) {
            for (int soft = 3; soft <= 4; soft++) {
                double d = 0;
                for (int k = 0; k < 3; k++)
                    d += (colours[hard][k] - colours[soft][k]) *
                         (colours[hard][k] - colours[soft][k]);
                EXPECT_GT(d, 30.0 * 30.0) << name << ": wall " << hard << " and " << soft;
            }
        }
        // The four shots are the same picture turned: right, up, left, down.
        for (int d = 0; d < 3; d++) {
            const BankFrame& a = f[7 + d];
            const BankFrame& b = f[8 + d];
            for (int y = 0; y < 8; y++)
                for (int x = 0; x < 8; x++)
                    EXPECT_EQ(b.pixels[(7 - x) * 8 + y], a.pixels[y * 8 + x]);
        }
    }
}

// The relative luminance of an sRGB colour, 0 for black to 1 for white.
double luminance(double r, double g, double b) {
    auto linear = [](double c) {
        c /= 255;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// Meal, bonus and the four shots read well on their own floor, also for players who tell few
// colours apart: a quarter of each item's pixels, an outline or a highlight being enough, reach
// a luminance contrast of 3 : 1 against the floor's mean colour.
TEST(GeneratedThemes, ItemsStandOutFromTheFloorByLuminance) {
    std::vector<std::string> themes = dataFilesWithExtension("thm");
    ASSERT_GE(themes.size(), 3u);
    for (const std::string& name : themes) {
        std::vector<BankFrame> f;
        ASSERT_TRUE(readSpriteBank(dataPath(name), &f, nullptr)) << name;
        ASSERT_EQ(f.size(), 13u) << name;
        double r, g, b;
        averageColour(f[0], &r, &g, &b);
        double floor = luminance(r, g, b);
        for (int i = 5; i <= 10; i++) {
            int pixels = 0, standing = 0;
            for (uint32_t p : f[i].pixels) {
                if (p == bankTransparent) continue;
                pixels++;
                double l = luminance((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
                standing += contrast(l, floor) >= 3;
            }
            EXPECT_GE(4 * standing, pixels) << name << " frame " << i << ": " << standing << " of "
                                            << pixels << " pixels stand out";
        }
    }
}

}  // namespace
