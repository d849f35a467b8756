// Levels: the arenas that ship with the game, built in code on a level grid.
#include "tools/art/Levels.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

const int W = LevelGrid::width;
const int H = LevelGrid::height;
const int hardA = LevelGrid::hardWallA;
const int hardB = LevelGrid::hardWallB;
const int softA = LevelGrid::softWallA;
const int softB = LevelGrid::softWallB;
const int freeCell = LevelGrid::freeCell;

// Only the interior is ever changed, so the border stays closed whatever a builder does.
void put(LevelGrid& g, int x, int y, int code) {
    if (x >= 1 && y >= 1 && x <= W - 2 && y <= H - 2) g.at(x, y) = code;
}

void box(LevelGrid& g, int x, int y, int w, int h, int code) {
    for (int i = x; i < x + w; i++)
        for (int j = y; j < y + h; j++) put(g, i, j, code);
}

void hline(LevelGrid& g, int x0, int x1, int y, int code) { box(g, x0, y, x1 - x0 + 1, 1, code); }
void vline(LevelGrid& g, int x, int y0, int y1, int code) { box(g, x, y0, 1, y1 - y0 + 1, code); }

// The same pattern in all four quarters, so no corner of the arena is better than another.
void mirror4(LevelGrid& g, int x, int y, int w, int h, int code) {
    box(g, x, y, w, h, code);
    box(g, W - x - w, y, w, h, code);
    box(g, x, H - y - h, w, h, code);
    box(g, W - x - w, H - y - h, w, h, code);
}

LevelGrid openField() {
    LevelGrid g;
    mirror4(g, 1, 1, 2, 2, hardB);  // softened corners
    return g;
}

LevelGrid pillars() {
    LevelGrid g;
    for (int x = 8; x < W - 6; x += 10)
        for (int y = 7; y < H - 5; y += 9)
            box(g, x, y, 3, 3, ((x / 10 + y / 9) % 2) ? hardA : hardB);
    return g;
}

LevelGrid rooms() {
    LevelGrid g;
    // Two walls across the arena make six rooms; every wall has doors of breakable blocks and
    // open gaps, so no room is a trap.
    for (int x : {26, 53}) {
        vline(g, x, 1, H - 2, hardA);
        box(g, x, 10, 1, 5, softA);
        box(g, x, 41, 1, 5, softA);
        box(g, x, 25, 1, 6, freeCell);
    }
    hline(g, 1, W - 2, 27, hardA);
    for (int x : {10, 38, 65}) box(g, x, 27, 5, 1, softB);
    for (int x : {20, 46, 72}) box(g, x, 27, 3, 1, freeCell);
    box(g, 26, 25, 1, 6, freeCell);
    box(g, 53, 25, 1, 6, freeCell);
    return g;
}

// A small linear congruential generator: the same maze on every build and every machine.
struct Lcg {
    uint32_t state;
    int next(int range) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(range));
    }
};

LevelGrid maze() {
    // Corridors four cells wide between one-cell walls: 15 x 10 maze cells of 5 x 5.
    const int cw = 15, ch = 10, step = 5, ox = 2, oy = 3;
    LevelGrid g;
    box(g, 1, 1, W - 2, H - 2, freeCell);
    for (int i = 0; i <= cw; i++) vline(g, ox + i * step, oy, oy + ch * step, hardB);
    for (int j = 0; j <= ch; j++) hline(g, ox, ox + cw * step, oy + j * step, hardB);
    std::vector<bool> seen(cw * ch, false);
    std::vector<int> stack = {0};
    seen[0] = true;
    Lcg rng = {20261222u};
    auto open = [&](int a, int b) {
        int ax = a % cw, ay = a / cw, bx = b % cw, by = b / cw;
        if (ax == bx)
            box(g, ox + ax * step + 1, oy + std::max(ay, by) * step, step - 1, 1, freeCell);
        else
            box(g, ox + std::max(ax, bx) * step, oy + ay * step + 1, 1, step - 1, freeCell);
    };
    while (!stack.empty()) {
        int cell = stack.back();
        int x = cell % cw, y = cell / cw;
        int options[4], count = 0;
        if (x > 0 && !seen[cell - 1]) options[count++] = cell - 1;
        if (x < cw - 1 && !seen[cell + 1]) options[count++] = cell + 1;
        if (y > 0 && !seen[cell - cw]) options[count++] = cell - cw;
        if (y < ch - 1 && !seen[cell + cw]) options[count++] = cell + cw;
        if (count == 0) {
            stack.pop_back();
            continue;
        }
        int next = options[rng.next(count)];
        open(cell, next);
        seen[next] = true;
        stack.push_back(next);
    }
    // Extra openings make loops, so a chase does not always end in a dead end, and a share of
    // the remaining inner walls can be shot through.
    for (int k = 0; k < 40; k++) {
        int a = rng.next(cw * ch);
        int b = (rng.next(2) == 0) ? a + 1 : a + cw;
        if ((b == a + 1 && a % cw == cw - 1) || b >= cw * ch) continue;
        open(a, b);
    }
    for (int x = ox + 1; x < ox + cw * step; x++)
        for (int y = oy + 1; y < oy + ch * step; y++)
            if (g.at(x, y) == hardB && rng.next(4) == 0) g.at(x, y) = softB;
    // The outer frame of the maze keeps wide entrances on every side.
    for (int j : {2, 7}) {
        box(g, ox, oy + j * step + 1, 1, step - 1, freeCell);
        box(g, ox + cw * step, oy + j * step + 1, 1, step - 1, freeCell);
    }
    for (int i : {3, 11}) {
        box(g, ox + i * step + 1, oy, step - 1, 1, freeCell);
        box(g, ox + i * step + 1, oy + ch * step, step - 1, 1, freeCell);
    }
    return g;
}

LevelGrid cross() {
    LevelGrid g;
    box(g, 38, 8, 4, 16, hardA);
    box(g, 38, 32, 4, 16, hardA);
    box(g, 12, 26, 20, 4, hardA);
    box(g, 48, 26, 20, 4, hardA);
    box(g, 38, 26, 4, 4, softA);  // the breakable heart
    mirror4(g, 10, 8, 8, 2, softB);
    mirror4(g, 10, 10, 2, 6, softB);
    return g;
}

LevelGrid rings() {
    LevelGrid g;
    // Three nested rings, each with gaps on alternate sides, leading to a breakable centre.
    int rings[][4] = {{8, 6, 64, 44}, {18, 14, 44, 28}, {28, 22, 24, 12}};
    for (int r = 0; r < 3; r++) {
        int x = rings[r][0], y = rings[r][1], w = rings[r][2], h = rings[r][3];
        int code = r == 1 ? hardB : hardA;
        hline(g, x, x + w - 1, y, code);
        hline(g, x, x + w - 1, y + h - 1, code);
        vline(g, x, y, y + h - 1, code);
        vline(g, x + w - 1, y, y + h - 1, code);
        if (r % 2 == 0) {
            box(g, x + w / 2 - 3, y, 6, 1, freeCell);
            box(g, x + w / 2 - 3, y + h - 1, 6, 1, freeCell);
            box(g, x, y + h / 2 - 2, 1, 4, softA);
            box(g, x + w - 1, y + h / 2 - 2, 1, 4, softA);
        } else {
            box(g, x, y + h / 2 - 3, 1, 6, freeCell);
            box(g, x + w - 1, y + h / 2 - 3, 1, 6, freeCell);
            box(g, x + w / 2 - 2, y, 4, 1, softA);
            box(g, x + w / 2 - 2, y + h - 1, 4, 1, softA);
        }
    }
    box(g, 38, 27, 4, 2, softB);
    return g;
}

LevelGrid fortress() {
    LevelGrid g;
    // A keep of unbreakable walls with four breakable gates, inside a ring of breakable hedges.
    int x = 28, y = 18, w = 24, h = 20;
    hline(g, x, x + w - 1, y, hardA);
    hline(g, x, x + w - 1, y + h - 1, hardA);
    vline(g, x, y, y + h - 1, hardA);
    vline(g, x + w - 1, y, y + h - 1, hardA);
    box(g, x + w / 2 - 2, y, 4, 1, softA);
    box(g, x + w / 2 - 2, y + h - 1, 4, 1, softA);
    box(g, x, y + h / 2 - 2, 1, 4, softA);
    box(g, x + w - 1, y + h / 2 - 2, 1, 4, softA);
    mirror4(g, x, y, 2, 2, hardB);  // corner towers
    for (int i = 0; i < 12; i++) {
        // The hedge ring: broken into pieces with gaps.
        int gx = 16 + i * 4;
        if (i % 3 != 1) {
            hline(g, gx, gx + 2, 10, softB);
            hline(g, gx, gx + 2, 45, softB);
        }
    }
    for (int j = 0; j < 8; j++) {
        int gy = 12 + j * 4;
        if (j % 3 != 1) {
            vline(g, 14, gy, gy + 2, softB);
            vline(g, 65, gy, gy + 2, softB);
        }
    }
    return g;
}

LevelGrid zigzag() {
    LevelGrid g;
    // Staircase walls running across the arena, with wide landings between them.
    for (int band = 0; band < 3; band++) {
        int y0 = 10 + band * 15;
        for (int s = 0; s < 7; s++) {
            int x0 = 6 + s * 10;
            int y = y0 + ((s % 2) ? 4 : 0);
            hline(g, x0, x0 + 6, y, band == 1 ? hardB : hardA);
            if (s % 2 == 0) vline(g, x0 + 6, y, y + 4, softA);
        }
    }
    return g;
}

LevelGrid checkers() {
    LevelGrid g;
    // A loose checkerboard of breakable blocks: a field that opens up as the match goes on.
    for (int x = 5; x < W - 4; x += 6)
        for (int y = 5; y < H - 4; y += 6)
            if (((x / 6) + (y / 6)) % 2 == 0)
                box(g, x, y, 2, 2, ((x + y) / 6) % 4 == 0 ? softB : softA);
    box(g, 37, 25, 6, 6, hardA);
    return g;
}

}  // namespace

std::vector<NamedLevel> standardLevels() {
    return {{"open.arn", openField()},    {"pillars.arn", pillars()}, {"rooms.arn", rooms()},
            {"maze.arn", maze()},         {"cross.arn", cross()},     {"rings.arn", rings()},
            {"fortress.arn", fortress()}, {"zigzag.arn", zigzag()},   {"checkers.arn", checkers()}};
}
