// Snake: one player's snake, its cells in the map, its movement, its pictures and its wounds.
#pragma once

#include <SDL.h>

#include <vector>

#include "game/CellPos.h"

class Corpse;
class LevelMap;
class Vrek_Sprite;

// Snake bank frames.
constexpr int snakeFrameHead = 12;     // + direction
constexpr int snakeFrameTail = 16;     // + direction from the tail to the segment ahead
constexpr int snakeFrameWaiting = 13;  // also the picture on the spawn point
constexpr int spawnStartDelay = 10;    // ticks a respawned snake ignores its player

class Snake {
public:
    Snake();

    // Drops the segments: length 0, growth 1, direction down; waiting and startDelay unchanged.
    void resetSnake();
    // Writes the guard ring around the spawn point, draws the waiting picture and makes the
    // snake wait with the given start delay. Nothing for an absent snake.
    void placeSpawnMarker(SDL_Surface* screen, int delay);
    // Clears the spawn marker and lets the snake move. Only guard cells of the ring are freed:
    // a cell another snake has entered since keeps its code.
    void startSnake(SDL_Surface* screen);
    // A moving snake refuses to reverse; a waiting one takes any direction.
    void setDirection(int d);
    // One tick of movement: the tail leaves its cell (unless the snake grows), every segment takes
    // the place of the one ahead, the head steps forward, and the changed cells are drawn.
    void moveSnake(SDL_Surface* screen);
    // Redraws tail, head and neck from the bank and stores the frames drawn.
    void drawSnake(SDL_Surface* screen);
    // The spawn-point marker of a waiting snake (theme frame 11 or 12) and its waiting picture.
    void drawSpawnMarker(SDL_Surface* screen) const;
    // A shot at (x, y): segments from there to the tail become a corpse; a hit on the head or
    // the segment behind it takes the whole snake and kills it. *corpse receives the corpse made
    // (owned by the caller) or null. Returns true when the snake was killed.
    bool hitSnake(int x, int y, int lifetime, Corpse** corpse);
    // A new corpse of segments k to the tail; their cells become cellCorpse.
    Corpse* makeCorpse(int k, int lifetime);

    // The cell the snake enters next: the head plus the step of its direction, or the spawn
    // point while it has no segments.
    CellPos nextCell() const;
    // A started snake without segments and without growth to come occupies nothing and takes
    // part in no collision; absent snakes neither.
    bool isOutOfPlay() const;

    std::vector<CellPos> segments;   // head first; exactly length entries
    std::vector<int> segmentFrames;  // bank frame last drawn on each segment
    LevelMap* map;                   // borrowed: the match's map
    int length;
    Vrek_Sprite* bank;  // borrowed: the player's snake bank, or null (nothing is drawn)
    int growth;         // segments still to add; while above 0 the tail stays put
    int direction;
    int startDelay;  // ticks during which a waiting snake ignores its player's commands
    bool waiting;    // sits on its spawn point, not started
    bool absent;     // no spawn point was found; out of play, retried every tick
    int spawnX;
    int spawnY;
    int index;  // the player's index, the code its cells carry

private:
    void setLength(int n);
    void drawSegment(SDL_Surface* screen, int k, int frame);
};
