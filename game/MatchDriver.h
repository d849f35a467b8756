// MatchDriver: a headless match on an in-memory screen, run tick by tick with invariant checks.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "game/MatchState.h"
#include "game/ScoreEvent.h"

class Vrek_Sprite;

// The twelve game options a match copies, with the defaults of a fresh options file.
struct MatchSettings {
    int defaultSnakeLength = 10;
    int snakeLengthIncrease = 5;
    int mealCount = 10;
    int mealChangeTime = 15;
    int bonusCount = 10;
    int bonusChangeTime = 15;
    int pointsToWin = 10;
    int pointsPerMeal = 1;
    int pointsPerShotHit = 2;
    int pointsPerBodyHit = 3;
    int crashPenalty = 3;
    int hitPenalty = 1;
    int maxAmmo = 10;
};

class MatchDriver {
public:
    MatchDriver();
    ~MatchDriver();
    MatchDriver(const MatchDriver&) = delete;
    MatchDriver& operator=(const MatchDriver&) = delete;

    // Builds and sets up the match the way the game does: options, level, theme, seed, then
    // `players` players, player i steered by the computer when bit i of computerMask is set,
    // every snake drawn with snakeBank (borrowed, may be null), every player named "P<i+1>".
    // The screen is a 640 x 480 16-bit surface of the driver's own. False when it cannot be made.
    bool setUp(const MatchSettings& settings, const char* levelFile, const char* themeFile,
               int seed, int players, unsigned computerMask, Vrek_Sprite* snakeBank);
    // A command queued for a human player just before the step of the given tick (0 = first).
    void addCommand(int tick, int player, int command);
    // One tick: queues this tick's scripted commands, steps the match and checks the invariants.
    // The winner's index, or -1.
    int step();
    // Up to n ticks; stops at a winner or a broken invariant. The number of ticks run.
    int run(int n);
    // Checks the whole match; on a fault records a description and returns false.
    bool checkInvariants();

    MatchState& match() { return *match_; }
    SDL_Surface* screen() { return screen_; }
    int tick() const { return tick_; }
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }
    // Score changes of the last tick.
    const std::vector<ScoreEvent>& lastEvents() const { return events_; }

    bool checkEveryTick;  // off for benchmarks

private:
    bool fail(const std::string& what);
    bool checkMap();
    bool checkSnakes(std::vector<int>* covered);
    bool checkCorpses(std::vector<int>* covered);
    bool checkItemsAndShots();
    bool checkScores();

    struct Scripted {
        int tick;
        int player;
        int command;
    };

    MatchState* match_;    // owned
    SDL_Surface* screen_;  // owned
    std::string levelFile_;
    std::string themeFile_;
    std::vector<std::string> names_;
    std::vector<Scripted> script_;
    std::vector<ScoreEvent> events_;
    std::vector<int> scoresBefore_;
    int tick_;
    std::string failure_;
};
