// Snake: spawn marker, start, steering, movement, drawing and hits of one snake.
#include "game/Snake.h"

#include "game/Corpse.h"
#include "game/Direction.h"
#include "game/LevelMap.h"
#include "gfx/Vrek_Sprite.h"

namespace {

// Body frame by the direction to the segment ahead (rows) and behind (columns).
const int bodyFrameTable[4][4] = {
    {0, 8, 0, 4},
    {5, 1, 9, 1},
    {2, 6, 2, 10},
    {11, 3, 7, 3},
};

int directionBetween(CellPos from, CellPos to) {
    return directionOfStep(to.x - from.x, to.y - from.y);
}

}  // namespace

Snake::Snake()
    : map(nullptr),
      length(0),
      bank(nullptr),
      growth(0),
      direction(directionDown),
      startDelay(0),
      waiting(true),
      absent(false),
      spawnX(0),
      spawnY(0),
      index(0) {}

void Snake::setLength(int n) {
    // The length and both lists change together, since movement and drawing index the lists by
    // length; shrinking drops entries at the tail end.
    length = n;
    segments.resize(static_cast<size_t>(n));
    segmentFrames.resize(static_cast<size_t>(n));
}

void Snake::resetSnake() {
    segments.clear();
    segmentFrames.clear();
    length = 0;
    // One segment to come keeps a started snake in play: with growth 0 at length 0, isOutOfPlay
    // would be true and moveSnake would never make a head.
    growth = 1;
    direction = directionDown;
}

void Snake::placeSpawnMarker(SDL_Surface* screen, int delay) {
    if (absent) return;
    for (int x = spawnX - 1; x <= spawnX + 1; x++)
        for (int y = spawnY - 1; y <= spawnY + 1; y++)
            if (LevelMap::isInside(x, y)) map->cell(x, y) = cellSpawnGuard;
    map->cell(spawnX, spawnY) = cellFree;
    if (bank)
        bank->drawFrame(screen, spawnX * cellSize, spawnY * cellSize + arenaTop, snakeFrameWaiting);
    waiting = true;
    startDelay = delay;
}

void Snake::startSnake(SDL_Surface* screen) {
    if (absent) return;
    for (int x = spawnX - 1; x <= spawnX + 1; x++) {
        for (int y = spawnY - 1; y <= spawnY + 1; y++) {
            if (!LevelMap::isInside(x, y)) continue;
            // Only the ring goes: a snake that has entered one of these cells since keeps it.
            if (map->cell(x, y) == cellSpawnGuard) map->cell(x, y) = cellFree;
            map->drawCell(x, y, screen);
        }
    }
    waiting = false;
}

void Snake::setDirection(int d) {
    if (absent) return;
    // The mask keeps direction within 0 to 3 (5 becomes 1), so snakeFrameHead + direction stays
    // below the tail frames, which begin at 16.
    if (waiting || d != reversed(direction)) direction = d & 3;
}

CellPos Snake::nextCell() const {
    if (length > 0)
        return CellPos{segments[0].x + stepX(direction), segments[0].y + stepY(direction)};
    return CellPos{spawnX, spawnY};
}

bool Snake::isOutOfPlay() const { return absent || (!waiting && length == 0 && growth <= 0); }

void Snake::moveSnake(SDL_Surface* screen) {
    if (waiting) {
        // Reaching zero does not start the snake; it waits until startSnake clears waiting.
        if (startDelay > 0) startDelay--;
        return;
    }
    // A growth below zero counts as none: the tail must always leave its cell when the snake
    // does not grow, or the map would keep cells no segment accounts for.
    if (length > 0 && growth <= 0) {
        CellPos tail = segments[static_cast<size_t>(length - 1)];
        // The cell is freed before the head is written below, so a head stepping into the cell its
        // own tail leaves still marks it.
        map->cell(tail.x, tail.y) = cellFree;
        map->drawCell(tail.x, tail.y, screen);
    }
    bool first = false;
    if (growth > 0) {
        first = length == 0;
        setLength(length + 1);
        growth--;
        if (first) {
            // A new head stands on the spawn point for this tick; first keeps it from stepping
            // further below.
            segments[0] = CellPos{spawnX, spawnY};
            segmentFrames[0] = snakeFrameHead + direction;
            map->cell(spawnX, spawnY) = index;
        }
    }
    if (length == 0) return;
    // Copying starts at the tail so that no segment is overwritten before it is read. When (5,5),
    // (4,5) grows with a step of +1 in x, the list becomes (5,5), (5,5), (4,5), and the head then
    // moves to (6,5).
    for (int k = length - 2; k >= 0; k--) {
        segments[static_cast<size_t>(k + 1)] = segments[static_cast<size_t>(k)];
        segmentFrames[static_cast<size_t>(k + 1)] = segmentFrames[static_cast<size_t>(k)];
    }
    if (length > 1)
        segments[0] = CellPos{segments[1].x + stepX(direction), segments[1].y + stepY(direction)};
    else if (!first)
        // A lone head that did not grow has just left its cell: it steps on, or it would stand
        // still for the rest of its life.
        segments[0] = CellPos{segments[0].x + stepX(direction), segments[0].y + stepY(direction)};
    // This overwrites whatever code the cell held, so collisions have to be settled before the
    // move.
    map->cell(segments[0].x, segments[0].y) = index;
    drawSnake(screen);
}

void Snake::drawSegment(SDL_Surface* screen, int k, int frame) {
    CellPos at = segments[static_cast<size_t>(k)];
    map->drawCell(at.x, at.y, screen);
    if (frame < 0) return;  // cells that are not adjacent have no picture
    if (bank)
        bank->drawFrame(screen, at.x * cellSize, at.y * cellSize + arenaTop,
                        static_cast<unsigned>(frame));
    // The frame is stored even without a bank, because makeCorpse passes the list on.
    segmentFrames[static_cast<size_t>(k)] = frame;
}

void Snake::drawSnake(SDL_Surface* screen) {
    if (length == 0) return;
    // Only the tail, the head and the segment behind it can need a new picture after a tick; the
    // others stay on their cells as drawn.
    if (length >= 2) {
        int last = length - 1;
        int toAhead = directionBetween(segments[static_cast<size_t>(last)],
                                       segments[static_cast<size_t>(last - 1)]);
        drawSegment(screen, last, toAhead < 0 ? -1 : snakeFrameTail + toAhead);
    }
    drawSegment(screen, 0, snakeFrameHead + direction);
    // With two segments, segment 1 is the tail and already drawn. From three on, ahead 1 with
    // behind 2, for example, picks frame 9.
    if (length >= 3) {
        int ahead = directionBetween(segments[1], segments[0]);
        int behind = directionBetween(segments[1], segments[2]);
        drawSegment(screen, 1, ahead < 0 || behind < 0 ? -1 : bodyFrameTable[ahead][behind]);
    }
}

void Snake::drawSpawnMarker(SDL_Surface* screen) const {
    int px = spawnX * cellSize;
    int py = spawnY * cellSize + arenaTop;
    if (map->theme)
        map->theme->drawFrame(screen, px, py,
                              startDelay > 0 ? themeFrameSpawnWaiting : themeFrameSpawnReady);
    if (bank) bank->drawFrame(screen, px, py, snakeFrameWaiting);
}

bool Snake::hitSnake(int x, int y, int lifetime, Corpse** corpse) {
    *corpse = nullptr;
    if (absent) return false;
    int k = length - 1;
    while (k >= 0 &&
           (segments[static_cast<size_t>(k)].x != x || segments[static_cast<size_t>(k)].y != y))
        k--;
    if (k < 0) return false;
    if (k >= 2) {
        *corpse = makeCorpse(k, lifetime);
        // The cut comes after makeCorpse, which passes on the full lists. When 6 segments are hit
        // at 3, the corpse takes 3 to 5, and 0 to 2 live on.
        setLength(k);
        return false;
    }
    *corpse = makeCorpse(0, lifetime);
    // The segments and length are not cleared here on a kill; that is left to the caller.
    return true;
}

Corpse* Snake::makeCorpse(int k, int lifetime) {
    return new Corpse(segments, segmentFrames, k, map, bank, lifetime);
}
