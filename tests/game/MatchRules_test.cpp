// Tests of the rules of a tick: crashes, head-on collisions, the winner, meals, bonuses, commands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "game/Direction.h"
#include "game/MatchRandom.h"
#include "tests/game/MatchFixture.h"

namespace {

// The suite adds nothing to MatchFixture: the match m, the screen, the log and helpers such as
// start, layOut, waitAt and step are inherited. GoogleTest builds a new fixture object for each
// test, so a test can change m freely without undoing it.
class MatchRulesTest : public MatchFixture {};

// The first n values of the C library's generator after srand(seed): what the match must draw,
// in order, from its own copy of that generator.
std::vector<int> draws(unsigned seed, int n) {
    // Each call starts the sequence again, so draws(seed, 4) gives the first four values of
    // draws(seed, 10). The numbers depend on the C library in use, which is why the expected
    // values are drawn here and not written down as constants.
    std::srand(seed);
    std::vector<int> values;
    for (int i = 0; i < n; i++) values.push_back(std::rand());
    return values;
}

// Joins the two spawn fields into one CellPos, so a test can compare the whole point in a single
// check.
CellPos spawnOf(const Snake& s) { return CellPos{s.spawnX, s.spawnY}; }

TEST_F(MatchRulesTest, CrashIntoOwnTailCostsThePenaltyAndPaysTheBodyHit) {
    start(1);
    // A square loop: heading down from (10, 10) the next cell is the tail, which leaves its
    // cell only in the movement after the crash test.
    layOut(0, {{10, 10}, {11, 10}, {11, 11}, {10, 11}}, directionDown);
    m.players[0].ammo = 5;
    EXPECT_EQ(step(), -1);
    const PlayerState& p = m.players[0];
    // The player is both the one who crashed (-3) and the owner of the body that was hit (+5), so
    // the tick leaves 2 points.
    EXPECT_EQ(p.score, -3 + 5);
    EXPECT_EQ(p.ammo, 0);
    EXPECT_TRUE(p.snake.waiting);
    EXPECT_EQ(p.snake.length, 0);
    // The next snake exists only as growth: it has no segments yet, and its 10 cells are laid one
    // by one once it starts.
    EXPECT_EQ(p.snake.growth, 10);
    EXPECT_EQ(p.snake.startDelay, 9);  // 10, less the movement phase of the same tick
    // An assertion that ends the test, because the next line reads through the pointer to the
    // newest corpse.
    ASSERT_EQ(corpseCount(), 1);
    EXPECT_EQ(newestCorpse()->length, 4);
    EXPECT_EQ(m.map->cell(10, 11), cellCorpse);
    // The new spawn point is ringed by guard cells while the point itself stays free.
    EXPECT_EQ(m.map->cell(p.snake.spawnX + 1, p.snake.spawnY), cellSpawnGuard);
    EXPECT_EQ(m.map->cell(p.snake.spawnX, p.snake.spawnY), cellFree);
}

TEST_F(MatchRulesTest, CrashIntoAnotherBodyPaysItsOwner) {
    start(2);
    layOut(0, {{10, 10}, {9, 10}, {8, 10}}, directionRight);
    // Snake 1 lies in column 11 from its head at row 12 up to its tail at row 9. Snake 0 moves
    // right from (10, 10) and meets the third segment at (11, 10), neither head nor tail.
    layOut(1, {{11, 12}, {11, 11}, {11, 10}, {11, 9}}, directionDown);
    step();
    EXPECT_EQ(m.players[0].score, -3);
    EXPECT_EQ(m.players[1].score, 5);
    EXPECT_TRUE(m.players[0].snake.waiting);
    ASSERT_EQ(m.players[1].snake.length, 4);
    // The snake that was hit is not slowed: it makes its normal move in the same tick, from row 12
    // to row 13, and keeps its four segments.
    EXPECT_EQ(m.players[1].snake.segments[0], (CellPos{11, 13}));
    EXPECT_EQ(m.map->cell(11, 9), cellFree);  // its tail moved on
}

TEST_F(MatchRulesTest, HeadOnCollisionKillsBothWithoutGain) {
    start(3);
    layOut(0, {{10, 10}, {9, 10}}, directionRight);
    // The heads are two cells apart, so both have the free cell (11, 10) as their next one.
    // Nothing is on the map there, so the crash has to be found by comparing the next cells of the
    // two snakes.
    layOut(1, {{12, 10}, {13, 10}}, directionLeft);
    // A bystander far from the collision, there to show that its score does not change.
    layOut(2, {{30, 30}, {29, 30}}, directionRight);
    m.players[0].ammo = 2;
    m.players[1].ammo = 7;
    step();
    EXPECT_EQ(m.players[0].score, -3);
    EXPECT_EQ(m.players[1].score, -3);
    EXPECT_EQ(m.players[2].score, 0);
    EXPECT_EQ(m.players[0].ammo, 0);
    EXPECT_EQ(m.players[1].ammo, 0);
    EXPECT_TRUE(m.players[0].snake.waiting);
    EXPECT_TRUE(m.players[1].snake.waiting);
    EXPECT_EQ(corpseCount(), 2);
    EXPECT_EQ(m.map->cell(10, 10), cellCorpse);
    EXPECT_EQ(m.map->cell(12, 10), cellCorpse);
    // Neither snake enters the disputed cell: the remains lie where the heads were before the
    // tick.
    EXPECT_EQ(m.map->cell(11, 10), cellFree);
    EXPECT_EQ(log.size(), 2u);
}

// Two snakes without segments can still meet, since a waiting snake counts by its spawn point.
// Both pay the 3 points and nobody earns the 5 for a body hit.
TEST_F(MatchRulesTest, SnakesWaitingOnTheSameSpawnPointCollideInTheFirstTick) {
    start(2);
    waitAt(0, 20, 20, 0);
    waitAt(1, 20, 20, 0);
    m.players[0].isComputer = true;
    m.players[1].isComputer = true;
    step();
    EXPECT_EQ(m.players[0].score, -3);
    EXPECT_EQ(m.players[1].score, -3);
    EXPECT_EQ(corpseCount(), 2);
    // A snake that dies before it has laid a segment still leaves a corpse entry, with a length of
    // 0, so code that walks the remains must cope with an empty one.
    EXPECT_EQ(newestCorpse()->length, 0);
}

TEST_F(MatchRulesTest, WinnerIsTheLowestIndexAtTheTargetAndNothingElseRuns) {
    // The value of step() is the index of the winner, or -1 while the match goes on.
    start(3);
    m.pointsToWin = 10;
    layOut(0, {{10, 10}, {9, 10}}, directionRight);
    layOut(1, {{20, 10}, {19, 10}}, directionRight);
    m.players[1].score = 12;
    m.players[2].score = 10;
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(m.players[0].snake.segments[0], (CellPos{10, 10}));  // the movement did not run
    // Player 1 still has 12 points, yet player 0 wins with 10: reaching the target counts and the
    // index decides, not the higher score.
    m.players[0].score = 10;
    EXPECT_EQ(step(), 0);
}

// The order of the phases matters here. The player starts the tick above the target with 11
// points, but the crash is charged first, so the winner test sees 11 - 3 = 8 and returns -1.
TEST_F(MatchRulesTest, CrashBeforeTheWinnerPhaseCanTakeAPlayerBelowTheTarget) {
    start(1);
    m.pointsToWin = 10;
    m.players[0].score = 11;
    layOut(0, {{1, 10}, {2, 10}}, directionLeft);  // into the border
    EXPECT_EQ(step(), -1);
    EXPECT_EQ(m.players[0].score, 8);
}

// Meals are scored after the winner test of the same tick. The first step ends with 8 + 2 = 10
// points and still returns -1; the second finds the 10 points at its start and returns 0.
TEST_F(MatchRulesTest, TargetReachedByAMealWinsInTheNextTick) {
    start(1);
    m.pointsToWin = 10;
    m.players[0].score = 8;
    layOut(0, {{10, 10}, {9, 10}}, directionRight);
    makeItems(&m.meals, 1, themeFrameMeal);
    m.meals->positions[0] = CellPos{11, 10};
    EXPECT_EQ(step(), -1);
    EXPECT_EQ(m.players[0].score, 10);
    EXPECT_EQ(step(), 0);
}

TEST_F(MatchRulesTest, MealSetsGrowthScoresAndMovesAtOnce) {
    start(1);
    layOut(0, {{10, 10}, {9, 10}, {8, 10}}, directionRight);
    makeItems(&m.meals, 3, themeFrameMeal);
    // The positions chosen by makeItems are overwritten: one meal lies in the snake's way, and the
    // others stand far off to show that the eaten one does not land on them.
    m.meals->positions[0] = CellPos{40, 40};
    m.meals->positions[1] = CellPos{11, 10};
    m.meals->positions[2] = CellPos{40, 41};
    m.players[0].snake.growth = 1;  // set, not added to
    step();
    EXPECT_EQ(m.players[0].score, 2);
    EXPECT_EQ(m.players[0].snake.length, 4);
    // The meal sets the growth to 4 and the move of the same tick uses one, which leaves 3. Had
    // the meal added to the old value, 1 + 4 - 1 = 4 would remain.
    EXPECT_EQ(m.players[0].snake.growth, 3);
    CellPos moved = m.meals->positions[1];
    EXPECT_NE(moved, (CellPos{11, 10}));
    EXPECT_NE(moved, (CellPos{40, 40}));
    EXPECT_NE(moved, (CellPos{40, 41}));
    EXPECT_EQ(m.map->cell(moved.x, moved.y), cellFree);
    // Three of the five ticks use up the growth, from length 4 to 7; the last two show that the
    // snake then keeps its length.
    for (int t = 0; t < 5; t++) step();
    EXPECT_EQ(m.players[0].snake.length, 7);
    EXPECT_EQ(m.players[0].snake.growth, 0);
}

// The growth of 6 is replaced by 0 before the snake moves. The tail therefore leaves its cell in
// the same tick, and the length stays at 3.
TEST_F(MatchRulesTest, MealWithoutLengthIncreaseStopsTheGrowthAtOnce) {
    start(1);
    m.snakeLengthIncrease = 0;
    layOut(0, {{10, 10}, {9, 10}, {8, 10}}, directionRight);
    m.players[0].snake.growth = 6;
    makeItems(&m.meals, 1, themeFrameMeal);
    m.meals->positions[0] = CellPos{11, 10};
    step();
    EXPECT_EQ(m.players[0].snake.length, 3);
    EXPECT_EQ(m.players[0].snake.growth, 0);
}

TEST_F(MatchRulesTest, OneSegmentSnakeWithoutGrowthKeepsMoving) {
    // A meal in the first moving tick with no length increase leaves a snake of one segment.
    start(1);
    m.snakeLengthIncrease = 0;
    waitAt(0, 30, 30, 0);
    // The waiting snake starts to the left, which puts its head on (30, 30) and makes (29, 30) the
    // next cell, where the meal is laid below.
    m.queueCommand(0, commandTurnLeft);
    step();
    ASSERT_EQ(m.players[0].snake.length, 1);
    makeItems(&m.meals, 1, themeFrameMeal);
    m.meals->positions[0] = CellPos{29, 30};
    step();
    // A reference into the match, so the checks after the next step() read the new state through
    // the same name.
    const Snake& s = m.players[0].snake;
    EXPECT_EQ(s.growth, 0);
    ASSERT_EQ(s.length, 1);
    EXPECT_EQ(s.segments[0], (CellPos{29, 30}));
    EXPECT_EQ(m.map->cell(30, 30), cellFree);
    // The map holds a snake's index as the code of its cells, so 0 here means snake 0 and not a
    // free cell.
    EXPECT_EQ(m.map->cell(29, 30), 0);
    // The meal is gone now. With one segment the head is also the tail, so this move must free the
    // old cell and fill the new one without losing the segment.
    step();
    EXPECT_EQ(s.segments[0], (CellPos{28, 30}));
    EXPECT_EQ(m.map->cell(29, 30), cellFree);
    EXPECT_EQ(s.segmentFrames[0], 14);
}

TEST_F(MatchRulesTest, WaitingSnakeEatsAMealOnItsSpawnPoint) {
    start(1);
    waitAt(0, 30, 30, 0);
    makeItems(&m.meals, 1, themeFrameMeal);
    m.meals->positions[0] = CellPos{30, 30};
    step();
    EXPECT_TRUE(m.players[0].snake.waiting);
    // The growth is the full 4 because a waiting snake does not move; a moving snake has 3 left
    // after the same tick.
    EXPECT_EQ(m.players[0].snake.growth, 4);
    EXPECT_EQ(m.players[0].score, 2);
}

TEST_F(MatchRulesTest, SnakeWithoutSegmentsKeepsRoomForItsHeadAfterAMeal) {
    // With no length increase, a meal on the spawn point of a waiting snake would leave it
    // with neither segments nor growth: out of play for the rest of the match.
    start(1);
    m.snakeLengthIncrease = 0;
    waitAt(0, 30, 30, 0);
    makeItems(&m.meals, 1, themeFrameMeal);
    m.meals->positions[0] = CellPos{30, 30};
    step();
    EXPECT_EQ(m.players[0].snake.growth, 1);
    m.queueCommand(0, commandRight);
    // The first step lays the head on the spawn point and uses the growth of 1; the second moves
    // it. The length is therefore still 1, and the cell under the head carries index 0.
    step();
    step();
    const Snake& s = m.players[0].snake;
    EXPECT_FALSE(s.isOutOfPlay());
    ASSERT_EQ(s.length, 1);
    EXPECT_EQ(m.map->cell(s.segments[0].x, s.segments[0].y), 0);
}

TEST_F(MatchRulesTest, BonusGivesAShotUntilTheHandIsFull) {
    start(2);
    layOut(0, {{10, 10}, {9, 10}}, directionRight);
    layOut(1, {{10, 20}, {9, 20}}, directionRight);
    m.players[0].ammo = 3;
    // Ten shots are a full hand, so this player's count must stay at 10, while player 0 goes from
    // 3 to 4.
    m.players[1].ammo = 10;
    makeItems(&m.bonuses, 2, themeFrameBonus);
    m.bonuses->positions[0] = CellPos{11, 10};
    m.bonuses->positions[1] = CellPos{11, 20};
    step();
    EXPECT_EQ(m.players[0].ammo, 4);
    EXPECT_EQ(m.players[1].ammo, 10);
    EXPECT_NE(m.bonuses->positions[1], (CellPos{11, 20}));  // used up all the same
    // Unlike a meal, a bonus brings no points.
    EXPECT_EQ(m.players[1].score, 0);
}

TEST_F(MatchRulesTest, CommandQueueHoldsNineAndRefusesDuringTheStartDelay) {
    start(2);
    waitAt(0, 20, 20, 0);
    waitAt(1, 40, 20, 10);
    // Even k queues right and odd k down, so the tenth command (k = 9) is a down. Had it pushed
    // out an older one, commands[0] would be down and not right.
    for (int k = 0; k < 10; k++) m.queueCommand(0, k % 2 ? commandDown : commandRight);
    EXPECT_EQ(m.players[0].commandCount, 9);
    EXPECT_EQ(m.players[0].commands[0], commandRight);  // the ninth, newest first
    EXPECT_EQ(m.players[0].commands[8], commandRight);  // the first
    // Refused because snake 1 still has a start delay of 10; the command is dropped, not kept for
    // later.
    m.queueCommand(1, commandUp);
    m.queueCommand(0, 7);
    EXPECT_EQ(m.players[1].commandCount, 0);
    step();
    EXPECT_EQ(m.players[0].commandCount, 8);  // one command per tick
    EXPECT_EQ(m.players[1].snake.startDelay, 9);
    // The step above took the delay from 10 to 9, and these nine take it to 0, from where commands
    // are accepted.
    for (int t = 0; t < 9; t++) step();
    EXPECT_EQ(m.players[1].snake.startDelay, 0);
    m.queueCommand(1, commandUp);
    step();
    EXPECT_FALSE(m.players[1].snake.waiting);
    EXPECT_EQ(m.players[1].snake.direction, directionUp);
}

// For a waiting snake the turn commands name a side of the screen: turn right starts it to the
// right. A moving snake turns relative to its course, so turn left while heading down leads right.
// Fire keeps the waiting direction, down.
TEST_F(MatchRulesTest, FirstCommandStartsAWaitingSnake) {
    struct Case {
        int command;
        int direction;
    };
    const Case cases[] = {{commandTurnRight, directionRight},
                          {commandTurnLeft, directionLeft},
                          {commandFire, directionDown},
                          {commandUp, directionUp},
                          {commandLeft, directionLeft}};
    start(5);
    for (int i = 0; i < 5; i++) {
        // Spawn points at columns 10, 22, 34, 46 and 58 are far enough apart that the guard rings
        // do not touch and no snake disturbs another.
        waitAt(i, 10 + 12 * i, 20, 0);
        m.queueCommand(i, cases[i].command);
    }
    step();
    for (int i = 0; i < 5; i++) {
        const Snake& s = m.players[i].snake;
        EXPECT_FALSE(s.waiting) << "case " << i;
        EXPECT_EQ(s.direction, cases[i].direction) << "case " << i;
        ASSERT_EQ(s.length, 1);
        EXPECT_EQ(s.segments[0], (CellPos{10 + 12 * i, 20}));  // does not move in that tick
        EXPECT_EQ(m.map->cell(11 + 12 * i, 21), cellFree);     // the guard ring is gone
    }
}

TEST_F(MatchRulesTest, MovingSnakeRefusesToReverseButTurns) {
    start(1);
    layOut(0, {{20, 20}, {19, 20}}, directionRight);
    // One command is taken per tick. The refused reversal uses up the first tick, so the turn down
    // comes in the second and the turn back to the right in the third, with the head going (21,
    // 20), (21, 21), (22, 21).
    m.queueCommand(0, commandLeft);
    m.queueCommand(0, commandTurnRight);
    m.queueCommand(0, commandTurnLeft);
    step();
    EXPECT_EQ(m.players[0].snake.direction, directionRight);
    step();
    EXPECT_EQ(m.players[0].snake.direction, directionDown);
    step();
    EXPECT_EQ(m.players[0].snake.direction, directionRight);
    EXPECT_EQ(m.players[0].snake.segments[0], (CellPos{22, 21}));
}

TEST_F(MatchRulesTest, SpawnPointsStayInsideAndMarkTheirRing) {
    start(1);
    // The points are random, so many are drawn to reach the edges of the range. With columns 3 to
    // 76 the ring covers at most columns 2 to 77 and stays clear of the border.
    for (int k = 0; k < 500; k++) {
        ASSERT_TRUE(m.spawnSnake(0));
        const Snake& s = m.players[0].snake;
        ASSERT_GE(s.spawnX, 3);
        ASSERT_LE(s.spawnX, 76);
        ASSERT_GE(s.spawnY, 3);
        ASSERT_LE(s.spawnY, 52);
    }
    m.players[0].snake.placeSpawnMarker(screen.get(), 0);
    const Snake& s = m.players[0].snake;
    int guards = 0;
    // Counts the guards in the square of nine cells around the point: eight of them, as the middle
    // must stay free.
    for (int x = s.spawnX - 1; x <= s.spawnX + 1; x++)
        for (int y = s.spawnY - 1; y <= s.spawnY + 1; y++)
            guards += m.map->cell(x, y) == cellSpawnGuard;
    EXPECT_EQ(guards, 8);
    EXPECT_EQ(m.map->cell(s.spawnX, s.spawnY), cellFree);
}

// A snake of a new match may start at once, with a delay of 0, whereas one that has died waits
// with a delay of 10.
TEST_F(MatchRulesTest, SetupLeavesEverySnakeWaitingWithItsGrowth) {
    m.levelFile = nullptr;
    m.setupMatch(8, screen.get());
    for (int i = 0; i < 8; i++) {
        Snake& s = m.players[i].snake;
        s.placeSpawnMarker(screen.get(), 0);
        EXPECT_TRUE(s.waiting);
        EXPECT_FALSE(s.absent);
        EXPECT_EQ(s.length, 0);
        EXPECT_EQ(s.growth, 10);
        EXPECT_EQ(s.direction, directionDown);
        EXPECT_EQ(s.startDelay, 0);
        EXPECT_GE(s.spawnX, 3);
        EXPECT_LE(s.spawnX, 76);
        EXPECT_GE(s.spawnY, 3);
        EXPECT_LE(s.spawnY, 52);
    }
    // No meals or bonuses were asked for, so the sets are not created, and whoever uses these
    // pointers must expect null.
    EXPECT_EQ(m.meals, nullptr);
    EXPECT_EQ(m.bonuses, nullptr);
}

TEST_F(MatchRulesTest, LevelWithoutRoomLeavesSnakesAbsentAndRetriesEveryTick) {
    m.levelFile = "full.arn";
    LevelMap full;
    for (int i = 0; i < arenaCellCount; i++) full.cells[i] = cellSoftWallA;
    // Must succeed before setupMatch loads the file; otherwise the checks below would run on some
    // other arena.
    ASSERT_TRUE(full.saveLevel("full.arn"));
    m.mealCount = 3;
    m.bonusCount = 2;
    m.setupMatch(2, screen.get());
    EXPECT_TRUE(m.players[0].snake.absent);
    EXPECT_TRUE(m.players[1].snake.absent);
    for (int i = 0; i < 3; i++) EXPECT_FALSE(m.meals->isPlaced(i));  // nowhere to go
    // A command for an absent snake must not wait in the queue: the count is still 0 when the
    // snake comes back at the end of the test.
    m.queueCommand(0, commandFire);
    for (int t = 0; t < 5; t++) EXPECT_EQ(step(), -1);
    EXPECT_TRUE(m.players[0].snake.absent);
    // Room appears: the next tick finds a spawn point and the snake waits with its delay.
    m.map->reset();
    step();
    EXPECT_FALSE(m.players[0].snake.absent);
    EXPECT_TRUE(m.players[0].snake.waiting);
    // The delay of 10 is set when the point is found, and the movement phase of that same tick
    // already takes one off.
    EXPECT_EQ(m.players[0].snake.startDelay, 9);
    EXPECT_EQ(m.players[0].commandCount, 0);
}

TEST_F(MatchRulesTest, DamagedLevelIsCleanedForPlay) {
    m.levelFile = "bad.arn";
    LevelMap bad;
    // One case of each kind: an opening in the border, the index of a snake, remains of a match
    // and a code with no meaning. The border is closed with a hard wall, and the other three
    // become free.
    bad.cell(0, 20) = cellFree;
    bad.cell(30, 30) = 3;
    bad.cell(31, 30) = cellCorpse;
    bad.cell(32, 30) = -9;
    ASSERT_TRUE(bad.saveLevel("bad.arn"));
    // With no players, no spawn ring can cover the cells checked below.
    m.setupMatch(0, screen.get());
    EXPECT_EQ(m.map->cell(0, 20), cellHardWallA);
    EXPECT_EQ(m.map->cell(30, 30), cellFree);
    EXPECT_EQ(m.map->cell(31, 30), cellFree);
    EXPECT_EQ(m.map->cell(32, 30), cellFree);
}

TEST_F(MatchRulesTest, StartingASnakeKeepsCellsOthersEnteredInItsRing) {
    start(2);
    waitAt(0, 20, 20, 0);
    m.map->cell(21, 21) = 1;  // snake 1 has moved into the ring meanwhile
    layOut(1, {{21, 21}, {22, 21}}, directionLeft);
    // Starting the snake clears its ring, but a ring cell is freed only if it still holds the
    // guard code. Freeing all eight blindly would wipe the head of snake 1 at (21, 21) from the
    // map.
    m.players[0].snake.startSnake(screen.get());
    EXPECT_EQ(m.map->cell(21, 21), 1);
    EXPECT_EQ(m.map->cell(19, 19), cellFree);
    EXPECT_EQ(m.map->cell(21, 20), cellFree);
}

TEST_F(MatchRulesTest, SnakeWithoutSegmentsOrGrowthStaysOutOfPlay) {
    m.defaultSnakeLength = 0;
    start(2);
    waitAt(0, 20, 20, 0);
    m.players[0].snake.growth = 0;
    m.players[0].isComputer = true;
    layOut(1, {{22, 20}, {23, 20}, {24, 20}}, directionLeft);  // runs across the spawn point
    // Snake 1 goes from column 22 to column 18 and passes the spawn point at column 20 on the way.
    // Neither a crash nor points may come of it.
    for (int t = 0; t < 4; t++) step();
    EXPECT_EQ(m.players[0].snake.length, 0);
    EXPECT_EQ(m.players[0].score, 0);
    EXPECT_EQ(m.players[1].score, 0);
    EXPECT_FALSE(m.players[1].snake.waiting);
    // Counts cells with the code of snake 0, to show that it never laid a head.
    int cellsOfZero = 0;
    for (int i = 0; i < arenaCellCount; i++) cellsOfZero += m.map->cells[i] == 0;
    EXPECT_EQ(cellsOfZero, 0);
}

// The meal's offset from the head is compared with its sign. Right of the head the course is right
// if dx > dy, else down; left of it, left if dx < dy, else up. With dx 5 and dy -10 that gives
// right, although the meal is further away vertically.
TEST_F(MatchRulesTest, ComputerHeadsForTheNearestMealBySignedComparisons) {
    struct Case {
        int direction;  // course before the tick
        CellPos meal;
        int expected;
    };
    // The head is at (40, 30); every next cell is free, so the obstacle test never turns.
    const Case cases[] = {
        {directionUp, {45, 32}, directionRight},  // dx 5 > dy 2
        {directionUp, {42, 40}, directionUp},     // dx 2 <= dy 10 gives down: a reversal, refused
        {directionRight, {42, 40}, directionDown},
        {directionUp, {35, 28}, directionLeft},      // dx -5 < dy -2
        {directionUp, {38, 20}, directionUp},        // dx -2 >= dy -10
        {directionDown, {40, 10}, directionDown},    // dx 0: no change
        {directionRight, {30, 30}, directionRight},  // left would reverse
        {directionLeft, {45, 20}, directionLeft},    // dx 5 > dy -10 gives right: refused
    };
    start(1);
    m.players[0].isComputer = true;
    makeItems(&m.meals, 2, themeFrameMeal);
    for (const Case& c : cases) {
        // Removes the previous case's snake, whose cells could otherwise turn this one aside.
        m.map->reset();
        // The second segment goes on the cell opposite to the course, so the body agrees with the
        // direction: heading up, it is (40, 31).
        CellPos behind{40 - stepX(c.direction), 30 - stepY(c.direction)};
        layOut(0, {{40, 30}, behind}, c.direction);
        m.meals->positions[0] = c.meal;
        m.meals->positions[1] = CellPos{70, 50};  // further away
        step();
        EXPECT_EQ(m.players[0].snake.direction, c.expected)
            << "meal " << c.meal.x << ", " << c.meal.y;
    }
}

TEST_F(MatchRulesTest, ComputerTakesTheFirstOfEquallyNearMealsAndAvoidsWalls) {
    start(1);
    m.players[0].isComputer = true;
    makeItems(&m.meals, 2, themeFrameMeal);
    layOut(0, {{40, 30}, {40, 31}}, directionUp);
    // The distance is the sum of the squares, 3 * 3 + 0 * 0 = 9. On a tie the earlier item stays
    // chosen, so the snake goes left.
    m.meals->positions[0] = CellPos{37, 30};  // distance 9, left
    m.meals->positions[1] = CellPos{43, 30};  // distance 9, right
    step();
    EXPECT_EQ(m.players[0].snake.direction, directionLeft);
    // Walled in on three sides: the obstacle test turns until the only free cell is ahead.
    m.map->reset();
    layOut(0, {{40, 30}, {41, 30}}, directionLeft);
    m.map->cell(39, 30) = cellHardWallA;
    m.map->cell(40, 29) = cellSoftWallA;
    // Both meals lie straight to the left, so the wish to go there meets the wall at (39, 30) and
    // the obstacle test has to overrule it.
    m.meals->positions[0] = CellPos{20, 30};
    m.meals->positions[1] = CellPos{20, 30};
    step();
    EXPECT_EQ(m.players[0].snake.direction, directionDown);
    EXPECT_EQ(m.players[0].snake.segments[0], (CellPos{40, 31}));
    EXPECT_EQ(m.players[0].score, 0);
}

TEST_F(MatchRulesTest, SetupDrawsMealsThenBonusesThenSpawnPointsEachXBeforeY) {
    m.levelFile = nullptr;  // the reset arena: every candidate is taken at the first draw
    m.mealCount = 2;
    m.bonusCount = 1;
    m.seed = 4321;
    m.setupMatch(2, screen.get());
    // Ten values: two for each of the two meals, the bonus and the two spawn points. A refused
    // candidate or a changed order would shift the later ones. Calling srand after the setup does
    // no harm, as the match keeps its own generator.
    std::vector<int> r = draws(4321, 10);
    EXPECT_EQ(m.meals->positions[0], (CellPos{r[0] % 70 + 4, r[1] % 46 + 4}));
    EXPECT_EQ(m.meals->positions[1], (CellPos{r[2] % 70 + 4, r[3] % 46 + 4}));
    EXPECT_EQ(m.bonuses->positions[0], (CellPos{r[4] % 70 + 4, r[5] % 46 + 4}));
    EXPECT_EQ(spawnOf(m.players[0].snake), (CellPos{r[6] % 74 + 3, r[7] % 50 + 3}));
    EXPECT_EQ(spawnOf(m.players[1].snake), (CellPos{r[8] % 74 + 3, r[9] % 50 + 3}));
}

TEST_F(MatchRulesTest, HeadOnCollisionPlacesTheOtherSnakeBeforeTheTestedOne) {
    start(2);
    layOut(0, {{10, 10}, {9, 10}}, directionRight);
    layOut(1, {{12, 10}, {13, 10}}, directionLeft);
    // A seed whose first two candidates are both taken: free squares, apart from each other.
    auto candidate = [](const std::vector<int>& r, int k) {
        return CellPos{r[2 * k] % 74 + 3, r[2 * k + 1] % 50 + 3};
    };
    // The search stops at the first seed whose two candidates fit. If one were refused, further
    // values would be drawn and the two points could no longer be matched to r.
    unsigned seed = 1;
    for (;; seed++) {
        std::vector<int> r = draws(seed, 4);
        CellPos a = candidate(r, 0), b = candidate(r, 1);
        if (m.map->isAreaFree(a.x, a.y, 2) && m.map->isAreaFree(b.x, b.y, 2) &&
            (std::abs(a.x - b.x) > 2 || std::abs(a.y - b.y) > 2))
            break;
    }
    std::vector<int> r = draws(seed, 4);
    // Reseeds right before the tick, so that the respawns take the values foretold by draws().
    seedMatchRandom(seed);
    step();
    EXPECT_EQ(spawnOf(m.players[1].snake), candidate(r, 0));  // m is placed first
    EXPECT_EQ(spawnOf(m.players[0].snake), candidate(r, 1));
}

TEST_F(MatchRulesTest, ComputerDrawsItsTurnSideThenItsShotOnlyWithAmmunition) {
    start(1);
    m.players[0].isComputer = true;
    // Heading right at a wall, both sides free: the first draw picks the side.
    auto layOutAtWall = [&](int ammo) {
        m.map->reset();
        m.shots.clear();
        layOut(0, {{40, 30}, {39, 30}}, directionRight);
        m.map->cell(41, 30) = cellHardWallA;
        m.players[0].ammo = ammo;
    };
    unsigned leftward = 1, rightward = 1;  // seeds whose first draw is 0 and 1 modulo 2
    while (draws(leftward, 1)[0] % 2 != 0) leftward++;
    while (draws(rightward, 1)[0] % 2 != 1) rightward++;
    for (unsigned seed : {leftward, rightward}) {
        layOutAtWall(0);
        std::vector<int> r = draws(seed, 3);
        seedMatchRandom(seed);
        step();
        EXPECT_EQ(m.players[0].snake.direction, r[0] % 2 == 0 ? directionUp : directionDown);
        // The match's next value shows how many were used: getting r[1] means that the tick drew
        // just one, for the side.
        EXPECT_EQ(matchRand(), r[1]) << "without ammunition nothing more is drawn";
    }
    // With ammunition the second draw decides the shot: one seed that fires, one that does not.
    unsigned fires = 1, holds = 1;
    while (draws(fires, 2)[1] % 16 != 0) fires++;
    while (draws(holds, 2)[1] % 16 == 0) holds++;
    for (unsigned seed : {fires, holds}) {
        layOutAtWall(3);
        std::vector<int> r = draws(seed, 3);
        seedMatchRandom(seed);
        step();
        bool fired = seed == fires;
        EXPECT_EQ(m.players[0].ammo, fired ? 2 : 3) << seed;
        // One unit of ammunition fires a pair, so the count falls from 3 to 2 while two shots
        // appear.
        EXPECT_EQ(m.shots.shots.size(), fired ? 2u : 0u) << seed;
        EXPECT_EQ(matchRand(), r[2]) << seed;
    }
}

// Starting a snake clears its ring, but dying while waiting does not: the eight guards stay on the
// map although both snakes have new spawn points.
TEST_F(MatchRulesTest, SnakesDyingWhileWaitingLeaveTheirGuardRingBehind) {
    start(2);
    waitAt(0, 20, 20, 0);
    waitAt(1, 20, 20, 0);
    step();  // human players without commands: both still wait when they meet
    EXPECT_EQ(m.players[0].score, -3);
    EXPECT_EQ(m.players[1].score, -3);
    for (int i = 0; i < 2; i++) EXPECT_NE(spawnOf(m.players[i].snake), (CellPos{20, 20}));
    for (int x = 19; x <= 21; x++)
        for (int y = 19; y <= 21; y++)
            EXPECT_EQ(m.map->cell(x, y), x == 20 && y == 20 ? cellFree : cellSpawnGuard)
                << x << ", " << y;
}

}  // namespace
