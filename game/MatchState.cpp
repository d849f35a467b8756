// MatchState: setting up a match, placing snakes on spawn points and tearing the match down.
#include "game/MatchState.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "game/Corpse.h"
#include "game/MatchRandom.h"
#include "gfx/Vrek_Sprite.h"
#include "sound/sound.h"

// Builds a match from options its caller has copied in, places the snakes and takes it all down
// again. The constructor makes just the arena map; the options must be set before setupMatch,
// which creates the theme bank, items and players and hands map and bank on to whatever borrows
// them. Spawn points come from the match's generator, so the order of draws is part of a
// replayable match. Queued commands, score changes and sounds pass through the small methods at
// the end.
MatchState::MatchState()
    : defaultSnakeLength(0),
      snakeLengthIncrease(0),
      mealCount(0),
      mealChangeTime(0),
      bonusCount(0),
      bonusChangeTime(0),
      seed(0),
      maxAmmo(0),
      pointsToWin(0),
      pointsPerMeal(0),
      pointsPerShotHit(0),
      pointsPerBodyHit(0),
      crashPenalty(0),
      hitPenalty(0),
      computerSkill(skillNormal),
      levelFile(nullptr),
      themeFile(nullptr),
      themePixelsLeft(nullptr),
      levelCells(nullptr),
      players(nullptr),
      map(new LevelMap),
      themeBank(nullptr),
      panelFont(nullptr),
      playerCount(0),
      mealTimer(0),
      meals(nullptr),
      bonusTimer(0),
      bonuses(nullptr),
      sounds(nullptr),
      scoreLog(nullptr),
      effectCounts(nullptr) {}

MatchState::~MatchState() { teardownMatch(); }

// Runs once per object: teardownMatch deletes the map that the constructor made, and this method
// uses it from the start. The arena must be filled before snakes are placed, because spawnSnake
// tests its cells.
void MatchState::setupMatch(int n, SDL_Surface* screen) {
    seedMatchRandom(static_cast<unsigned>(seed));
    themeBank = new Vrek_Sprite;
    // A match without theme or screen still gets a bank, so map, shots and items are handed a real
    // object.
    if (themeFile && screen) themeBank->load(themeFile, screen->format, themePixelsLeft);
    map->theme = themeBank;
    shots.map = map;
    shots.bank = themeBank;
    if (levelCells) {
        std::copy(levelCells, levelCells + arenaCellCount, map->cells);
        map->cleanForMatch();
    } else if (levelFile && map->loadLevel(levelFile)) {
        int cleaned = map->cleanForMatch();
        if (cleaned > 0)
            std::fprintf(stderr,
                         "ARN : %s: %d cells a match cannot hold were made free or border wall\n",
                         levelFile, cleaned);
    }
    if (mealCount > 0) {
        meals = new ItemSet;
        meals->fillItems(mealCount, screen, map, themeBank, static_cast<int>(themeFrameMeal));
        mealTimer = 0;
    }
    if (bonusCount > 0) {
        bonuses = new ItemSet;
        bonuses->fillItems(bonusCount, screen, map, themeBank, static_cast<int>(themeFrameBonus));
        bonusTimer = 0;
    }
    // Snake codes in the map index the player table: never more players than codes.
    playerCount = n < 0 ? 0 : n > maxPlayers ? maxPlayers : n;
    players = new PlayerState[static_cast<size_t>(playerCount)];
    for (int i = 0; i < playerCount; i++) {
        Snake& snake = players[i].snake;
        snake.map = map;
        snake.index = i;
        snake.direction = 3;
        snake.waiting = true;
        snake.absent = false;
        // A snake that finds no room starts absent; spawnAbsentSnakes tries again in later ticks.
        if (spawnSnake(i))
            snake.growth = defaultSnakeLength;
        else
            snake.absent = true;
    }
}

bool MatchState::spawnSnake(int i) {
    Snake& snake = players[i].snake;
    snake.resetSnake();
    for (int tried = 0; tried <= spawnRetries; tried++) {
        // Gives x from 3 to 76 and y from 3 to 52: a draw of 75 makes x 75 % 74 + 3 = 4.
        snake.spawnX = matchRand() % 74 + 3;
        snake.spawnY = matchRand() % 50 + 3;
        if (map->isAreaFree(snake.spawnX, snake.spawnY, 2)) return true;
    }
    // After 101 refusals one more point is drawn and left untested, 204 draws in all; dropping it
    // would shift the match's later draws.
    snake.spawnX = matchRand() % 74 + 3;
    snake.spawnY = matchRand() % 50 + 3;
    return false;
}

void MatchState::teardownMatch() {
    // The nodes hold plain pointers, so the corpses are released while the list can still reach
    // them.
    for (ListNode* node = corpses.head; node; node = node->next)
        releaseCorpse(static_cast<Corpse*>(node->data));
    corpses.clear();
    delete[] players;
    players = nullptr;
    playerCount = 0;
    delete map;
    map = nullptr;
    delete meals;
    meals = nullptr;
    delete bonuses;
    bonuses = nullptr;
    if (themeBank) {
        themeBank->release();
        delete themeBank;
        themeBank = nullptr;
    }
    shots.clear();
    shots.map = nullptr;
    shots.bank = nullptr;
}

void MatchState::respawnPlayer(int i, SDL_Surface* screen) {
    PlayerState& player = players[i];
    if (spawnSnake(i)) {
        player.snake.placeSpawnMarker(screen, spawnStartDelay);
        // Old commands are dropped, or the first of them would start the new snake.
        player.commandCount = 0;
        player.snake.growth = defaultSnakeLength;
    } else {
        player.snake.absent = true;
    }
}

void MatchState::queueCommand(int i, int cmd) {
    if (i < 0 || i >= playerCount || cmd < commandRight || cmd > commandFire) return;
    PlayerState& player = players[i];
    if (player.commandCount >= maxQueuedCommands || player.snake.startDelay > 0) return;
    player.pushCommand(cmd);
}

void MatchState::addPoints(int player, ScoreReason reason, int delta) {
    // Saturating, so that no option value can overflow a score.
    long long sum = static_cast<long long>(players[player].score) + delta;
    if (sum > 2147483647LL) sum = 2147483647LL;
    if (sum < -2147483647LL - 1) sum = -2147483647LL - 1;
    players[player].score = static_cast<int>(sum);
    // The log gets the full delta even when the score was cut: 2147483600 plus 100 stores
    // 2147483647 but logs 100.
    if (scoreLog) scoreLog->push_back(ScoreEvent{player, reason, delta});
}

void MatchState::playSound(int effect) const {
    if (effectCounts) {
        if (effect >= 0 && effect < soundEffectCount) ++effectCounts[effect];
        return;
    }
    playSoundEffect(sounds, effect);
}
