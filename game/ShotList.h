// ShotList: the shots in flight in a match, their firing pattern, movement and drawing.
#pragma once

#include <SDL.h>

#include <vector>

#include "game/CellPos.h"
#include "game/Shot.h"

class LevelMap;
class Vrek_Sprite;

class ShotList {
public:
    ShotList();

    void addShot(int x, int y, int dx, int dy, int owner, int direction);
    // Two shots at right angles to a snake heading `direction` whose next cell is `from`. A
    // computer player's pair starts one cell further out than a human player's.
    void fireShots(CellPos from, int direction, int owner, bool computerPattern);
    // Erases every shot, drops the stopped ones and moves and draws the others.
    void moveShots(SDL_Surface* screen);
    void clear();

    std::vector<Shot> shots;
    int count;
    Vrek_Sprite* bank;  // borrowed: the theme bank
    LevelMap* map;      // borrowed
};
