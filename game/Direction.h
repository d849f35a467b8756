// Directions of snakes and shots (0 right, 1 up, 2 left, 3 down) and their cell steps.
#pragma once

constexpr int directionRight = 0;
constexpr int directionUp = 1;
constexpr int directionLeft = 2;
constexpr int directionDown = 3;

inline int stepX(int direction) { return direction == 0 ? 1 : direction == 2 ? -1 : 0; }
inline int stepY(int direction) { return direction == 1 ? -1 : direction == 3 ? 1 : 0; }
// A clockwise turn on the screen lowers the direction by one: right becomes down.
inline int turnedClockwise(int direction) { return (direction + 3) & 3; }
inline int turnedCounterClockwise(int direction) { return (direction + 1) & 3; }
inline int reversed(int direction) { return (direction + 2) & 3; }

// The direction from a cell to an adjacent one from their difference; -1 when the cells are
// further apart than one step in either coordinate. A horizontal step wins over a vertical one.
inline int directionOfStep(int dx, int dy) {
    if (dx < -1 || dx > 1 || dy < -1 || dy > 1) return -1;
    if (dx == 1) return directionRight;
    if (dx == -1) return directionLeft;
    if (dy == -1) return directionUp;
    if (dy == 1) return directionDown;
    return directionRight;
}
