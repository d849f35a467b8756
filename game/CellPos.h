// CellPos: the column and row of one cell of the arena grid.
#pragma once

struct CellPos {
    int x;
    int y;
};

inline bool operator==(CellPos a, CellPos b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(CellPos a, CellPos b) { return !(a == b); }
