// ItemSet: placing, relocating, taking and drawing the meals or the bonuses of a match.
#include "game/ItemSet.h"

#include <cstdlib>

#include "game/LevelMap.h"
#include "game/MatchRandom.h"
#include "gfx/Vrek_Sprite.h"

namespace {

// Random draws before the search falls back to a scan of the cells: enough that a crowded arena
// still takes the random road almost always, few enough that a full one never stalls a tick.
constexpr int maxRandomDraws = 16384;
const CellPos parked = {-1, -1};

}  // namespace

ItemSet::ItemSet() : count(0), blink(-1), moving(0), map(nullptr), bank(nullptr), frame(0) {}

bool ItemSet::isSuitable(int x, int y, const ItemSet* other) const {
    return map->cell(x, y) == cellFree && (!other || other->itemAt(x, y) < 0);
}

bool ItemSet::findSpot(int rangeX, int offsetX, int rangeY, int offsetY, const ItemSet* other,
                       CellPos* spot) const {
    for (int draw = 0; draw < maxRandomDraws; draw++) {
        int x = matchRand() % rangeX + offsetX;
        int y = matchRand() % rangeY + offsetY;
        if (isSuitable(x, y, other)) {
            *spot = CellPos{x, y};
            return true;
        }
    }
    // So crowded that chance keeps missing: pick among the suitable cells directly.
    int suitable = 0;
    for (int x = offsetX; x < offsetX + rangeX; x++)
        for (int y = offsetY; y < offsetY + rangeY; y++)
            if (isSuitable(x, y, other)) suitable++;
    if (suitable == 0) return false;
    int pick = matchRand() % suitable;
    for (int x = offsetX; x < offsetX + rangeX; x++) {
        for (int y = offsetY; y < offsetY + rangeY; y++) {
            if (isSuitable(x, y, other) && pick-- == 0) {
                *spot = CellPos{x, y};
                return true;
            }
        }
    }
    return false;
}

void ItemSet::fillItems(int n, SDL_Surface* screen, LevelMap* map_, Vrek_Sprite* bank_,
                        int frame_) {
    if (n < 0) n = 0;
    if (n > arenaCellCount) n = arenaCellCount;  // more could never all be on the arena
    count = n;
    map = map_;
    bank = bank_;
    frame = frame_;
    positions.assign(static_cast<size_t>(n), parked);
    for (int i = 0; i < n; i++) {
        CellPos spot;
        // Items of a set may share a cell here: only the map is consulted.
        if (!findSpot(70, 4, 46, 4, nullptr, &spot)) continue;
        positions[static_cast<size_t>(i)] = spot;
        drawItem(screen, i);
    }
}

bool ItemSet::findFreeSpot(const ItemSet* other, CellPos* spot) const {
    return findSpot(78, 1, 54, 1, other, spot);
}

void ItemSet::startRelocation() {
    if (count <= 0) return;
    blink = 4;
    moving = matchRand() % count;
}

void ItemSet::updateItems(SDL_Surface* screen, const ItemSet* other) {
    if (blink < 0 || moving < 0 || moving >= count) return;
    CellPos& at = positions[static_cast<size_t>(moving)];
    if (blink > 0) {
        if (isPlaced(moving)) {
            map->drawCell(at.x, at.y, screen);
            if (bank)
                bank->drawFrameAlpha(screen, at.x * cellSize, at.y * cellSize + arenaTop,
                                     static_cast<unsigned>(frame), 255 - 32 * blink);
        }
        blink--;
        return;
    }
    if (isPlaced(moving)) map->drawCell(at.x, at.y, screen);
    CellPos spot;
    // With no room anywhere the item waits off the grid for a later relocation.
    at = findFreeSpot(other, &spot) ? spot : parked;
    if (isPlaced(moving)) drawItem(screen, moving);
    blink = -1;
}

bool ItemSet::takeItemAt(int x, int y, SDL_Surface* screen) {
    int i = itemAt(x, y);
    if (i < 0) return false;
    CellPos spot;
    positions[static_cast<size_t>(i)] = findFreeSpot(this, &spot) ? spot : parked;
    if (isPlaced(i)) drawItem(screen, i);
    return true;
}

void ItemSet::drawItems(SDL_Surface* screen) const {
    for (int i = 0; i < count; i++)
        if (isPlaced(i)) drawItem(screen, i);
}

int ItemSet::itemAt(int x, int y) const {
    for (int i = 0; i < count; i++)
        if (positions[static_cast<size_t>(i)].x == x && positions[static_cast<size_t>(i)].y == y)
            return i;
    return -1;
}

void ItemSet::drawItem(SDL_Surface* screen, int i) const {
    const CellPos& at = positions[static_cast<size_t>(i)];
    if (bank)
        bank->drawFrame(screen, at.x * cellSize, at.y * cellSize + arenaTop,
                        static_cast<unsigned>(frame));
}
