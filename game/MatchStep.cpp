// MatchState: one tick of the rules, phase by phase, and the flight test of the shots.
#include <cstdlib>

#include "game/Corpse.h"
#include "game/MatchRandom.h"
#include "game/Direction.h"
#include "game/MatchState.h"
#include "gfx/Vrek_Sprite.h"
#include "sound/sound.h"

namespace {

// Advances a match by one tick and reports a winner. The phases share the cell map, the player
// table and the lists of shots and remains, and each works on what the phases before it left
// there. Steering comes first, then collisions are judged by the cell a snake is about to enter,
// and the snakes move only near the end. A killed snake turns into remains and is placed anew
// within the same tick. Random draws are made along the way, so changing the order of phases or
// tests changes how a replay runs.
int negated(int points) { return points == -2147483647 - 1 ? 2147483647 : -points; }

}  // namespace

int MatchState::cellCodeAt(CellPos at) const {
    // The border walls keep every snake inside; this only guards against a broken map.
    return LevelMap::isInside(at.x, at.y) ? map->cell(at.x, at.y) : cellHardWallA;
}

int MatchState::stepMatch(SDL_Surface* screen) {
    spawnAbsentSnakes(screen);
    fadeCorpses(screen);
    if (meals) meals->updateItems(screen, bonuses);
    if (bonuses) bonuses->updateItems(screen, meals);
    advanceRelocationTimers();
    for (int i = 0; i < playerCount; i++) {
        if (players[i].snake.absent) continue;
        if (players[i].isComputer)
            steerComputer(i, screen);
        else
            carryOutCommand(i, screen);
    }
    // Needs the directions that steering has just set, since it looks at each snake's next cell.
    resolveCollisions(screen);
    // Points from meals and shots further down are noticed at the next tick's check. A win ends
    // the tick here, with shots and snakes left where they are.
    int winner = findWinner();
    if (winner >= 0) return winner;
    eatItems(screen);
    // Looks one cell ahead of each shot, so it has to run before moveShots carries them on.
    checkShots(screen);
    shots.moveShots(screen);
    for (int i = 0; i < playerCount; i++)
        if (!players[i].snake.absent) players[i].snake.moveSnake(screen);
    for (int i = 0; i < playerCount; i++)
        if (players[i].snake.waiting && !players[i].snake.absent)
            players[i].snake.drawSpawnMarker(screen);
    return -1;
}

void MatchState::spawnAbsentSnakes(SDL_Surface* screen) {
    for (int i = 0; i < playerCount; i++) {
        Snake& snake = players[i].snake;
        // The order of the tests matters: a snake in play must not reach spawnSnake, which would
        // reset it and use up random draws.
        if (!snake.absent || !spawnSnake(i)) continue;
        snake.absent = false;
        snake.placeSpawnMarker(screen, spawnStartDelay);
        players[i].commandCount = 0;
        snake.growth = defaultSnakeLength;
    }
}

void MatchState::fadeCorpses(SDL_Surface* screen) {
    ListNode* node = corpses.head;
    while (node) {
        // Taken before the removal below, after which the node can no longer be relied on.
        ListNode* next = node->next;
        Corpse* corpse = static_cast<Corpse*>(node->data);
        if (!corpse->fadeCorpse(screen)) {
            // Out of the list first, then released, so the list never holds a dead pointer.
            corpses.remove(corpse);
            releaseCorpse(corpse);
        }
        node = next;
    }
}

// A relocation starts every (change time + 1) ticks.
void MatchState::advanceRelocationTimers() {
    if (meals) {
        // With a change time of 3 the timer runs 1, 2, 3 and the fourth tick relocates; with 0
        // every tick does.
        if (mealTimer < mealChangeTime) {
            mealTimer++;
        } else {
            mealTimer = 0;
            meals->startRelocation();
        }
    }
    if (bonuses) {
        if (bonusTimer < bonusChangeTime) {
            bonusTimer++;
        } else {
            bonusTimer = 0;
            bonuses->startRelocation();
        }
    }
}

void MatchState::startSnakeOf(int i, SDL_Surface* screen) {
    Snake& snake = players[i].snake;
    snake.startSnake(screen);
    restoreSnakePictures(snake, screen);
}

// Starting a snake redraws its 3 x 3 spawn square; a snake that had entered the ring meanwhile
// gets its pictures there back.
void MatchState::restoreSnakePictures(const Snake& started, SDL_Surface* screen) {
    // A spawn point of (10, 20) covers x 9 to 11 and y 19 to 21.
    for (int x = started.spawnX - 1; x <= started.spawnX + 1; x++) {
        for (int y = started.spawnY - 1; y <= started.spawnY + 1; y++) {
            if (!LevelMap::isInside(x, y)) continue;
            int code = map->cell(x, y);
            // Only codes that index the player table belong to a snake; walls, items' surroundings
            // and free cells need nothing back.
            if (code < 0 || code >= playerCount) continue;
            const Snake& owner = players[code].snake;
            for (int k = 0; k < owner.length; k++) {
                const CellPos& at = owner.segments[static_cast<size_t>(k)];
                // A negative frame means there is no picture to draw for that segment, and it must
                // not reach the unsigned cast.
                if (at.x == x && at.y == y && owner.bank &&
                    owner.segmentFrames[static_cast<size_t>(k)] >= 0)
                    owner.bank->drawFrame(
                        screen, x * cellSize, y * cellSize + arenaTop,
                        static_cast<unsigned>(owner.segmentFrames[static_cast<size_t>(k)]));
            }
        }
    }
}

void MatchState::carryOutCommand(int i, SDL_Surface* screen) {
    PlayerState& player = players[i];
    Snake& snake = player.snake;
    // At most one command is used up per tick; a negative result means the queue was empty.
    int cmd = player.popOldestCommand();
    if (cmd < 0) return;
    if (cmd == commandTurnRight || cmd == commandTurnLeft) {
        // A waiting snake takes the turn keys as absolute directions, right or left on the screen;
        // a moving one is rotated by a quarter turn from where it is heading.
        if (snake.waiting) {
            snake.setDirection(cmd == commandTurnRight ? directionRight : directionLeft);
            startSnakeOf(i, screen);
            playSound(soundSnakeStarts);
        } else {
            snake.direction = cmd == commandTurnRight ? turnedClockwise(snake.direction)
                                                      : turnedCounterClockwise(snake.direction);
        }
    } else if (cmd >= commandRight && cmd <= commandDown) {
        snake.setDirection(cmd);
    }
    // Any command starts a waiting snake, fire included (in its current direction).
    if (snake.waiting) {
        startSnakeOf(i, screen);
        playSound(soundSnakeStarts);
    }
    // Comes after the start, so one fire command can both start a snake and shoot. Without shots
    // in hand it just starts it.
    if (cmd == commandFire && player.ammo > 0) fire(i, screen);
}

// Callers check that ammo is above zero; it is lowered here without a test. The shot begins in the
// cell ahead of the snake and carries the player's index, which later decides who gets the points
// for a hit.
void MatchState::fire(int i, SDL_Surface* screen) {
    PlayerState& player = players[i];
    player.ammo--;
    shots.fireShots(player.snake.nextCell(), player.snake.direction, i, player.isComputer);
    drawPanel(screen);
    playSound(soundFire);
}

// Easy computer players look for the meals only now and then and fire seldom, so that a
// player new to the game has a fair chance; their extra draws come from the match's generator,
// so a replay plays them as they were.
constexpr int easyAimsOneIn = 6;  // an easy player looks for the meals one tick in six
constexpr int normalFiresOneIn = 16;
constexpr int easyFiresOneIn = 64;

void MatchState::steerComputer(int i, SDL_Surface* screen) {
    PlayerState& player = players[i];
    Snake& snake = player.snake;
    if (snake.waiting) startSnakeOf(i, screen);
    const bool easy = computerSkill == skillEasy;
    // The draw is made for easy players only, and only when there are meals. Moving it in front of
    // the other tests would change the random sequence of a match.
    if (meals && (!easy || matchRand() % easyAimsOneIn == 0)) aimAtNearestMeal(snake);
    // The side is picked once for the whole loop. Turning the same way each time tries all four
    // directions, while a fresh pick per turn could swing back and forth and miss a free one.
    int r = matchRand() % 2;
    // When all four neighbours are blocked, the fourth turn brings the snake back to its first
    // direction.
    for (int turn = 0; turn < 4; turn++) {
        if (cellCodeAt(snake.nextCell()) == cellFree) break;
        snake.direction =
            r == 0 ? turnedCounterClockwise(snake.direction) : turnedClockwise(snake.direction);
    }
    // No draw is made without ammo. With ammo, a normal player fires on about one tick in 16, an
    // easy one on one in 64.
    if (player.ammo > 0 && matchRand() % (easy ? easyFiresOneIn : normalFiresOneIn) == 0)
        fire(i, screen);
}

// Compares squared distances, which order the meals as true distances would; of equally near meals
// the first in the set wins. The caller must have checked that meals is not null.
void MatchState::aimAtNearestMeal(Snake& snake) {
    // A snake with no segments yet is measured from its spawn point.
    CellPos head = snake.length > 0 ? snake.segments[0] : CellPos{snake.spawnX, snake.spawnY};
    long long best = 2000000000LL;
    int bestDx = 0;
    int bestDy = 0;
    bool found = false;
    for (int m = 0; m < meals->count; m++) {
        if (!meals->isPlaced(m)) continue;
        int dx = meals->positions[static_cast<size_t>(m)].x - head.x;
        int dy = meals->positions[static_cast<size_t>(m)].y - head.y;
        long long distance = static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy;
        if (distance < best) {
            best = distance;
            bestDx = dx;
            bestDy = dy;
            found = true;
        }
    }
    // Signed comparisons: a meal up and to the right is approached rightwards only while it
    // lies further right than down.
    if (found && bestDx > 0) snake.setDirection(bestDx > bestDy ? directionRight : directionDown);
    // With dx -2 and dy -5 the test -2 < -5 fails and the snake goes up; with dx -5 and dy 3 it
    // goes left. With dx 0 neither line applies and the direction stays.
    if (found && bestDx < 0) snake.setDirection(bestDx < bestDy ? directionLeft : directionUp);
}

// The remains must be made first, because respawnPlayer resets the snake they are made from. Ammo
// is left alone here, so callers clear it themselves.
void MatchState::killSnake(int i, SDL_Surface* screen) {
    corpses.pushFront(players[i].snake.makeCorpse(0, corpseLifetime));
    respawnPlayer(i, screen);
}

void MatchState::resolveCollisions(SDL_Surface* screen) {
    for (int r = 0; r < playerCount; r++) {
        Snake& snake = players[r].snake;
        if (!snake.isOutOfPlay()) {
            int code = cellCodeAt(snake.nextCell());
            if (code != cellFree) {
                // The lowest int has no positive opposite, so negated gives 2147483647 for it.
                // With a crash penalty of 5 and 3 points per body hit, a snake that runs into
                // itself ends up at -5 + 3 = -2.
                addPoints(r, scoreCrash, negated(crashPenalty));
                // A code below 10 is a snake body; running into one's own counts as well.
                if (code >= 0 && code < playerCount)
                    addPoints(code, scoreBodyHit, pointsPerBodyHit);
                killSnake(r, screen);
                players[r].ammo = 0;
                drawPanel(screen);
                playSound(soundSnakeDies);
            }
        }
        for (int m = 0; m < playerCount; m++) {
            // Asked anew for each m, because snake r may have died above or in an earlier round of
            // this loop.
            if (m == r || snake.isOutOfPlay() || players[m].snake.isOutOfPlay()) continue;
            // Two heads aiming at the same free cell would not show on the map, so the next cells
            // are compared directly. Both players pay and both snakes die.
            if (snake.nextCell() != players[m].snake.nextCell()) continue;
            addPoints(m, scoreCrash, negated(crashPenalty));
            killSnake(m, screen);
            addPoints(r, scoreCrash, negated(crashPenalty));
            killSnake(r, screen);
            players[m].ammo = 0;
            players[r].ammo = 0;
            drawPanel(screen);
            playSound(soundSnakeDies);
        }
    }
}

// When several players have reached the target, the lowest index wins: with a target of 10, player
// 1 on 10 beats player 3 on 14.
int MatchState::findWinner() const {
    for (int i = 0; i < playerCount; i++)
        if (players[i].score >= pointsToWin) return i;
    return -1;
}

void MatchState::eatItems(SDL_Surface* screen) {
    for (int i = 0; i < playerCount; i++) {
        PlayerState& player = players[i];
        if (player.snake.isOutOfPlay()) continue;
        // The item is taken one step ahead, so the new growth is already set when the snake moves
        // later in the tick.
        CellPos next = player.snake.nextCell();
        if (meals && meals->takeItemAt(next.x, next.y, screen)) {
            player.snake.growth = snakeLengthIncrease;  // set, not added to
            // A snake that has yet to place its head keeps room for it, or with no length
            // increase it would stay out of play for the rest of the match.
            if (player.snake.length == 0 && player.snake.growth < 1) player.snake.growth = 1;
            addPoints(i, scoreMeal, pointsPerMeal);
            drawPanel(screen);
            playSound(soundMeal);
        }
        // The item is taken before ammo is compared, so a player with full ammo still uses up the
        // bonus, without a sound or a further shot.
        if (bonuses && bonuses->takeItemAt(next.x, next.y, screen) && player.ammo < maxAmmo) {
            player.ammo++;
            drawPanel(screen);
            playSound(soundBonus);
        }
    }
}

void MatchState::dropCorpseSegmentAt(int x, int y) {
    for (ListNode* node = corpses.head; node; node = node->next)
        if (static_cast<Corpse*>(node->data)->dropSegmentAt(x, y)) return;
}

void MatchState::checkShots(SDL_Surface* screen) {
    // Spent shots are only flagged, not erased, so the index and the reference stay valid
    // throughout the loop.
    for (size_t s = 0; s < shots.shots.size(); s++) {
        Shot& shot = shots.shots[s];
        // Stopping shots on the outermost cells keeps the lookup below inside the map, as long as
        // a shot moves at most one cell each way.
        if (shot.x > arenaWidth - 2 || shot.y > arenaHeight - 2 || shot.x < 1 || shot.y < 1) {
            shot.active = false;
            continue;
        }
        int nx = shot.x + shot.dx;
        int ny = shot.y + shot.dy;
        int code = map->cell(nx, ny);
        // The codes are tested from the highest range down, so the order of these branches
        // matters. A negative code matches none of them and the shot flies on.
        if (code >= cellSoftWallA) {
            // Breakable walls, remains and guard cells all give way.
            if (code == cellCorpse) dropCorpseSegmentAt(nx, ny);
            map->cell(nx, ny) = cellFree;
            map->drawCell(nx, ny, screen);
            shot.active = false;
        } else if (code >= cellHardWallA) {
            shot.active = false;
        } else if (code >= 0) {
            shotHitsSnake(shot, code, nx, ny, screen);
            shot.active = false;
        }
    }
}

void MatchState::shotHitsSnake(Shot& shot, int victim, int x, int y, SDL_Surface* screen) {
    // Such a code has no record in the player table, so it must not be used as an index.
    if (victim >= playerCount) {
        playSound(soundSnakeHit);
        return;
    }
    Corpse* corpse = nullptr;
    // True means the snake died; false means it lives on, perhaps shortened. Either way corpse
    // stays null when nothing was cut off, and then no points change hands.
    if (players[victim].snake.hitSnake(x, y, corpseLifetime, &corpse)) {
        respawnPlayer(victim, screen);
        players[victim].ammo = 0;
        playSound(soundSnakeDies);
    } else {
        playSound(soundSnakeHit);
    }
    if (!corpse) return;
    addPoints(shot.owner, scoreShotHit, pointsPerShotHit);
    addPoints(victim, scoreWasShot, negated(hitPenalty));
    // The list owns the remains from here on; they are released once faded or when the match is
    // torn down.
    corpses.pushFront(corpse);
    drawPanel(screen);
}
