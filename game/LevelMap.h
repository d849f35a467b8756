// LevelMap: the 80 x 56 grid of cell codes of an arena, its ".arn" level files and its drawing.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>

class Vrek_Sprite;

// The arena: 80 columns by 56 rows of 8 x 8-pixel cells below the 32-pixel score panel.
constexpr int arenaWidth = 80;
constexpr int arenaHeight = 56;
constexpr int arenaCellCount = arenaWidth * arenaHeight;  // 4480 codes in a level file
constexpr int cellSize = 8;
constexpr int arenaTop = 32;  // the value every creator gives `top`

// Cell codes. 0 to 7 are the segments of the snake with that player index (only during a match).
constexpr int32_t cellFree = -1;
constexpr int32_t cellHardWallA = 10;  // unbreakable, theme frame 1
constexpr int32_t cellHardWallB = 11;  // unbreakable, theme frame 2
constexpr int32_t cellSoftWallA = 12;  // breakable, theme frame 3
constexpr int32_t cellSoftWallB = 13;  // breakable, theme frame 4
constexpr int32_t cellCorpse = 14;     // remains of a snake, only during a match
constexpr int32_t cellSpawnGuard =
    20;                               // ring around a waiting snake's spawn point, only in a match
constexpr int32_t maxSnakeCells = 8;  // snake codes are 0 .. maxSnakeCells - 1

// Theme bank frames.
constexpr unsigned themeFrameBackground = 0;  // tiled over the arena
constexpr unsigned themeFrameMeal = 5;
constexpr unsigned themeFrameBonus = 6;
constexpr unsigned themeFrameShot = 7;           // + the shot's direction
constexpr unsigned themeFrameSpawnWaiting = 11;  // start delay running
constexpr unsigned themeFrameSpawnReady = 12;    // the snake may start
constexpr unsigned themeArenaFrames = 5;         // the floor and the four walls, frames 0 to 4

// True when the bank has the frames 0 to 4, each with a picture of at least one pixel: what an
// arena needs to show its floor and walls. The editor and the match both ask this one question.
bool isUsableTheme(const Vrek_Sprite& bank);

class LevelMap {
public:
    // A reset arena: a border of cellHardWallA around a free interior; top 32, no theme.
    LevelMap();

    // Border cells (column 0 and 79, row 0 and 55) become cellHardWallA, the rest cellFree.
    void reset();
    // Reads a ".arn" file over the current cells, column by column. False only when the file
    // cannot be opened. Parsing stops at the first value that is not a number (or at the end of
    // the file) and the cells from there on keep their codes. No range check: see cleanForMatch.
    bool loadLevel(const char* fileName);
    // The same from an open stream (the stream stays open).
    void readLevel(FILE* file);
    // Writes the cells with "%d\n" each, through writeFileAtomically (gfx/AtomicFile.h), so a
    // failed save never damages an existing level. False when the file cannot be written; then
    // *error (when not null) holds the reason as an errno value. True when the level was saved;
    // *error is then 0, or the reason it may not survive a crash (see writeFileAtomically).
    bool saveLevel(const char* fileName, int* error = nullptr) const;
    // Makes a loaded level safe to play: every code other than cellFree and the four wall codes
    // becomes cellFree, and every border cell that is not an unbreakable wall becomes
    // cellHardWallA, so snakes and shots never leave the grid and no cell names a player.
    // Returns the number of cells changed.
    int cleanForMatch();

    // True when every cell of the square of columns x - r + 1 .. x + r - 1 and rows
    // y - r + 1 .. y + r - 1, clipped to the grid, is cellFree (r = 2: the 3 x 3 square).
    bool isAreaFree(int x, int y, int r) const;
    // Background tile of the cell, then its wall picture (codes 9 to 13 show frame code - 9).
    // Cells outside the grid draw nothing.
    void drawCell(int x, int y, SDL_Surface* dest) const;
    // drawCell for every cell, x in the outer loop.
    void drawArena(SDL_Surface* dest) const;

    static bool isInside(int x, int y) {
        return x >= 0 && x < arenaWidth && y >= 0 && y < arenaHeight;
    }
    static int cellIndex(int x, int y) { return x * arenaHeight + y; }
    // Direct access; callers keep (x, y) inside the grid.
    int32_t& cell(int x, int y) { return cells[cellIndex(x, y)]; }
    int32_t cell(int x, int y) const { return cells[cellIndex(x, y)]; }

    int32_t top;         // pixel row of grid row 0 on the screen; only the low 16 bits count
    Vrek_Sprite* theme;  // borrowed: the theme bank the map draws with, or null
    int32_t cells[arenaCellCount];  // cell (x, y) at x * arenaHeight + y: column by column
};
