// LineCells: the cells of a straight line between two cells, shared by the line tool and its preview.
#pragma once

#include <cmath>
#include <cstdlib>
#include <utility>

// The nearest integer, an exact half rounding down (2.5 gives 2, 2.75 gives 3).
inline int roundHalfDown(float value) { return static_cast<int>(std::ceil(value - 0.5f)); }

// Calls visit(x, y) for every cell of the line from (x1, y1) to (x2, y2): one cell per column
// when the line is wider than high, otherwise one per row, so an exact diagonal steps along y.
// The cells come in increasing x (or y) whichever end was given first, so that painting a line
// and drawing its preview always pick the same cells.
template <typename Visit>
void forEachLineCell(int x1, int y1, int x2, int y2, Visit visit) {
    if (x1 == x2) {
        int from = y1 < y2 ? y1 : y2, to = y1 < y2 ? y2 : y1;
        for (int y = from; y <= to; ++y) visit(x1, y);
        return;
    }
    if (y1 == y2) {
        int from = x1 < x2 ? x1 : x2, to = x1 < x2 ? x2 : x1;
        for (int x = from; x <= to; ++x) visit(x, y1);
        return;
    }
    if (std::abs(x2 - x1) > std::abs(y2 - y1)) {
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        for (int x = x1; x <= x2; ++x) {
            float offset = static_cast<float>((y2 - y1) * (x - x1)) / static_cast<float>(x2 - x1);
            visit(x, roundHalfDown(static_cast<float>(y1) + offset));
        }
        return;
    }
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    for (int y = y1; y <= y2; ++y) {
        float offset = static_cast<float>((x2 - x1) * (y - y1)) / static_cast<float>(y2 - y1);
        visit(roundHalfDown(static_cast<float>(x1) + offset), y);
    }
}
