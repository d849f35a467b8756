// MatchState: one match on one level, its options, players, arena, items, shots and remains.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <vector>

#include "game/ComputerSkill.h"
#include "game/ItemSet.h"
#include "game/LevelMap.h"
#include "game/PlayerState.h"
#include "game/ScoreEvent.h"
#include "game/ShotList.h"
#include "gfx/List.h"

class Vrek_Sprite;

constexpr int maxPlayers = 8;
constexpr int spawnRetries = 100;  // candidates tested after the first before a snake is absent

class MatchState {
public:
    // Empty shots and corpses, no players, items or theme; a reset map with top 32.
    MatchState();
    // Releases whatever teardownMatch has not released yet.
    ~MatchState();
    MatchState(const MatchState&) = delete;
    MatchState& operator=(const MatchState&) = delete;

    // Seeds the generator, loads theme and level, places items and gives n players (at most 8)
    // their snakes and spawn points. The level is cleaned for play (see LevelMap::cleanForMatch).
    void setupMatch(int n, SDL_Surface* screen);
    // A new free spawn point for snake i; false after 101 failed candidates.
    bool spawnSnake(int i);
    // Releases everything the match owns; safe to call twice.
    void teardownMatch();

    // Queues cmd for player i unless the queue is full or the snake's start delay runs.
    void queueCommand(int i, int cmd);
    // One tick of the rules; the index of the winner, or -1.
    int stepMatch(SDL_Surface* screen);
    // Places player i's snake anew (start delay 10) or makes it absent.
    void respawnPlayer(int i, SDL_Surface* screen);
    // Shots meet what lies ahead of them: walls, remains, guard cells and snakes.
    void checkShots(SDL_Surface* screen);

    // Arena, panel and items, drawn in full once before the first tick.
    void drawMatch(SDL_Surface* screen);
    void drawPanel(SDL_Surface* screen);

    // Game options copied in by the caller.
    int defaultSnakeLength;
    int snakeLengthIncrease;
    int mealCount;
    int mealChangeTime;  // ticks between relocations, minus one
    int bonusCount;
    int bonusChangeTime;
    int seed;
    int maxAmmo;
    int pointsToWin;
    int pointsPerMeal;
    int pointsPerShotHit;  // to the shooter, per snake cut or killed
    int pointsPerBodyHit;  // to the owner of a body another snake crashed into
    int crashPenalty;
    int hitPenalty;         // to the player whose snake a shot cut or killed
    ComputerSkill computerSkill;  // how every computer player of the match plays
    const char* levelFile;  // borrowed, or null: the reset arena
    const char* themeFile;  // borrowed, or null: an empty theme
    // What the theme may still decode to when its pictures share a match-wide limit with the
    // snake banks (a joined match's files all come from the host); null: the bank's own limits.
    int64_t* themePixelsLeft;  // borrowed, or null
    // When set, the arena is these arenaCellCount codes (a replay's level as it was played)
    // instead of levelFile's; they are cleaned for play all the same.
    const int32_t* levelCells;  // borrowed, or null

    PlayerState* players;    // owned; playerCount records
    LevelMap* map;           // owned
    Vrek_Sprite* themeBank;  // owned, created by setupMatch
    Vrek_Sprite* panelFont;  // borrowed
    int playerCount;
    int mealTimer;
    ItemSet* meals;  // owned, or null without meals
    int bonusTimer;
    ItemSet* bonuses;  // owned, or null without bonuses
    ShotList shots;
    List corpses;              // of Corpse, owned
    Mix_Chunk* const* sounds;  // borrowed: the six effects, or null for silence

    // When set, every score change is appended here (recorders and tests); null in play.
    std::vector<ScoreEvent>* scoreLog;  // borrowed
    // When set, the sound effects of a tick are counted here by effect (soundEffectCount
    // counters) instead of played: a match played again after a correction plays only what
    // was not heard yet. Null in ordinary play.
    int* effectCounts;  // borrowed

private:
    void spawnAbsentSnakes(SDL_Surface* screen);
    void fadeCorpses(SDL_Surface* screen);
    void advanceRelocationTimers();
    void carryOutCommand(int i, SDL_Surface* screen);
    void steerComputer(int i, SDL_Surface* screen);
    void aimAtNearestMeal(Snake& snake);
    void fire(int i, SDL_Surface* screen);
    void resolveCollisions(SDL_Surface* screen);
    void killSnake(int i, SDL_Surface* screen);
    int findWinner() const;
    void eatItems(SDL_Surface* screen);
    void shotHitsSnake(Shot& shot, int victim, int x, int y, SDL_Surface* screen);
    void dropCorpseSegmentAt(int x, int y);
    void restoreSnakePictures(const Snake& started, SDL_Surface* screen);
    void startSnakeOf(int i, SDL_Surface* screen);
    void addPoints(int player, ScoreReason reason, int delta);
    void playSound(int effect) const;
    int cellCodeAt(CellPos at) const;
};
