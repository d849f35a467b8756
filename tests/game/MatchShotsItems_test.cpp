// Tests of shots, remains and the relocation of meals and bonuses.
#include <gtest/gtest.h>

#include "game/Direction.h"
#include "tests/game/MatchFixture.h"

namespace {

// Adds two helpers with which a test can run the shots alone, without the commands, crashes and
// movement of a full tick.
class ShotsTest : public MatchFixture {
protected:
    // The order matters: checkShots tests the cell ahead of each shot and removes those that hit,
    // then moveShots advances the rest. The other way round, a shot would enter a cell before it
    // was tested.
    void flight() {
        m.checkShots(screen.get());
        m.shots.moveShots(screen.get());
    }
    // Keeps the order of the shot list, so comparing the result also checks which shot of a pair
    // comes first.
    std::vector<CellPos> shotCells() const {
        std::vector<CellPos> cells;
        for (const Shot& s : m.shots.shots) cells.push_back(CellPos{s.x, s.y});
        return cells;
    }
};

TEST_F(ShotsTest, HumanAndComputerPairsStartAtRightAngles) {
    start(1);
    m.shots.fireShots(CellPos{20, 10}, directionRight, 0, false);
    flight();
    // The first shot of a pair goes to the right of the course and the second to the left: heading
    // right, that is down and up. After one flight the human's pair is one cell from the origin.
    EXPECT_EQ(shotCells(), (std::vector<CellPos>{{20, 11}, {20, 9}}));
    EXPECT_EQ(m.shots.shots[0].direction, directionDown);
    EXPECT_EQ(m.shots.shots[1].direction, directionUp);
    m.shots.clear();
    m.shots.fireShots(CellPos{20, 10}, directionRight, 0, true);
    flight();
    // The computer's pair is two cells away after the same single flight, so it starts one cell
    // further out.
    EXPECT_EQ(shotCells(), (std::vector<CellPos>{{20, 12}, {20, 8}}));
    m.shots.clear();
    m.shots.fireShots(CellPos{20, 10}, directionUp, 0, false);
    flight();
    EXPECT_EQ(shotCells(), (std::vector<CellPos>{{21, 10}, {19, 10}}));
}

TEST_F(ShotsTest, FiringTakesAShotAndFliesFromTheNextCell) {
    start(1);
    layOut(0, {{19, 10}, {18, 10}}, directionRight);
    m.players[0].ammo = 1;
    m.queueCommand(0, commandFire);
    m.queueCommand(0, commandFire);
    step();
    EXPECT_EQ(m.players[0].ammo, 0);
    // The head moved from (19, 10) to (20, 10) in this tick, and the pair starts from that new
    // cell: after one flight the shots are directly below and above it.
    EXPECT_EQ(shotCells(), (std::vector<CellPos>{{20, 11}, {20, 9}}));
    step();  // no ammunition left: nothing is fired
    // The second fire command adds nothing, and the first pair just flies one cell further.
    EXPECT_EQ(shotCells(), (std::vector<CellPos>{{20, 12}, {20, 8}}));
}

TEST_F(ShotsTest, ShotCutsASnakeBehindItsSecondSegment) {
    start(2);
    layOut(1, {{30, 10}, {30, 11}, {30, 12}, {30, 13}, {30, 14}}, directionUp);
    // The shot starts beside the body, and its next cell (30, 12) is the third segment. The two
    // segments before it survive; the hit one and those behind it become remains.
    m.shots.addShot(29, 12, 1, 0, 0, directionRight);
    flight();
    const Snake& s = m.players[1].snake;
    EXPECT_EQ(s.length, 2);
    // The segment list must shrink along with the length, or the lost cells would stay in the
    // snake.
    EXPECT_EQ(s.segments.size(), 2u);
    EXPECT_FALSE(s.waiting);
    EXPECT_EQ(m.players[0].score, 4);
    EXPECT_EQ(m.players[1].score, -1);
    ASSERT_EQ(corpseCount(), 1);
    EXPECT_EQ(newestCorpse()->length, 3);
    for (int y = 12; y <= 14; y++) EXPECT_EQ(m.map->cell(30, y), cellCorpse);
    EXPECT_EQ(m.map->cell(30, 11), 1);
    EXPECT_TRUE(m.shots.shots.empty());
}

TEST_F(ShotsTest, ShotIntoTheHeadOrNeckKills) {
    // Row 10 is the head and row 11 the second segment. A hit on either kills, and all three
    // segments turn into remains.
    for (int hitRow : {10, 11}) {
        start(2);
        layOut(1, {{30, 10}, {30, 11}, {30, 12}}, directionUp);
        m.players[1].ammo = 6;
        m.shots.addShot(29, hitRow, 1, 0, 0, directionRight);
        flight();
        const Snake& s = m.players[1].snake;
        EXPECT_TRUE(s.waiting) << hitRow;
        EXPECT_EQ(s.length, 0);
        // The full 10, not 9 as after step(), because flight() runs no movement phase that would
        // count the delay down.
        EXPECT_EQ(s.startDelay, 10);
        EXPECT_EQ(m.players[1].ammo, 0);
        EXPECT_EQ(m.players[0].score, 4);
        EXPECT_EQ(m.players[1].score, -1);
        EXPECT_EQ(newestCorpse()->length, 3);
        // The loop plays two matches in one fixture, so the first is ended and a new map put in
        // place, which keeps its remains out of the second round.
        m.teardownMatch();
        m.map = new LevelMap;
    }
}

TEST_F(ShotsTest, ShootingOneselfScoresLikeShootingAnother) {
    start(1);
    layOut(0, {{30, 10}, {30, 11}, {30, 12}, {30, 13}}, directionUp);
    m.shots.addShot(31, 13, -1, 0, 0, directionLeft);
    flight();
    // The player gets the 4 points of the shooter and loses the 1 of the victim. The hit at (30,
    // 13) is on the fourth segment, so three stay.
    EXPECT_EQ(m.players[0].score, 4 - 1);
    EXPECT_EQ(m.players[0].snake.length, 3);
}

TEST_F(ShotsTest, ShotsBreakSoftWallsRemainsAndGuardsButStopAtHardWalls) {
    struct Case {
        int32_t code;
        int32_t after;
    };
    const Case cases[] = {{cellSoftWallA, cellFree},      {cellSoftWallB, cellFree},
                          {cellCorpse, cellFree},         {cellSpawnGuard, cellFree},
                          {cellHardWallA, cellHardWallA}, {cellHardWallB, cellHardWallB}};
    start(0);
    int y = 5;
    for (const Case& c : cases) {
        m.map->cell(21, y) = c.code;
        m.shots.addShot(20, y, 1, 0, 0, directionRight);
        // Rows two apart keep each shot with its own target: the cases use rows 5, 7 and so on up
        // to 15, all in one flight.
        y += 2;
    }
    flight();
    y = 5;
    for (const Case& c : cases) {
        EXPECT_EQ(m.map->cell(21, y), c.after) << "code " << c.code;
        y += 2;
    }
    // All six shots are used up, including those that left a hard wall standing.
    EXPECT_TRUE(m.shots.shots.empty());
    EXPECT_TRUE(log.empty());
}

TEST_F(ShotsTest, ShotFliesOverItemsAndOutOfTheInteriorThenStops) {
    start(0);
    makeItems(&m.meals, 1, themeFrameMeal);
    m.meals->positions[0] = CellPos{21, 20};
    // Opens the border at the last column, so that the second shot can leave the interior.
    m.map->cell(79, 30) = cellFree;
    m.shots.addShot(20, 20, 1, 0, 0, directionRight);
    m.shots.addShot(78, 30, 1, 0, 0, directionRight);
    flight();
    EXPECT_EQ(shotCells(), (std::vector<CellPos>{{21, 20}, {79, 30}}));
    flight();
    // The shot at column 79 has no cell left ahead and is removed without changing the map, while
    // the other flies on past the meal.
    EXPECT_EQ(shotCells(), (std::vector<CellPos>{{22, 20}}));
    EXPECT_EQ(m.meals->positions[0], (CellPos{21, 20}));
    EXPECT_EQ(m.map->cell(79, 30), cellFree);
}

TEST_F(ShotsTest, RemainsLastAHundredTicksThenFreeTheirCells) {
    start(1);
    layOut(0, {{10, 10}, {11, 10}, {11, 11}, {10, 11}}, directionDown);
    step();  // tick T: the crash makes the corpse
    ASSERT_EQ(corpseCount(), 1);
    Corpse* corpse = newestCorpse();
    EXPECT_EQ(corpse->life, 100);
    // The life is counted down from the tick after the crash, so it reaches 0 at T + 100 with the
    // corpse still in place. It is removed one tick later. The pointer may be read here only
    // because the count was just checked.
    for (int t = 1; t <= 100; t++) {
        step();
        ASSERT_EQ(corpseCount(), 1) << "tick T + " << t;
        EXPECT_EQ(corpse->life, 100 - t);
    }
    EXPECT_EQ(m.map->cell(11, 11), cellCorpse);
    step();  // T + 101
    EXPECT_EQ(corpseCount(), 0);
    EXPECT_EQ(m.map->cell(11, 11), cellFree);
    EXPECT_EQ(m.map->cell(10, 10), cellFree);
}

// The opacity of a fade step with a lifetime of 100: 179 - (179 * life) / 100, rounded down.
struct FadeStep {
    int life;
    int alpha;
};
// The division drops the remainder: for a life of 50, 8950 / 100 gives 89 and an opacity of 90.
// Rounding to nearest would give 89 there, and 177 instead of 178 for a life of 1, so these two
// rows catch it.
const FadeStep fadeSteps[] = {{100, 0}, {99, 2}, {50, 90}, {1, 178}};

TEST_F(ShotsTest, RemainsFadeInWithGrowingOpacity) {
    start(0);
    std::vector<CellPos> cells = {{12, 12}};
    std::vector<int> frames = {5};
    Corpse corpse(cells, frames, 0, m.map, &snakeBank, 100);
    SurfacePtr expected = makeSurface(640, 480, 16);
    for (const FadeStep& s : fadeSteps) {
        corpse.life = s.life;
        ASSERT_TRUE(corpse.fadeCorpse(screen.get()));
        // Builds the expected picture from the bare cell plus one drawing of the frame. It matches
        // only if each fade step redraws the cell first; otherwise the opacities of earlier steps
        // would add up.
        m.map->drawCell(12, 12, expected.get());
        snakeBank.drawFrameAlpha(expected.get(), 96, 128, 5, s.alpha);
        EXPECT_TRUE(regionsEqual(screen.get(), expected.get(), 96, 128, 8, 8)) << "life " << s.life;
        EXPECT_EQ(corpse.life, s.life - 1);
    }
    // At 0 the corpse is not drawn any more: the call frees the cell and returns false, which
    // tells the caller to drop it.
    corpse.life = 0;
    EXPECT_FALSE(corpse.fadeCorpse(screen.get()));
    EXPECT_EQ(m.map->cell(12, 12), cellFree);
}

TEST_F(ShotsTest, RemainsDestroyedByAShotNeverTouchTheCellAgain) {
    start(2);
    layOut(0, {{10, 10}, {11, 10}, {11, 11}, {10, 11}}, directionDown);
    step();  // snake 0 becomes remains
    // A shot clears (11, 10), snake 1 enters it, then the remains run out.
    m.shots.addShot(11, 12, 0, -1, 1, directionUp);
    m.checkShots(screen.get());
    m.shots.moveShots(screen.get());
    m.shots.clear();
    ASSERT_EQ(m.map->cell(11, 11), cellFree);
    // Snake 0 has a random new spawn point after its death; moving it far away keeps its ring out
    // of the cells under test.
    waitAt(0, 60, 40, 50);
    layOut(1, {{11, 11}, {12, 11}}, directionRight);
    Corpse* corpse = newestCorpse();
    // Skips the hundred ticks, so that the next call is the one that frees the cells.
    corpse->life = 0;
    corpse->fadeCorpse(screen.get());
    // Only cells that still hold the corpse code are freed. This one now belongs to snake 1 and
    // keeps its index, while (10, 11), still remains, becomes free.
    EXPECT_EQ(m.map->cell(11, 11), 1);
    EXPECT_EQ(m.map->cell(10, 11), cellFree);
}

// On 16 bits one step of opacity often gives the same pixels. White remains over a black floor
// on 32 bits show every step, so an opacity off by one (rounded to nearest, say) fails here.
TEST_F(ShotsTest, RemainsOpacityIsExactToOneStep) {
    ASSERT_TRUE(writeTestBank("black.thm", {solidFrame(8, 8, 0x000000)}));
    ASSERT_TRUE(writeTestBank("white.snk", {solidFrame(8, 8, 0xFFFFFF)}));
    SurfacePtr deep = makeSurface(640, 480, 32);
    // Declared before the map and the corpse, which are given their addresses, so the banks are
    // destroyed after them.
    Vrek_Sprite floor, white;
    ASSERT_TRUE(floor.load("black.thm", deep->format));
    ASSERT_TRUE(white.load("white.snk", deep->format));
    LevelMap map;
    map.theme = &floor;
    Corpse corpse({{12, 12}}, {0}, 0, &map, &white, 100);
    // The red channel of white drawn at alpha a over black.
    auto redAt = [&](int alpha) {
        SurfacePtr probe = makeSurface(8, 8, 32);
        white.drawFrameAlpha(probe.get(), 0, 0, 0, alpha);
        return pixelColour(probe.get(), 3, 3).r;
    };
    for (const FadeStep& s : fadeSteps) {
        corpse.life = s.life;
        ASSERT_TRUE(corpse.fadeCorpse(deep.get()));
        const int red = pixelColour(deep.get(), 96 + 3, 128 + 3).r;
        EXPECT_EQ(red, redAt(s.alpha)) << "life " << s.life;
        // The surface tells neighbouring opacities apart, so the check above can fail.
        if (s.alpha > 0) {
            EXPECT_NE(red, redAt(s.alpha - 1)) << "life " << s.life;
        }
        EXPECT_NE(red, redAt(s.alpha + 1)) << "life " << s.life;
    }
}

// These tests set up matches with no players, so no snake can eat an item or block a cell.
class ItemsTest : public MatchFixture {};

// A change time of 15 starts the relocation in tick 16 with a blink count of 4. Ticks 17 to 20
// take it to 0 with the item in place, and tick 21 moves it and sets the count back to -1, which
// means at rest.
TEST_F(ItemsTest, RelocationBlinksFourTicksAndMovesInTheFifth) {
    m.mealCount = 1;
    m.mealChangeTime = 15;
    m.setupMatch(0, screen.get());
    CellPos first = m.meals->positions[0];
    for (int t = 1; t <= 15; t++) {
        step();
        EXPECT_EQ(m.meals->blink, -1) << t;
    }
    step();  // tick 16 starts the relocation
    EXPECT_EQ(m.meals->blink, 4);
    for (int t = 17; t <= 20; t++) {
        step();
        EXPECT_EQ(m.meals->blink, 20 - t);
        EXPECT_EQ(m.meals->positions[0], first);
    }
    step();  // tick 21
    EXPECT_EQ(m.meals->blink, -1);
    EXPECT_NE(m.meals->positions[0], first);
}

// The move comes five ticks after a relocation starts. With a change time of 3 the next start
// comes sooner and sets the blink count back to 4, so it never gets as far as the move.
TEST_F(ItemsTest, ShortChangeTimeBlinksForeverAndNeverMoves) {
    m.mealCount = 2;
    m.mealChangeTime = 3;
    m.setupMatch(0, screen.get());
    std::vector<CellPos> first = m.meals->positions;
    for (int t = 0; t < 200; t++) step();
    EXPECT_EQ(m.meals->positions, first);
}

TEST_F(ItemsTest, BlinkingDrawsTheItemMoreOpaqueEachTick) {
    m.mealCount = 1;
    m.setupMatch(0, screen.get());
    SurfacePtr expected = makeSurface(640, 480, 16);
    m.meals->startRelocation();
    CellPos at = m.meals->positions[0];
    for (int blink = 4; blink >= 1; blink--) {
        m.meals->updateItems(screen.get(), nullptr);
        m.map->drawCell(at.x, at.y, expected.get());
        // The opacity rises by 32 with each tick: 127, 159, 191 and 223 for blink counts of 4 down
        // to 1. The arena begins 32 pixels below the top of the screen, hence the offset in y.
        m.themeBank->drawFrameAlpha(expected.get(), 8 * at.x, 8 * at.y + 32, themeFrameMeal,
                                    255 - 32 * blink);
        EXPECT_TRUE(regionsEqual(screen.get(), expected.get(), 8 * at.x, 8 * at.y + 32, 8, 8))
            << blink;
    }
}

TEST_F(ItemsTest, TakenItemMovesAwayFromItsOwnSet) {
    m.setupMatch(0, screen.get());
    makeItems(&m.meals, 2, themeFrameMeal);
    // The new place is random, so one round proves little; each round puts both items back and
    // tries again.
    for (int k = 0; k < 300; k++) {
        m.meals->positions[0] = CellPos{5, 5};
        m.meals->positions[1] = CellPos{6, 5};
        ASSERT_TRUE(m.meals->takeItemAt(5, 5, screen.get()));
        ASSERT_NE(m.meals->positions[0], (CellPos{5, 5}));
        ASSERT_NE(m.meals->positions[0], (CellPos{6, 5}));
    }
    // Row 50 lies just outside the rows 4 to 49 from which new places are drawn, so the moved item
    // cannot be there by chance.
    EXPECT_FALSE(m.meals->takeItemAt(70, 50, screen.get()));
}

TEST_F(ItemsTest, CrowdedArenaFallsBackToTheFreeCellsOrParksTheItem) {
    m.setupMatch(0, screen.get());
    for (int i = 0; i < arenaCellCount; i++) m.map->cells[i] = cellSoftWallA;
    m.map->cell(30, 30) = cellFree;
    makeItems(&m.meals, 2, themeFrameMeal);
    EXPECT_EQ(m.meals->positions[0], (CellPos{30, 30}));  // items of a set may share a cell
    EXPECT_EQ(m.meals->positions[1], (CellPos{30, 30}));
    ItemSet other;
    other.fillItems(0, screen.get(), m.map, m.themeBank, themeFrameBonus);
    CellPos spot;
    // The one free cell is already taken by the set passed in, so there is no spot left and the
    // search reports failure.
    EXPECT_FALSE(m.meals->findFreeSpot(m.meals, &spot));
    EXPECT_TRUE(m.meals->takeItemAt(30, 30, screen.get()));
    // With nowhere to go, the eaten item stays in the set without a place instead of remaining on
    // its old cell.
    EXPECT_FALSE(m.meals->isPlaced(0));
    m.map->cell(50, 40) = cellFree;
    m.meals->startRelocation();
    // Chooses the parked item as the one to move. Five updates then count the blinking down and
    // place it on the newly freed cell, so a parked item can return to play.
    m.meals->moving = 0;
    for (int k = 0; k < 5; k++) m.meals->updateItems(screen.get(), nullptr);
    EXPECT_EQ(m.meals->positions[0], (CellPos{50, 40}));
}

TEST_F(ItemsTest, RelocatedItemsKeepAwayFromTheOtherSet) {
    m.mealCount = 20;
    m.bonusCount = 20;
    // Long change times keep the timed relocation from starting during the two steps below.
    m.mealChangeTime = 1000;
    m.bonusChangeTime = 1000;
    m.setupMatch(0, screen.get());
    // Twenty-one free cells; the other set lies on twenty of them.
    for (int i = 0; i < arenaCellCount; i++) m.map->cells[i] = cellSoftWallA;
    for (int x = 10; x <= 30; x++) m.map->cell(x, 20) = cellFree;
    auto crowd = [](ItemSet* set) {
        for (int i = 0; i < 20; i++) set->positions[static_cast<size_t>(i)] = CellPos{10 + i, 20};
    };
    crowd(m.bonuses);
    // Puts the set in the last state before a move, with item 3 chosen, so that the next tick
    // relocates it without the blinking.
    m.meals->blink = 0;
    m.meals->moving = 3;
    step();
    // The bonuses cover columns 10 to 29, which leaves column 30 as the one free cell without an
    // item. The second half repeats this with the two sets exchanged.
    EXPECT_EQ(m.meals->positions[3], (CellPos{30, 20}));
    crowd(m.meals);
    m.bonuses->blink = 0;
    m.bonuses->moving = 5;
    step();
    EXPECT_EQ(m.bonuses->positions[5], (CellPos{30, 20}));
}

}  // namespace
