// End-to-end test of a translated screen: the options screen in German, its accented letters
// drawn from the shipped font as the player sees them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/Screens.h"
#include "tests/e2e/XvfbServer.h"
#include "tools/SpriteBankReader.h"

namespace {

// The options screen's second label, the length of a new snake, starts at (30, 85).
constexpr int labelX = 30;
constexpr int labelY = 85;

// Whether the glyph of code stands at (x, y) of the shot: every inked pixel of its frame shows
// in its colour. Counts the inked pixels through `inked`.
bool glyphShown(const Screenshot& shot, int depth, const BankFrame& glyph, int x, int y,
                int* inked) {
    *inked = 0;
    bool shown = true;
    for (int row = 0; row < glyph.height; row++)
        for (int col = 0; col < glyph.width; col++) {
            const uint32_t colour = glyph.pixels[static_cast<size_t>(row) * glyph.width + col];
            if (colour == bankTransparent) continue;
            ++*inked;
            const Rgb expected = {int(colour >> 16), int((colour >> 8) & 0xFF), int(colour & 0xFF)};
            shown = shown && sameAtDepth(shot.at(x + col, y + row), expected, depth);
        }
    return shown;
}

TEST(LanguageTest, GermanOptionsScreenShowsLaengeWithItsUmlaut) {
    std::vector<BankFrame> font;
    std::string error;
    ASSERT_TRUE(readSpriteBank(std::string(TAVRIN_DATA_DIR) + "/fntmdlw.spr", &font, &error))
        << error;
    ASSERT_EQ(font.size(), 224u);
    XvfbServer x;
    ASSERT_TRUE(x.start(24));
    GameDirectory dir;
    GameProcess game;
    ASSERT_TRUE(game.start(dir.path(), x.display(), {"-n", "-l3"}));
    ASSERT_TRUE(game.waitForWindow()) << game.errors();
    ASSERT_TRUE(waitForMainMenu(game)) << game.errors();
    game.moveTo(5, 5);
    game.click(mainMenu::options.x, mainMenu::options.y);
    ASSERT_TRUE(waitForOptionsScreen(game));
    game.moveTo(5, 5);
    const Screenshot shot = game.screenshot();

    // "L\xE4nge" glyph by glyph, each where the widths before it put it.
    const unsigned char word[] = {'L', 0xE4, 'n', 'g', 'e'};
    int pen = labelX;
    for (unsigned char code : word) {
        const BankFrame& glyph = font[code - 32];
        int inked = 0;
        EXPECT_TRUE(glyphShown(shot, x.windowDepth(), glyph, pen, labelY, &inked))
            << "code " << int(code) << " at " << pen;
        EXPECT_GT(inked, 10) << "code " << int(code);
        pen += glyph.width;
    }
    // The umlaut itself: the ink of the a with diaeresis that a plain a lacks.
    const BankFrame& umlaut = font[0xE4 - 32];
    const BankFrame& plain = font['a' - 32];
    ASSERT_EQ(umlaut.width, plain.width);
    const int at = labelX + font['L' - 32].width;
    int dots = 0;
    for (size_t i = 0; i < umlaut.pixels.size(); i++) {
        if (umlaut.pixels[i] == bankTransparent || plain.pixels[i] != bankTransparent) continue;
        const int col = static_cast<int>(i) % umlaut.width,
                  row = static_cast<int>(i) / umlaut.width;
        const uint32_t c = umlaut.pixels[i];
        dots += sameAtDepth(shot.at(at + col, labelY + row),
                            {int(c >> 16), int((c >> 8) & 0xFF), int(c & 0xFF)}, x.windowDepth());
    }
    EXPECT_GE(dots, 4) << "the two dots over the a";
    game.closeWindow();
    EXPECT_EQ(game.waitForExit(), 0) << game.errors();
}

// In German the default names are "Spieler N", and a name typed with an umlaut key is kept and
// saved as its Latin-1 bytes.
TEST(LanguageTest, GermanPlayerNamesAndAnUmlautTypedIntoOne) {
    XvfbServer x;
    ASSERT_TRUE(x.start(24));
    GameDirectory dir;
    GameProcess game;
    ASSERT_TRUE(game.start(dir.path(), x.display(), {"-n", "-l3"}));
    ASSERT_TRUE(game.waitForWindow()) << game.errors();
    ASSERT_TRUE(waitForMainMenu(game)) << game.errors();
    game.click(mainMenu::game.x, mainMenu::game.y);
    ASSERT_TRUE(waitForSetupScreen(game));
    game.click(150, 173);
    game.pressKey("End");
    for (int i = 0; i < 9; i++) game.pressKey("BackSpace");
    game.typeText("J");
    game.pressKey("udiaeresis");
    game.typeText("rgen");
    game.click(setupScreen::cancel.x, setupScreen::cancel.y);
    ASSERT_TRUE(waitForMainMenu(game));
    game.click(mainMenu::quit.x, mainMenu::quit.y);
    EXPECT_EQ(game.waitForExit(), 0) << game.errors();
    const std::vector<unsigned char> bytes = dir.read("pname.ctl");
    const std::string saved(bytes.begin(), bytes.end());
    ASSERT_GE(saved.size(), 8u + 6 + 8 + 9);
    EXPECT_EQ(saved[0], 6);
    EXPECT_EQ(saved.substr(8, 6),
              "J\xFC"
              "rgen");
    EXPECT_EQ(saved[14], 9);
    EXPECT_EQ(saved.substr(14 + 8, 9), "Spieler 2");
}

}  // namespace
