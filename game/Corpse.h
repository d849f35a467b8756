// Corpse: the remains of a dead or cut snake, which block their cells and fade away.
#pragma once

#include <SDL.h>

#include <vector>

#include "game/CellPos.h"

class LevelMap;
class Vrek_Sprite;

constexpr int corpseLifetime = 100;  // ticks every corpse lasts before it vanishes

class Corpse {
public:
    // Takes copies of the segments and frames; writes cellCorpse into every segment cell.
    Corpse(const std::vector<CellPos>& segments, const std::vector<int>& frames, int first,
           LevelMap* map, Vrek_Sprite* bank, int lifetime);

    // One tick: while life lasts the segments are redrawn more opaque each tick; then the cells
    // are freed and the result is false (the owner removes and releases the corpse).
    bool fadeCorpse(SDL_Surface* screen);
    // A shot destroyed the remains at (x, y): that segment is no longer this corpse's, so the
    // corpse never draws over nor frees the cell again. True when a segment was there.
    bool dropSegmentAt(int x, int y);
    // Whether (x, y) is one of the corpse's remaining segments.
    bool holds(int x, int y) const;

    std::vector<CellPos> segments;  // a dropped segment has x = -1
    LevelMap* map;                  // borrowed
    int length;
    Vrek_Sprite* bank;               // borrowed: the bank of the snake it came from, or null
    std::vector<int> segmentFrames;  // snake-bank frame of each segment
    int life;                        // ticks left
    int lifetime;                    // ticks at creation
};

// Frees a corpse with its arrays.
void releaseCorpse(Corpse* corpse);
