// BeginnerBot: a scripted stand-in for a player new to the game.
#include "game/BeginnerBot.h"

#include <cstdlib>

#include "game/Direction.h"
#include "game/MatchState.h"

namespace {

// The bounds test must come first: cell() indexes the grid unchecked, and && skips it for a cell
// outside. Meals live in ItemSet, not in the map, so a cell with a meal counts as free.
bool freeAhead(const MatchState& match, CellPos from, int direction) {
    const int x = from.x + stepX(direction);
    const int y = from.y + stepY(direction);
    return LevelMap::isInside(x, y) && match.map->cell(x, y) == cellFree;
}

// The placed meal nearest to `from`, as the difference from it; false without one.
bool nearestMeal(const MatchState& match, CellPos from, int* dx, int* dy) {
    if (!match.meals) return false;
    // -1 means no meal found yet. Only a strictly smaller distance replaces the best, so the
    // lowest index wins a tie.
    long best = -1;
    for (int m = 0; m < match.meals->count; ++m) {
        if (!match.meals->isPlaced(m)) continue;
        const CellPos& at = match.meals->positions[static_cast<size_t>(m)];
        const long distance = std::labs(at.x - from.x) + std::labs(at.y - from.y);
        if (best < 0 || distance < best) {
            best = distance;
            *dx = at.x - from.x;
            *dy = at.y - from.y;
        }
    }
    return best >= 0;
}

}  // namespace

// The wish for a meal comes first, then the ban on reversing, then the check of the next cell,
// which has the last word.
int BeginnerBot::commandFor(const MatchState& match, int tick) const {
    const Snake& snake = match.players[player_].snake;
    if (snake.absent) return -1;
    if (snake.waiting) return tick % reactionTicks == 0 ? directionRight : -1;
    if (snake.length == 0) return -1;
    const CellPos head = snake.segments[0];
    int want = snake.direction;
    int dx = 0, dy = 0;
    // Between reaction ticks dx and dy stay 0 and the snake wants to go straight on.
    if (tick % reactionTicks == 0 && nearestMeal(match, head, &dx, &dy)) {
        if (std::abs(dx) >= std::abs(dy) && dx != 0)
            want = dx > 0 ? directionRight : directionLeft;
        else if (dy != 0)
            want = dy > 0 ? directionDown : directionUp;
    }
    // A snake cannot turn back on itself: it goes aside, towards the meal where it can.
    if (want == reversed(snake.direction))
        want = (stepX(turnedClockwise(snake.direction)) * dx +
                stepY(turnedClockwise(snake.direction)) * dy) > 0
                   ? turnedClockwise(snake.direction)
                   : turnedCounterClockwise(snake.direction);
    if (!freeAhead(match, head, want)) {
        const int sides[2] = {turnedClockwise(snake.direction),
                              turnedCounterClockwise(snake.direction)};
        // Straight on is tried before either side. With all three cells blocked, want stays the
        // current direction and no command is given.
        want = snake.direction;
        for (int side : sides)
            if (!freeAhead(match, head, want) && freeAhead(match, head, side)) want = side;
    }
    return want == snake.direction ? -1 : want;
}
