// LevelMap: the arena grid, its ".arn" files and its drawing.
#include "game/LevelMap.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "gfx/AtomicFile.h"
#include "gfx/Vrek_Sprite.h"

namespace {

bool isBorder(int x, int y) {
    return x == 0 || y == 0 || x == arenaWidth - 1 || y == arenaHeight - 1;
}

// Codes a level may hold in play: free cells and the four walls. Snakes, remains and guard rings
// are written by the match itself.
bool isLevelCode(int32_t code) {
    return code == cellFree || (code >= cellHardWallA && code <= cellSoftWallB);
}

}  // namespace

bool isUsableTheme(const Vrek_Sprite& bank) {
    if (bank.frames == nullptr || bank.frameCount < themeArenaFrames) return false;
    for (unsigned i = 0; i < themeArenaFrames; ++i) {
        const SDL_Surface* surface = bank.frames[i].surface;
        if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return false;
    }
    return true;
}

LevelMap::LevelMap() : top(arenaTop), theme(nullptr) { reset(); }

void LevelMap::reset() {
    for (int x = 0; x < arenaWidth; x++)
        for (int y = 0; y < arenaHeight; y++)
            cell(x, y) = isBorder(x, y) ? cellHardWallA : cellFree;
}

bool LevelMap::loadLevel(const char* fileName) {
    if (!fileName) return false;
    FILE* file = std::fopen(fileName, "rb");
    if (!file) return false;
    readLevel(file);
    std::fclose(file);
    return true;
}

void LevelMap::readLevel(FILE* file) {
    // A value that does not parse stops the reading: the later cells keep their codes.
    for (int i = 0; i < arenaCellCount; i++) {
        int value;
        if (std::fscanf(file, "%d\n", &value) != 1) return;
        cells[i] = value;
    }
}

bool LevelMap::saveLevel(const char* fileName, int* error) const {
    if (!fileName || !*fileName) {
        if (error) *error = EINVAL;
        return false;
    }
    std::string text;
    text.reserve(arenaCellCount * 4);
    char number[16];
    for (int i = 0; i < arenaCellCount; i++) {
        const int length = std::snprintf(number, sizeof number, "%d\n", cells[i]);
        text.append(number, static_cast<size_t>(length));
    }
    return writeFileAtomically(fileName, reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                               error);
}

int LevelMap::cleanForMatch() {
    int changed = 0;
    for (int x = 0; x < arenaWidth; x++) {
        for (int y = 0; y < arenaHeight; y++) {
            int32_t& code = cell(x, y);
            int32_t wanted = code;
            if (!isLevelCode(code)) wanted = cellFree;
            // The border must stop snakes and shots for good: a breakable or missing border
            // wall would let them leave the grid.
            if (isBorder(x, y) && wanted != cellHardWallA && wanted != cellHardWallB)
                wanted = cellHardWallA;
            if (wanted != code) {
                code = wanted;
                changed++;
            }
        }
    }
    return changed;
}

bool LevelMap::isAreaFree(int x, int y, int r) const {
    int x0 = x - r + 1 > 0 ? x - r + 1 : 0;
    int x1 = x + r < arenaWidth ? x + r : arenaWidth;
    int y0 = y - r + 1 > 0 ? y - r + 1 : 0;
    int y1 = y + r < arenaHeight ? y + r : arenaHeight;
    for (int i = x0; i < x1; i++)
        for (int j = y0; j < y1; j++)
            if (cell(i, j) != cellFree) return false;
    return true;
}

void LevelMap::drawCell(int x, int y, SDL_Surface* dest) const {
    if (!dest || !theme || !isInside(x, y) || theme->frameCount == 0) return;
    int px = x * cellSize;
    int py = y * cellSize + static_cast<int16_t>(top);
    const SDL_Surface* background = theme->frames[themeFrameBackground].surface;
    // The tile is a plain copy, whatever an alpha draw left set on the frame.
    if (background && background->w > 0 && background->h > 0)
        theme->drawFrameArea(dest, px, py, px % background->w, (y * cellSize) % background->h,
                             cellSize, cellSize, themeFrameBackground);
    int32_t code = cell(x, y);
    if (code >= 9 && code <= cellSoftWallB)
        theme->drawFrame(dest, px, py, static_cast<unsigned>(code - 9));
}

void LevelMap::drawArena(SDL_Surface* dest) const {
    for (int x = 0; x < arenaWidth; x++)
        for (int y = 0; y < arenaHeight; y++) drawCell(x, y, dest);
}
