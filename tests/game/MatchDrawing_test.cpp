// Tests of the match pictures: snake frames as it turns, spawn markers and the score panel.
#include <gtest/gtest.h>

#include <string>

#include "game/Direction.h"
#include "gfx/text.h"
#include "tests/game/MatchFixture.h"

namespace {

::testing::AssertionResult cellShows(const SDL_Surface* screen, int x, int y, uint32_t colour) {
    // The centre and a corner of the cell, enough for the solid test frames.
    for (int dx : {0, 4, 7}) {
        ::testing::AssertionResult r = pixelIs(screen, 8 * x + dx, 8 * y + 32 + dx, colour >> 16,
                                               (colour >> 8) & 255, colour & 255);
        // The offset serves both across and down, so the samples lie on the cell's diagonal. The
        // failure keeps the pixel's own message and adds which cell it was.
        if (!r) return r << " in cell (" << x << ", " << y << ")";
    }
    return ::testing::AssertionSuccess();
}

// Directions run 0 right, 1 up, 2 left, 3 down. In the snake bank, heads are 12 plus the direction
// faced and tails 16 plus the direction towards the head; body pieces use the frames below 12.
class MatchDrawingTest : public MatchFixture {};

TEST_F(MatchDrawingTest, TurningSnakeShowsHeadCornerAndTail) {
    start(1);
    layOut(0, {{14, 20}, {13, 20}, {12, 20}, {11, 20}, {10, 20}}, directionRight);
    m.queueCommand(0, commandUp);
    step();
    // A reference, so the checks after the second step read the new segments and frames.
    const Snake& s = m.players[0].snake;
    ASSERT_EQ(s.segments[0], (CellPos{14, 19}));
    EXPECT_EQ(s.segmentFrames[0], 13);
    EXPECT_EQ(s.segmentFrames[1], 9);  // ahead up, behind left
    // After one step the tail is at (11, 20) and its neighbour towards the head lies to the right,
    // direction 0, hence 16 + 0.
    EXPECT_EQ(s.segmentFrames[4], 16);
    EXPECT_TRUE(cellShows(screen.get(), 14, 19, snakeColour(13)));
    EXPECT_TRUE(cellShows(screen.get(), 14, 20, snakeColour(9)));
    EXPECT_TRUE(cellShows(screen.get(), 11, 20, snakeColour(16)));
    step();
    EXPECT_EQ(s.segmentFrames[1], 1);
    EXPECT_EQ(s.segmentFrames[2], 9);  // the corner keeps its picture
    EXPECT_TRUE(cellShows(screen.get(), 14, 19, snakeColour(1)));
    EXPECT_TRUE(cellShows(screen.get(), 14, 20, snakeColour(9)));
    EXPECT_TRUE(cellShows(screen.get(), 14, 18, snakeColour(13)));
    // The cell the tail left shows the background again.
    EXPECT_TRUE(cellShows(screen.get(), 11, 20, backgroundColour((11 % 2) + 2 * (20 % 2))));
}

TEST_F(MatchDrawingTest, BodyFramesFollowTheTable) {
    // Direction ahead (towards the head), direction behind, expected frame.
    struct Case {
        int ahead, behind, frame;
    };
    // A straight piece uses the direction ahead as its frame. A corner uses 4 + ahead when behind
    // is one less than ahead, counting round from 0 to 3, and 8 + ahead when it is one more: ahead
    // 1 with behind 0 gives 5, with behind 2 gives 9.
    const Case cases[] = {{0, 1, 8},  {0, 3, 4},  {1, 0, 5}, {1, 2, 9}, {2, 1, 6},
                          {2, 3, 10}, {3, 0, 11}, {3, 2, 7}, {0, 2, 0}, {3, 1, 3}};
    start(1);
    for (const Case& c : cases) {
        // Clears the cells of the previous case, since all the snakes lie across the same neck.
        m.map->reset();
        CellPos neck{40, 30};
        CellPos head{neck.x + stepX(c.ahead), neck.y + stepY(c.ahead)};
        CellPos tail{neck.x + stepX(c.behind), neck.y + stepY(c.behind)};
        layOut(0, {head, neck, tail}, c.ahead);
        // The snake is drawn directly, without a tick, so it stays exactly as laid out.
        m.players[0].snake.drawSnake(screen.get());
        EXPECT_EQ(m.players[0].snake.segmentFrames[1], c.frame) << c.ahead << " " << c.behind;
        // The tail points back at the neck: with behind 2 the neck lies in direction 0 from it,
        // giving 16.
        EXPECT_EQ(m.players[0].snake.segmentFrames[2], 16 + reversed(c.behind));
    }
}

TEST_F(MatchDrawingTest, TwoSegmentSnakeShowsItsTailBehindItsHead) {
    start(1);
    layOut(0, {{20, 20}, {20, 21}}, directionUp);
    m.queueCommand(0, commandLeft);
    step();
    const Snake& s = m.players[0].snake;
    ASSERT_EQ(s.segments[0], (CellPos{19, 20}));
    EXPECT_EQ(s.segmentFrames[0], 14);  // head facing left
    // The segment sits where the snake turned, but the last segment is drawn as a tail and not as
    // a corner.
    EXPECT_EQ(s.segmentFrames[1], 18);  // tail pointing left, to the head
    EXPECT_TRUE(cellShows(screen.get(), 19, 20, snakeColour(14)));
    EXPECT_TRUE(cellShows(screen.get(), 20, 20, snakeColour(18)));
    EXPECT_TRUE(cellShows(screen.get(), 20, 21, backgroundColour(0 + 2 * 1)));
}

TEST_F(MatchDrawingTest, FirstMovingTickShowsOnlyTheHeadOnTheSpawnPoint) {
    start(1);
    // The last argument is the spawn delay; at 0 the snake can leave at once.
    waitAt(0, 30, 30, 0);
    m.queueCommand(0, commandTurnLeft);
    step();
    ASSERT_EQ(m.players[0].snake.length, 1);
    // The waiting picture faces up (frame 13), so a left turn gives the head frame 14. The head is
    // still on the spawn point after this tick, and the cell to its left must remain background.
    EXPECT_TRUE(cellShows(screen.get(), 30, 30, snakeColour(14)));
    EXPECT_TRUE(cellShows(screen.get(), 29, 30, backgroundColour((29 % 2) + 2 * (30 % 2))));
}

TEST_F(MatchDrawingTest, SpawnMarkerShowsTheDelayStateUnderTheWaitingPicture) {
    start(1);
    // A snake bank whose waiting picture is missing shows the theme's marker alone.
    Vrek_Sprite empty;
    waitAt(0, 30, 30, 2);
    // With the usual bank the waiting picture would cover the marker and hide its colour.
    m.players[0].snake.bank = &empty;
    step();  // delay 2 -> marker drawn while still 1
    EXPECT_TRUE(cellShows(screen.get(), 30, 30, themeColour(11)));
    step();  // delay 0
    EXPECT_TRUE(cellShows(screen.get(), 30, 30, themeColour(12)));
    // The real bank returns, so the next tick draws the upward head over the marker. It also stops
    // the snake from pointing at a local bank that ends with this test.
    m.players[0].snake.bank = &snakeBank;
    step();
    EXPECT_TRUE(cellShows(screen.get(), 30, 30, snakeColour(13)));
}

// A font whose glyph k is 10 pixels wide (9 of colour glyphColour(k) and one transparent column).
uint32_t glyphColour(int code) {
    // The character code fills the green byte: 'A' is 65, or 0x41, giving 0x804111.
    return 0x800000u + 0x000100u * static_cast<uint32_t>(code) + 0x11u;
}

class PanelTest : public MatchFixture {
protected:
    void SetUp() override {
        // The fixture is set up first because loading the font needs the screen's pixel format.
        MatchFixture::SetUp();
        std::vector<BankFrame> glyphs;
        // Glyph frames start at the blank, so character c is frame c - 32.
        for (int code = 32; code < 128; code++) {
            std::vector<std::vector<uint32_t>> rows(8,
                                                    std::vector<uint32_t>(10, glyphColour(code)));
            for (auto& row : rows) row[9] = bankTransparent;
            // A blank has no visible pixel but keeps its width of 10, so text after it still moves
            // on.
            if (code == ' ') rows.assign(8, std::vector<uint32_t>(10, bankTransparent));
            glyphs.push_back(frameFromRows(rows));
        }
        ASSERT_TRUE(writeTestBank("font.spr", glyphs));
        ASSERT_TRUE(font.load("font.spr", screen->format));
        m.panelFont = &font;
    }

    // Whether the glyph of `code` starts at (x, y).
    ::testing::AssertionResult glyphAt(int x, int y, char code) {
        // The sample is near the glyph's middle, away from its transparent last column. It tells
        // which character is there, but would also accept a start a few pixels off.
        uint32_t c = glyphColour(code);
        return pixelIs(screen.get(), x + 4, y + 4, c >> 16, (c >> 8) & 255, c & 255);
    }

    Vrek_Sprite font;
};

TEST_F(PanelTest, EntriesSitInTwoRowsOfFour) {
    start(8);
    // The pattern makes any part of the strip that the panel fails to paint visible.
    fillSurfacePattern(screen.get());
    m.drawPanel(screen.get());
    struct Case {
        int player, x0, y0;
    };
    // Entries are 160 pixels wide and 16 high. These four are the ends of both rows: player 3
    // starts at 3 * 160 = 480, and player 4 wraps to the second row.
    for (const Case& c : {Case{0, 0, 0}, Case{3, 480, 0}, Case{4, 0, 16}, Case{7, 480, 16}}) {
        // Each entry carries a small snake facing left: head 12 + 2, body 2 and tail 16 + 2,
        // followed by the name.
        EXPECT_TRUE(pixelIs(screen.get(), c.x0 + 3, c.y0 + 5, (snakeColour(14) >> 16),
                            (snakeColour(14) >> 8) & 255, snakeColour(14) & 255))
            << c.player;
        EXPECT_TRUE(pixelIs(screen.get(), c.x0 + 27, c.y0 + 5, (snakeColour(2) >> 16),
                            (snakeColour(2) >> 8) & 255, snakeColour(2) & 255));
        EXPECT_TRUE(pixelIs(screen.get(), c.x0 + 35, c.y0 + 5, (snakeColour(18) >> 16),
                            (snakeColour(18) >> 8) & 255, snakeColour(18) & 255));
        EXPECT_TRUE(glyphAt(c.x0 + 46, c.y0 + 2, m.players[c.player].name[0])) << c.player;
    }
    EXPECT_TRUE(pixelIs(screen.get(), 639, 31, 0, 0, 0));  // the strip is black
    EXPECT_TRUE(pixelIs(screen.get(), 150, 0, 0, 0, 0));
}

TEST_F(PanelTest, LongNameIsCutAtItsEndAndScoreFollowsIt) {
    start(3);
    m.players[0].name = "ABCDEFGHIJ";
    m.players[0].score = -3;
    m.players[1].name = "Al";
    m.players[1].score = 12;
    m.players[2].name = "ABCDEFG";  // exactly 70 pixels: drawn whole
    m.drawPanel(screen.get());
    // A name has 70 pixels, seven glyphs of this font. The ten-letter name needs 100, so four
    // letters and three dots remain; a name of exactly 70 is not cut.
    EXPECT_EQ(textWidth(&font, "ABCD..."), 70);
    for (int k = 0; k < 7; k++) EXPECT_TRUE(glyphAt(46 + 10 * k, 2, "ABCD..."[k])) << k;
    for (int k = 0; k < 7; k++) EXPECT_TRUE(glyphAt(320 + 46 + 10 * k, 2, "ABCDEFG"[k])) << k;
    EXPECT_TRUE(pixelIs(screen.get(), 46 + 70 + 2, 6, 0, 0, 0));
    // ": -3" after the shown name plus four pixels: colon, blank, minus, three.
    EXPECT_TRUE(glyphAt(120, 2, ':'));
    // The score text starts at 46 + 70 + 4 = 120, so the blank after the colon covers 130 to 139.
    EXPECT_TRUE(pixelIs(screen.get(), 134, 6, 0, 0, 0));
    EXPECT_TRUE(glyphAt(140, 2, '-'));
    EXPECT_TRUE(glyphAt(150, 2, '3'));
    EXPECT_TRUE(glyphAt(160 + 46, 2, 'A'));
    // The score follows the name's real width, not the full 70: 160 + 46 + 20 + 4 = 230.
    EXPECT_TRUE(glyphAt(160 + 50 + 20, 2, ':'));
    EXPECT_TRUE(glyphAt(160 + 50 + 40, 2, '1'));
}

TEST_F(PanelTest, EachShotInHandIsABlueBar) {
    start(2);
    m.players[0].ammo = 10;
    m.players[1].ammo = 0;
    m.drawPanel(screen.get());
    for (int k = 0; k < 10; k++) {
        // Bars are 10 pixels wide with gaps of 4, so the tenth covers 136 to 145.
        int x = 10 + 14 * k;
        EXPECT_TRUE(pixelIs(screen.get(), x, 12, 0, 0, 255)) << k;
        EXPECT_TRUE(pixelIs(screen.get(), x + 9, 13, 0, 0, 255)) << k;
        EXPECT_TRUE(pixelIs(screen.get(), x + 10, 12, 0, 0, 0)) << k;
    }
    EXPECT_TRUE(pixelIs(screen.get(), 136, 12, 0, 0, 255));
    // An eleventh bar would start here, at 10 + 14 * 10. The next check is where the first bar of
    // player 1, who has no shots, would be.
    EXPECT_TRUE(pixelIs(screen.get(), 150, 12, 0, 0, 0));
    EXPECT_TRUE(pixelIs(screen.get(), 170, 12, 0, 0, 0));
}

TEST_F(PanelTest, FullRedrawShowsArenaPanelAndItems) {
    // The counts are set before the match is set up, because the set-up places the items.
    m.mealCount = 2;
    m.bonusCount = 1;
    m.setupMatch(1, screen.get());
    // Painted over after the set-up, so what the checks find was drawn by drawMatch itself.
    fillSurfacePattern(screen.get());
    m.drawMatch(screen.get());
    EXPECT_TRUE(cellShows(screen.get(), 0, 0, themeColour(1)));
    EXPECT_TRUE(cellShows(screen.get(), 79, 55, themeColour(1)));
    // The positions are read back from the match instead of being assumed. The second meal is
    // used, which shows that drawing goes past the first.
    CellPos meal = m.meals->positions[1];
    CellPos bonus = m.bonuses->positions[0];
    EXPECT_TRUE(cellShows(screen.get(), meal.x, meal.y, themeColour(5)));
    EXPECT_TRUE(cellShows(screen.get(), bonus.x, bonus.y, themeColour(6)));
    // With one player this part of the panel has no entry, yet it must be cleared to black.
    EXPECT_TRUE(pixelIs(screen.get(), 600, 20, 0, 0, 0));
}

}  // namespace
