// ThemeArt: the 13 frames of an arena theme: floor, four walls, meal, bonus, shots, markers.
#include "tools/art/ThemeArt.h"

#include <cmath>
#include <functional>

#include "tools/art/Canvas.h"

namespace {

Canvas turnQuarter(const Canvas& src) {
    Canvas next(src.height(), src.width());
    for (int y = 0; y < src.height(); y++)
        for (int x = 0; x < src.width(); x++) next.set(y, src.width() - 1 - x, src.get(x, y));
    return next;
}

// A floor tile from a colour function of the pixel position.
BankFrame floorTile(const std::function<uint32_t(int, int)>& colourAt) {
    Canvas c(64, 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) c.set(x, y, colourAt(x, y));
    return c.frame();
}

// A bevelled block: light top and left edges, dark bottom and right, a grainy face.
BankFrame block(uint32_t face, uint32_t seed, double grain) {
    Canvas c(8, 8);
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++) {
            double n = hashUnit(x, y, seed) - 0.5;
            uint32_t col = scaleColour(face, 1.0 + grain * n);
            if (x == 0 || y == 0) col = scaleColour(face, 1.35);
            if (x == 7 || y == 7) col = scaleColour(face, 0.5);
            c.set(x, y, col);
        }
    }
    return c.frame();
}

// Two courses of bricks per cell, joints offset between the courses, so rows of cells tile.
BankFrame bricks(uint32_t brick, uint32_t mortar, uint32_t seed) {
    Canvas c(8, 8, mortar);
    for (int course = 0; course < 2; course++) {
        int y0 = course * 4;
        int joint = course == 0 ? 3 : 7;
        for (int y = y0; y < y0 + 3; y++) {
            for (int x = 0; x < 8; x++) {
                if (x == joint) continue;
                double n = hashUnit(x, y, seed) - 0.5;
                uint32_t col = scaleColour(brick, 1.0 + 0.35 * n);
                if (y == y0) col = scaleColour(col, 1.25);
                if (y == y0 + 2) col = scaleColour(col, 0.75);
                c.set(x, y, col);
            }
        }
    }
    return c.frame();
}

// A crate: a dark frame of boards around a diagonal brace.
BankFrame crate(uint32_t wood, uint32_t seed) {
    Canvas c(8, 8);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            c.set(x, y, scaleColour(wood, 0.95 + 0.2 * (hashUnit(x, y, seed) - 0.5)));
    c.frameRect(0, 0, 8, 8, scaleColour(wood, 0.55));
    c.line(1, 6, 6, 1, scaleColour(wood, 1.35));
    c.line(1, 1, 1, 1, scaleColour(wood, 1.3));
    c.set(6, 6, scaleColour(wood, 0.7));
    return c.frame();
}

BankFrame fromRows(const char* const* rows, const char* keys, const uint32_t* colours) {
    Canvas c(8, 8);
    c.stamp(0, 0, rows, 8, keys, colours);
    return c.frame();
}

// The four shots from one picture of a shot flying right; the rim is the glow's faint edge.
void addShots(std::vector<BankFrame>& frames, uint32_t core, uint32_t glow, uint32_t rim) {
    // clang-format off
    static const char* const shot[] = {
        "        ",
        "        ",
        "  ..ooo ",
        "..oo##o.",
        "..oo##o.",
        "  ..ooo ",
        "        ",
        "        ",
    };
    // clang-format on
    const uint32_t colours[] = {rim, glow, core};
    Canvas c(8, 8);
    c.stamp(0, 0, shot, 8, ".o#", colours);
    for (int d = 0; d < 4; d++) {
        frames.push_back(c.frame());
        c = turnQuarter(c);
    }
}

// A ring of four corner brackets around the spawn cell, 24 x 24 with the cell in the middle.
BankFrame marker(uint32_t colour, bool dashed) {
    Canvas c(24, 24);
    uint32_t dark = 0x101010;
    for (int y = 0; y < 24; y++) {
        for (int x = 0; x < 24; x++) {
            double d = std::hypot(x + 0.5 - 12, y + 0.5 - 12);
            double a = std::atan2(y + 0.5 - 12, x + 0.5 - 12);
            bool gap = dashed && std::fmod(a + 3.14159265 + 0.2, 3.14159265 / 4) < 0.32;
            if (d > 9.0 && d < 11.2 && !gap)
                c.set(x, y, d < 10.1 ? scaleColour(colour, 1.3) : colour);
        }
    }
    c.outline(dark);
    return c.frame(8, 8);
}

std::vector<BankFrame> meadow() {
    std::vector<BankFrame> f;
    f.push_back(floorTile([](int x, int y) {
        double n = tiledFbm(x, y, 64, 4, 101);
        double blade = hashUnit(x, y, 102);
        uint32_t c = mixColour(0x2A421E, 0x3A5826, n);
        // Scattered light and dark blades; few, so that snakes and meals stay easy to see.
        if (blade > 0.95) c = scaleColour(c, 1.16);
        if (blade < 0.04) c = scaleColour(c, 0.8);
        return c;
    }));
    f.push_back(block(0x8C8C94, 11, 0.35));       // field stone
    f.push_back(block(0x5C7048, 12, 0.5));        // mossy stone
    f.push_back(crate(0xA06A34, 13));             // wooden crate
    f.push_back(bricks(0xC8A040, 0x5A4018, 14));  // hay bricks
    // clang-format off
    static const char* const apple[] = {
        "    g   ",
        "   g    ",
        " rrgrr  ",
        "rwrrrrr ",
        "rwrrrrr ",
        "rrrrrrr ",
        " rrrrd  ",
        "  r r   ",
    };
    // clang-format on
    const uint32_t appleColours[] = {0x40B030, 0xE02828, 0xFFD0D0, 0x901010};
    f.push_back(fromRows(apple, "grwd", appleColours));
    // clang-format off
    static const char* const star[] = {
        "   y    ",
        "   y    ",
        "  yyy   ",
        "yyyWyyy ",
        " yyyyy  ",
        " yy yy  ",
        "yy   yy ",
        "        ",
    };
    // clang-format on
    const uint32_t starColours[] = {0xFFD030, 0xFFFFC0};
    f.push_back(fromRows(star, "yW", starColours));
    addShots(f, 0xFFFFE0, 0xFFC020, scaleColour(0xFFC020, 0.55));
    f.push_back(marker(0xE04020, true));
    f.push_back(marker(0x40E040, false));
    return f;
}

std::vector<BankFrame> crypt() {
    std::vector<BankFrame> f;
    f.push_back(floorTile([](int x, int y) {
        // Flagstones of 16 x 16 with dark joints and a worn, mottled face.
        int sx = x / 16, sy = y / 16;
        int ox = (sy % 2) * 8;
        sx = ((x + ox) % 64) / 16;
        bool joint = (y % 16 == 0) || ((x + ox) % 16 == 0);
        double n = tiledFbm(x, y, 64, 4, 201);
        double tone = hashUnit(sx, sy, 202);
        uint32_t c = mixColour(0x2A2630, 0x3E3844, 0.4 * n + 0.5 * tone);
        if (joint) c = 0x141218;
        return c;
    }));
    f.push_back(block(0x4C5A78, 21, 0.3));        // granite
    f.push_back(block(0x6E6480, 22, 0.2));        // carved stone
    f.push_back(bricks(0xA03828, 0x2A1410, 23));  // old red bricks
    // clang-format off
    static const char* const rubble[] = {
        "  bbb   ",
        " bBBbd  ",
        "bBBbbbd ",
        " dbb bbb",
        " bbbdBBb",
        "bBbbdbbd",
        "bbbd bbd",
        " ddd ddd",
    };
    // clang-format on
    const uint32_t rubbleColours[] = {0xC8B890, 0xF0E4C0, 0x6C5C40, 0x3C3020};
    {
        Canvas c(8, 8,
                 rubbleColours[3]);  // dark gaps between the bones, so the floor does not show
        c.stamp(0, 0, rubble, 8, "bBd", rubbleColours);
        f.push_back(c.frame());
    }
    // clang-format off
    static const char* const potion[] = {
        "  ccc   ",
        "   g    ",
        "   g    ",
        "  rrr   ",
        " rrwrr  ",
        " rrrrr  ",
        " rrrrr  ",
        "  rrr   ",
    };
    // clang-format on
    const uint32_t potionColours[] = {0x8C6040, 0xC0C0D0, 0xE03050, 0xFFC0D0};
    f.push_back(fromRows(potion, "cgrw", potionColours));
    // clang-format off
    static const char* const gem[] = {
        "  bbbb  ",
        " bWbbBb ",
        "bWbbbbBb",
        "bbbbbbbb",
        " bbbbbd ",
        "  bbbd  ",
        "   bd   ",
        "        ",
    };
    // clang-format on
    const uint32_t gemColours[] = {0x40A0FF, 0xE0F4FF, 0x80C8FF, 0x1040A0};
    f.push_back(fromRows(gem, "bWBd", gemColours));
    addShots(f, 0xE0FFE0, 0x40E060, scaleColour(0x40E060, 0.55));
    f.push_back(marker(0xC060FF, true));
    f.push_back(marker(0x60FFC0, false));
    return f;
}

std::vector<BankFrame> circuit() {
    std::vector<BankFrame> f;
    f.push_back(floorTile([](int x, int y) {
        // A dark board with a fine grid and a few copper traces.
        uint32_t c = mixColour(0x0C2428, 0x123238, tiledFbm(x, y, 64, 3, 301));
        if (x % 16 == 0 || y % 16 == 0) c = scaleColour(c, 1.25);
        bool trace = (y == 40 && x > 8 && x < 40) || (x == 40 && y > 20 && y <= 40) ||
                     (y == 20 && x >= 40 && x < 60) || (x == 24 && y > 44 && y < 64) ||
                     (y == 8 && x < 20);
        if (trace) c = 0x3C5C40;
        if ((x == 8 && y == 40) || (x == 60 && y == 20) || (x == 20 && y == 8)) c = 0x6C8C5C;
        return c;
    }));
    {
        Canvas c(8, 8);
        BankFrame plate = block(0x8894A4, 31, 0.12);
        for (int i = 0; i < 64; i++) c.set(i % 8, i / 8, plate.pixels[i]);
        c.set(2, 2, 0x505868);
        c.set(5, 5, 0x505868);
        f.push_back(c.frame());  // riveted steel
    }
    {
        Canvas c(8, 8);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) c.set(x, y, ((x + y) / 2) % 2 ? 0x202020 : 0xE8C020);
        c.frameRect(0, 0, 8, 8, 0x101010);
        f.push_back(c.frame());  // hazard block
    }
    {
        Canvas c(8, 8);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) c.set(x, y, mixColour(0x2090B0, 0x60D8F0, (x + y) / 14.0));
        c.frameRect(0, 0, 8, 8, 0x0C4050);
        c.line(2, 5, 5, 2, 0xC0F8FF);
        f.push_back(c.frame());  // glass panel
    }
    {
        Canvas c(8, 8, 0x202428);
        c.fillRect(1, 1, 6, 6, 0x383C44);
        for (int k = 1; k < 7; k += 2) {
            c.set(0, k, 0xC0C0C0);
            c.set(7, k, 0xC0C0C0);
        }
        c.set(2, 2, 0xE05020);
        f.push_back(c.frame());  // chip
    }
    // clang-format off
    static const char* const orb[] = {
        "  oooo  ",
        " oWWooo ",
        "oWoooooo",
        "oooooooo",
        "oooooood",
        "ooooood ",
        " ooood  ",
        "  dd    ",
    };
    // clang-format on
    const uint32_t orbColours[] = {0x40F080, 0xE0FFE8, 0x209050};
    f.push_back(fromRows(orb, "oWd", orbColours));
    // clang-format off
    static const char* const bolt[] = {
        "    yyy ",
        "   yyy  ",
        "  yyy   ",
        " yyyyyy ",
        "   yyy  ",
        "  yyy   ",
        " yy     ",
        " y      ",
    };
    // clang-format on
    const uint32_t boltColours[] = {0xFFE840};
    f.push_back(fromRows(bolt, "y", boltColours));
    addShots(f, 0xFFE0E0, 0xFF3838, scaleColour(0xFF3838, 0.55));
    f.push_back(marker(0xFF8020, true));
    f.push_back(marker(0x30C0FF, false));
    return f;
}

std::vector<BankFrame> glacier() {
    std::vector<BankFrame> f;
    f.push_back(floorTile([](int x, int y) {
        double n = tiledFbm(x, y, 64, 5, 401);
        double crack = std::fabs(tiledNoise(x / 8.0, y / 8.0, 8, 402) - 0.5);
        uint32_t c = mixColour(0x30506C, 0x4C7090, n);
        if (crack < 0.025) c = scaleColour(c, 1.3);
        return c;
    }));
    f.push_back(block(0xC8DCF0, 41, 0.15));  // packed snow
    f.push_back(block(0x6C7C8C, 42, 0.3));   // rock
    {
        Canvas c(8, 8);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                c.set(x, y, mixColour(0x70C8F0, 0xB8F0FF, hashUnit(x / 3, y / 3, 43)));
        c.frameRect(0, 0, 8, 8, 0x2C78A8);
        c.set(2, 2, 0xFFFFFF);
        c.set(3, 2, 0xFFFFFF);
        f.push_back(c.frame());  // ice block
    }
    f.push_back(bricks(0x9870E0, 0x402C70, 44));  // amethyst bricks
    // clang-format off
    static const char* const fish[] = {
        "        ",
        "   oo   ",
        " ooooo o",
        "oWoooooo",
        "ooooooo ",
        " ooooo o",
        "        ",
        "        ",
    };
    // clang-format on
    const uint32_t fishColours[] = {0xFF9040, 0x202020};
    f.push_back(fromRows(fish, "oW", fishColours));
    // clang-format off
    static const char* const flake[] = {
        "   w    ",
        " w w w  ",
        "  www   ",
        "wwwWwww ",
        "  www   ",
        " w w w  ",
        "   w    ",
        "        ",
    };
    // clang-format on
    const uint32_t flakeColours[] = {0xE8FFFF, 0x80E0FF};
    f.push_back(fromRows(flake, "wW", flakeColours));
    // On the light ice a bright glow with a deep blue rim, so that shots never melt into it.
    addShots(f, 0xFFFFFF, 0x90DCFF, 0x1C3454);
    f.push_back(marker(0xFF6060, true));
    f.push_back(marker(0xFFFFFF, false));
    return f;
}

// The ring around the meal and the bonus: dark, so they stand out on any floor, unless the item
// itself is too close to its floor in brightness, which a light ring then makes up for.
struct ItemRings {
    uint32_t meal = 0x101010;
    uint32_t bonus = 0x101010;
};

void outlineItems(std::vector<BankFrame>& frames, const ItemRings& rings) {
    for (int i : {5, 6}) {
        Canvas c(8, 8);
        for (int p = 0; p < 64; p++) c.set(p % 8, p / 8, frames[i].pixels[p]);
        c.outline(i == 5 ? rings.meal : rings.bonus);
        frames[i] = c.frame();
    }
}

}  // namespace

std::vector<ThemeBank> standardThemes() {
    std::vector<ThemeBank> themes = {{"meadow.thm", meadow()},
                                     {"crypt.thm", crypt()},
                                     {"circuit.thm", circuit()},
                                     {"glacier.thm", glacier()}};
    // The red apple is as bright as the grass: many colour-blind players could not see it
    // without its pale ring.
    ItemRings meadowRings;
    meadowRings.meal = 0xFFF0B8;
    outlineItems(themes[0].frames, meadowRings);
    for (size_t i = 1; i < themes.size(); i++) outlineItems(themes[i].frames, ItemRings());
    return themes;
}
