// ShotList: firing, moving and drawing the shots in flight.
#include "game/ShotList.h"

#include "game/Direction.h"
#include "game/LevelMap.h"
#include "gfx/Vrek_Sprite.h"

ShotList::ShotList() : count(0), bank(nullptr), map(nullptr) {}

void ShotList::addShot(int x, int y, int dx, int dy, int owner, int direction) {
    shots.push_back(Shot{x, y, dx, dy, owner, direction, true});
    count = static_cast<int>(shots.size());
}

void ShotList::fireShots(CellPos from, int direction, int owner, bool computerPattern) {
    // A human's two shots both start in from and part with their first move; a computer's start on
    // either side of it. Heading right with from at (10, 5), those are (10, 6) and (10, 4).
    int out = computerPattern ? 1 : 0;
    if (direction == directionRight || direction == directionLeft) {
        addShot(from.x, from.y + out, 0, 1, owner, directionDown);
        addShot(from.x, from.y - out, 0, -1, owner, directionUp);
    } else {
        addShot(from.x + out, from.y, 1, 0, owner, directionRight);
        addShot(from.x - out, from.y, -1, 0, owner, directionLeft);
    }
}

void ShotList::moveShots(SDL_Surface* screen) {
    size_t kept = 0;
    for (size_t i = 0; i < shots.size(); i++) {
        // Stopped shots are erased here too, before they are dropped, or their last picture would
        // stay on the screen.
        map->drawCell(shots[i].x, shots[i].y, screen);
        if (shots[i].active) shots[kept++] = shots[i];
    }
    shots.resize(kept);
    count = static_cast<int>(kept);
    // Moving and drawing take a second pass, so that erasing one shot cannot wipe the new picture
    // of another.
    for (Shot& shot : shots) {
        shot.x += shot.dx;
        shot.y += shot.dy;
        if (bank)
            bank->drawFrame(screen, shot.x * cellSize, shot.y * cellSize + arenaTop,
                            themeFrameShot + static_cast<unsigned>(shot.direction));
    }
}

void ShotList::clear() {
    shots.clear();
    count = 0;
}
