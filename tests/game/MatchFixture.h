// MatchFixture: a match on the reset arena with test banks, and helpers that lay snakes out.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/Corpse.h"
#include "game/MatchState.h"
#include "gfx/Vrek_Sprite.h"
#include "tests/game/GameTestBanks.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/support/TestSurface.h"

class MatchFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        ASSERT_TRUE(writeTestTheme("t.thm"));
        ASSERT_TRUE(writeTestSnakeBank("s.snk"));
        screen = makeSurface(640, 480, 16);
        ASSERT_TRUE(snakeBank.load("s.snk", screen->format));
        m.defaultSnakeLength = 10;
        m.snakeLengthIncrease = 4;
        m.mealCount = 0;
        m.mealChangeTime = 15;
        m.bonusCount = 0;
        m.bonusChangeTime = 15;
        m.seed = 1234;
        m.maxAmmo = 10;
        m.pointsToWin = 100;
        m.pointsPerMeal = 2;
        m.pointsPerShotHit = 4;
        m.pointsPerBodyHit = 5;
        m.crashPenalty = 3;
        m.hitPenalty = 1;
        m.themeFile = "t.thm";
        m.scoreLog = &log;
    }

    void TearDown() override { m.teardownMatch(); }

    // Sets the match up with n human players, then clears the arena so that each test lays out
    // exactly the snakes it needs; every snake waits on a spawn point of its own, off to the side.
    void start(int n) {
        m.setupMatch(n, screen.get());
        m.map->reset();
        for (int i = 0; i < n; i++) {
            PlayerState& p = m.players[i];
            p.name = names[i];
            p.slot = i;
            p.snake.bank = &snakeBank;
            p.snake.growth = m.defaultSnakeLength;
        }
    }

    // Snake i moving with the given segments (head first) and direction, no growth left.
    void layOut(int i, const std::vector<CellPos>& cells, int direction) {
        Snake& s = m.players[i].snake;
        s.segments = cells;
        s.segmentFrames.assign(cells.size(), 0);
        s.length = static_cast<int>(cells.size());
        s.direction = direction;
        s.waiting = false;
        s.absent = false;
        s.growth = 0;
        s.startDelay = 0;
        for (const CellPos& c : cells) m.map->cell(c.x, c.y) = i;
    }

    // Snake i waiting on (x, y) with its guard ring.
    void waitAt(int i, int x, int y, int delay) {
        Snake& s = m.players[i].snake;
        s.resetSnake();
        s.growth = m.defaultSnakeLength;
        s.spawnX = x;
        s.spawnY = y;
        s.placeSpawnMarker(screen.get(), delay);
    }

    // Places meal or bonus k of a set made for the test.
    ItemSet* makeItems(ItemSet** set, int n, int frame) {
        *set = new ItemSet;
        (*set)->fillItems(n, screen.get(), m.map, m.themeBank, frame);
        return *set;
    }

    int corpseCount() const { return m.corpses.count; }
    Corpse* newestCorpse() const {
        return m.corpses.head ? static_cast<Corpse*>(m.corpses.head->data) : nullptr;
    }
    int step() { return m.stepMatch(screen.get()); }

    ScopedTempDir dir;
    SurfacePtr screen;
    Vrek_Sprite snakeBank;
    MatchState m;
    std::vector<ScoreEvent> log;
    const char* names[8] = {"Ann", "Bob", "Cyd", "Dee", "Eve", "Fay", "Gus", "Hal"};
};
