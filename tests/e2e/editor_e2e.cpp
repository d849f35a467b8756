// End-to-end tests of the level editor: every tool and tile kind drawn with the mouse, undo, the
// save and open dialogs, a new level, the theme, leaving with and without the save question, the
// saved file's bytes, and the saved level played after a restart.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/StringTable.h"
#include "gfx/Vrek_Sprite.h"
#include "gfx/text.h"
#include "tests/e2e/GameProcess.h"
#include "tests/e2e/Screens.h"
#include "tests/e2e/XvfbServer.h"
#include "tests/support/TestSurface.h"

namespace {

Point cell(int x, int y) { return {8 * x + 4, 8 * y + 36}; }

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
bool same(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

int differences(const Screenshot& a, const Screenshot& b, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; y++)
        for (int x = left; x < right; x++) count += !same(a.at(x, y), b.at(x, y));
    return count;
}

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// A stroke as a player makes it: press on the first cell, move through the others, release.
void stroke(GameProcess& game, const std::vector<Point>& cells) {
    game.pressButton(cells.front().x, cells.front().y);
    for (size_t i = 1; i < cells.size(); i++) game.moveTo(cells[i].x, cells[i].y);
    game.releaseButton();
}

void pick(GameProcess& game, int tool, int tile) {
    game.click(toolbar::tools[tool].x, toolbar::tools[tool].y);
    game.click(toolbar::tiles[tile].x, toolbar::tiles[tile].y);
}

// The title and button captions of a dialog, in the game's medium font and first language.
class DialogTexts {
public:
    // depth: the game window's, so the texts are drawn with the same arithmetic as the game's.
    DialogTexts(const GameDirectory& dir, int depth) : depth(depth), format(depth) {
        loaded = font.load(dir.file("fntmdlw.spr").c_str(), format.format()) &&
                 strings.load(dir.file("lang.txt").c_str());
    }

    // Passes when drawing the three texts where the dialog at (100, 100, 440, 200) draws them
    // (title centred and moved 4 right at y 104, captions centred in the 212 x 28 buttons at
    // (104, 268) and (324, 268)) changes no pixel of the screenshot.
    ::testing::AssertionResult shownBy(const Screenshot& shot, const char* titleKey,
                                       const char* okKey, const char* cancelKey) {
        if (!loaded) return ::testing::AssertionFailure() << "no font or language file";
        SurfacePtr drawn = makeSurface(shot.width, shot.height, depth);
        for (int y = 0; y < shot.height; y++)
            for (int x = 0; x < shot.width; x++) {
                Rgb c = shot.at(x, y);
                setPixelColour(drawn.get(), x, y,
                               rgb(static_cast<Uint8>(c.r), static_cast<Uint8>(c.g),
                                   static_cast<Uint8>(c.b)));
            }
        SurfacePtr before = makeSurface(shot.width, shot.height, depth);
        SDL_BlitSurface(drawn.get(), nullptr, before.get(), nullptr);
        const char* title = strings.getText(titleKey);
        const char* ok = strings.getText(okKey);
        const char* cancel = strings.getText(cancelKey);
        for (const char* text : {title, ok, cancel})
            if (textWidth(&font, text) == 0)
                return ::testing::AssertionFailure() << "the text of a key draws nothing";
        drawText(drawn.get(), &font, 100 + ((440 - textWidth(&font, title)) >> 1) + 4, 104, title);
        drawText(drawn.get(), &font, 104 + ((212 - textWidth(&font, ok)) >> 1), 270, ok);
        drawText(drawn.get(), &font, 324 + ((212 - textWidth(&font, cancel)) >> 1), 270, cancel);
        ::testing::AssertionResult same =
            regionsEqual(drawn.get(), before.get(), 100, 100, 440, 200);
        if (!same)
            same << " (title " << titleKey << ", buttons " << okKey << " and " << cancelKey << ")";
        return same;
    }

private:
    int depth;
    TestFormat format;
    Vrek_Sprite font;
    StringTable strings;
    bool loaded = false;
};

// The level the strokes below draw, as the editor writes it: one code per line, column by column.
std::string expectedLevel() {
    int cells[80][56];
    for (int x = 0; x < 80; x++)
        for (int y = 0; y < 56; y++)
            cells[x][y] = (x == 0 || y == 0 || x == 79 || y == 55) ? 10 : -1;
    for (int x = 5; x <= 7; x++) cells[x][5] = 10;
    for (int y = 10; y <= 20; y++) cells[10][y] = 11;
    for (int x = 20; x <= 30; x++)
        for (int y = 25; y <= 30; y++) cells[x][y] = 13;  // the rectangle, then filled over
    std::string text;
    for (int x = 0; x < 80; x++)
        for (int y = 0; y < 56; y++) text += std::to_string(cells[x][y]) + "\n";
    return text;
}

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One level besides the one the test draws, so the dialogs' lists are known.
        for (const char* level : {"checkers", "cross", "fortress", "maze", "pillars", "rings",
                                  "rooms", "zigzag"})
            unlink(dir.file(std::string(level) + ".arn").c_str());
        ASSERT_TRUE(x.start(24));
    }

    void startGame(GameProcess& game) {
        ASSERT_TRUE(game.start(dir.path(), x.display(), {"-n"}));
        ASSERT_TRUE(game.waitForWindow()) << game.errors();
        ASSERT_TRUE(waitForMainMenu(game)) << game.errors();
    }

    void openEditor(GameProcess& game) {
        game.click(mainMenu::editor.x, mainMenu::editor.y);
        ASSERT_TRUE(waitForEditor(game));
    }

    XvfbServer x;
    GameDirectory dir;
};

TEST_F(EditorTest, DrawSaveReloadAndPlayALevel) {
    Screenshot drawn;
    {
        GameProcess game;
        startGame(game);
        // Leaving a fresh editor asks whether to save; declining leaves without a file.
        DialogTexts texts(dir, x.windowDepth());
        openEditor(game);
        game.click(toolbar::exit.x, toolbar::exit.y);
        ASSERT_TRUE(waitForDialog(game));
        EXPECT_TRUE(texts.shownBy(game.screenshot(), "[LESAVEASK]", "[LESAVEAY]", "[LESAVEAN]"));
        game.click(dialog::cancel.x, dialog::cancel.y);
        ASSERT_TRUE(waitForMainMenu(game));

        openEditor(game);
        Screenshot empty = game.screenshot();
        stroke(game, {cell(5, 5), cell(6, 5), cell(7, 5)});  // point tool, first wall kind
        pick(game, 1, 2);
        stroke(game, {cell(10, 10), cell(10, 15), cell(10, 20)});
        pick(game, 2, 3);
        stroke(game, {cell(30, 30), cell(25, 27), cell(20, 25)});  // dragged up and left
        pick(game, 3, 4);
        stroke(game, {cell(25, 27)});  // fills the rectangle with the other breakable kind
        pick(game, 0, 0);
        stroke(game, {cell(5, 5)});  // erased ...
        game.click(toolbar::undo.x, toolbar::undo.y);  // ... and back
        game.click(toolbar::undo.x, toolbar::undo.y);  // a second undo changes nothing more
        drawn = game.screenshot();
        EXPECT_GT(differences(empty, drawn, 0, 32, 640, 480), 8 * 8 * 70);

        // Save through the dialog: a row clicked copies its name, which is edited into a new one.
        game.moveTo(toolbar::save.x, toolbar::save.y);
        Screenshot beforeDialog = game.screenshot();
        game.click(toolbar::save.x, toolbar::save.y);
        ASSERT_TRUE(waitForDialog(game));
        EXPECT_TRUE(texts.shownBy(game.screenshot(), "[LESAVE]", "[SAVE]", "[CANCEL]"));
        Point first = dialog::row(0);
        game.click(first.x, first.y);
        game.click(dialog::saveEntry.x, dialog::saveEntry.y);
        game.pressKey("End");
        for (int i = 0; i < 8; i++) game.pressKey("BackSpace");
        game.typeText("mine");
        game.click(dialog::ok.x, dialog::ok.y);
        sleepMs(100);
        Screenshot restored = game.screenshot();
        EXPECT_EQ(differences(beforeDialog, restored, 0, 0, 640, 480), 0)
            << "the dialog left a trace";
        ASSERT_TRUE(dir.exists("mine.arn"));
        std::vector<unsigned char> bytes = dir.read("mine.arn");
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expectedLevel());

        // A new level after the save: leaving does not ask.
        game.click(toolbar::newLevel.x, toolbar::newLevel.y);
        sleepMs(100);
        EXPECT_EQ(differences(empty, game.screenshot(), 0, 32, 640, 480), 0);
        game.click(toolbar::exit.x, toolbar::exit.y);
        ASSERT_TRUE(waitForMainMenu(game));

        // Load it again: the open dialog lists open.arn, then mine.arn.
        openEditor(game);
        game.click(toolbar::load.x, toolbar::load.y);
        ASSERT_TRUE(waitForDialog(game));
        EXPECT_TRUE(texts.shownBy(game.screenshot(), "[LELOAD]", "[LOAD]", "[CANCEL]"));
        Point second = dialog::row(1);
        game.click(second.x, second.y);
        game.click(dialog::ok.x, dialog::ok.y);
        sleepMs(100);
        EXPECT_EQ(differences(drawn, game.screenshot(), 0, 32, 640, 480), 0)
            << "the loaded level does not look as drawn";

        // Another theme: the floor becomes that theme's first frame; the walls stay.
        game.click(toolbar::theme.x, toolbar::theme.y);
        ASSERT_TRUE(waitForDialog(game));
        EXPECT_TRUE(texts.shownBy(game.screenshot(), "[LELT]", "[LOAD]", "[CANCEL]"));
        Point glacier = dialog::row(1);  // meadow, glacier, crypt, circuit
        game.click(glacier.x, glacier.y);
        game.click(dialog::ok.x, dialog::ok.y);
        sleepMs(100);
        Screenshot themed = game.screenshot();
        const int depth = x.windowDepth();
        TestFormat format(depth);
        Vrek_Sprite theme;
        ASSERT_TRUE(theme.load(dir.file("glacier.thm").c_str(), format.format()));
        SDL_Surface* floor = theme.frames[0].surface;
        for (Point p : {Point{400, 300}, Point{401, 301}, Point{600, 450}}) {
            SDL_Color c = pixelColour(floor, p.x % floor->w, (p.y - 32) % floor->h);
            EXPECT_TRUE(sameAtDepth(themed.at(p.x, p.y), {c.r, c.g, c.b}, depth))
                << p.x << "," << p.y;
        }
        // A fresh visit has not been saved: leaving asks; declining leaves the file as it was.
        game.click(toolbar::exit.x, toolbar::exit.y);
        ASSERT_TRUE(waitForDialog(game));
        game.click(dialog::cancel.x, dialog::cancel.y);
        ASSERT_TRUE(waitForMainMenu(game));
        game.click(mainMenu::quit.x, mainMenu::quit.y);
        EXPECT_EQ(game.waitForExit(), 0) << game.errors();
        std::vector<unsigned char> again = dir.read("mine.arn");
        EXPECT_EQ(std::string(again.begin(), again.end()), expectedLevel());
    }

    // After a restart the level spinner offers the new level; it plays as drawn. One player
    // without meals or bonuses, so only its spawn marker stands on the arena.
    writeBytes(dir.file("options.ctl"), {12, 0, 0, 0, 10, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0,
                                         15, 0, 0, 0, 0, 0, 0, 0, 15, 0, 0, 0, 10, 0, 0, 0,
                                         1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0,
                                         1, 0, 0, 0});
    std::vector<unsigned char> slots{3, 1, 0, 0, 0, 0, 0, 0, 'A', 'n', 'n'};
    for (int i = 1; i < 8; i++) slots.insert(slots.end(), {0, 0, 0, 0, 0, 0, 0, 0});
    writeBytes(dir.file("pname.ctl"), slots);
    GameProcess game;
    startGame(game);
    game.click(mainMenu::game.x, mainMenu::game.y);
    ASSERT_TRUE(waitForSetupScreen(game));
    game.click(174, 131);  // the level spinner's right arrow: open, then mine
    game.click(setupScreen::play.x, setupScreen::play.y);
    ASSERT_TRUE(waitForCountdownEnd(game));
    sleepMs(100);
    Screenshot match = game.screenshot();
    EXPECT_LT(differences(drawn, match, 0, 32, 640, 480), 40 * 40) << "the match shows another arena";
    game.pressKey("Escape");
    ASSERT_TRUE(waitForPauseMenu(game));
    game.click(pauseMenu::quit.x, pauseMenu::quit.y);
    ASSERT_TRUE(waitForSetupScreen(game));
    game.closeWindow();
    EXPECT_EQ(game.waitForExit(), 0) << game.errors();
}

}  // namespace

namespace {

TEST_F(EditorTest, ClosingTheWindowInTheEditorEndsTheProgramCleanly) {
    GameProcess game;
    startGame(game);
    openEditor(game);
    stroke(game, {cell(5, 5)});
    game.closeWindow();
    // In the sanitized build a leaked editor would turn this into the leak checker's status.
    EXPECT_EQ(game.waitForExit(), 0) << game.errors();
    EXPECT_FALSE(dir.exists("pname.ctl"));
}

}  // namespace
