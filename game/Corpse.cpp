// Corpse: remains that block their cells, fade in over their life and then vanish.
#include "game/Corpse.h"

#include "game/LevelMap.h"
#include "gfx/Vrek_Sprite.h"

// Turns the tail of a snake, from index first on, into remains that occupy map cells until their
// life runs out. The constructor marks the cells, then fadeCorpse is called once per tick and
// gives them back in its last call. dropSegmentAt takes single cells out of that cycle by setting
// their position to -1, which the fading and freeing loops skip.
Corpse::Corpse(const std::vector<CellPos>& from, const std::vector<int>& frames, int first,
               LevelMap* map_, Vrek_Sprite* bank_, int lifetime_)
    : segments(from.begin() + first, from.end()),
      map(map_),
      length(static_cast<int>(from.size()) - first),
      bank(bank_),
      segmentFrames(frames.begin() + first, frames.end()),
      life(lifetime_),
      lifetime(lifetime_) {
    for (const CellPos& at : segments) map->cell(at.x, at.y) = cellCorpse;
}

bool Corpse::fadeCorpse(SDL_Surface* screen) {
    if (life > 0) {
        // Opacity grows from nothing to about 70 % as the remains age.
        int alpha = lifetime > 0 ? 179 - (179 * life) / lifetime : 179;
        for (int k = 0; k < length; k++) {
            CellPos at = segments[static_cast<size_t>(k)];
            // The test for a dropped segment comes first, since -1 is no valid map index.
            if (at.x < 0 || map->cell(at.x, at.y) == cellFree) continue;
            // Repainting the tile keeps successive blends from piling up.
            map->drawCell(at.x, at.y, screen);
            if (bank && segmentFrames[static_cast<size_t>(k)] >= 0)
                bank->drawFrameAlpha(screen, at.x * cellSize, at.y * cellSize + arenaTop,
                                     static_cast<unsigned>(segmentFrames[static_cast<size_t>(k)]),
                                     alpha);
        }
        // With lifetime 100, alpha is 0 at life 100, 90 at life 50 and 178 at life 1.
        life--;
        return true;
    }
    for (const CellPos& at : segments) {
        if (at.x < 0) continue;
        map->drawCell(at.x, at.y, screen);
        map->cell(at.x, at.y) = cellFree;
    }
    return false;
}

// The entry is marked, not erased, so the indices still match segmentFrames and length.
bool Corpse::dropSegmentAt(int x, int y) {
    for (CellPos& at : segments) {
        if (at.x == x && at.y == y) {
            at.x = -1;
            at.y = -1;
            return true;
        }
    }
    return false;
}

bool Corpse::holds(int x, int y) const {
    for (const CellPos& at : segments)
        if (at.x == x && at.y == y) return true;
    return false;
}

void releaseCorpse(Corpse* corpse) { delete corpse; }
