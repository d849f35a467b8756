// ItemSet: the meals or the bonuses of a match, their placing, blinking relocation and drawing.
#pragma once

#include <SDL.h>

#include <vector>

#include "game/CellPos.h"

class LevelMap;
class Vrek_Sprite;

class ItemSet {
public:
    ItemSet();

    // Places n items on random free cells of columns 4..73 and rows 4..49 and draws them. On an
    // arena without such a cell an item is parked off the grid (see isPlaced).
    void fillItems(int n, SDL_Surface* screen, LevelMap* map, Vrek_Sprite* bank, int frame);
    // A random free cell of the interior with no item of `other` on it. False when none exists.
    bool findFreeSpot(const ItemSet* other, CellPos* spot) const;
    // Picks a random item to blink for four ticks and move in the fifth.
    void startRelocation();
    // One tick of the relocation under way, if any.
    void updateItems(SDL_Surface* screen, const ItemSet* other);
    // Moves the first item lying on (x, y) to a new free place at once; true when there was one.
    bool takeItemAt(int x, int y, SDL_Surface* screen);
    // Draws every placed item.
    void drawItems(SDL_Surface* screen) const;

    // Index of the first item on (x, y), or -1.
    int itemAt(int x, int y) const;
    // False for an item that found no free cell; it waits off the grid for its next relocation.
    bool isPlaced(int i) const { return positions[i].x >= 0; }

    int count;
    int blink;   // -1 idle; 1..4 item `moving` blinks; 0 it moves in this update
    int moving;  // item being relocated
    std::vector<CellPos> positions;
    LevelMap* map;      // borrowed
    Vrek_Sprite* bank;  // borrowed: the theme bank
    int frame;          // theme frame of the item picture

private:
    bool findSpot(int rangeX, int offsetX, int rangeY, int offsetY, const ItemSet* other,
                  CellPos* spot) const;
    bool isSuitable(int x, int y, const ItemSet* other) const;
    void drawItem(SDL_Surface* screen, int i) const;
};
