// MenuArt: the menu background, the selector icons and the level editor's tool icons.
#include "tools/art/MenuArt.h"

#include <algorithm>
#include <cmath>

#include "tools/art/Canvas.h"

namespace {

// Distance from the centre of the topmost scale covering (x, y), as a fraction of its radius,
// and a per-scale random value. Later rows overlap earlier ones, like scales on a skin.
double scaleAt(double x, double y, double w, double h, double* tint) {
    // Rows are tried from the highest j downwards and the first hit returns, which is what lays a
    // later row over an earlier one. Reversing the loop would turn the overlap upside down.
    int row = static_cast<int>(std::floor(y / h));
    for (int j = row + 2; j >= row - 1; j--) {
        double offset = (j & 1) ? w / 2 : 0;
        // Odd rows are shifted by half a scale. Adding 0.5 before the floor picks the nearest
        // centre, and the neighbours on both sides are tried too because a radius of 0.62 w
        // reaches past the midpoint between two centres. Where two scales of one row overlap, the
        // left one wins, since k rises.
        int i = static_cast<int>(std::floor((x - offset) / w + 0.5));
        for (int k = i - 1; k <= i + 1; k++) {
            double cx = k * w + offset;
            double cy = j * h;
            double r = w * 0.62;
            double d = std::hypot(x - cx, (y - cy) * 1.15);
            // A scale is cut off 0.35 h below its centre, so mostly its upper part shows. With the
            // 22 by 12 scales of the background it reaches about 11.9 pixels up (13.64 / 1.15) but
            // 4.2 pixels down, and the row before it shows through below the cut.
            if (d < r && y <= cy + 0.35 * h) {
                *tint = hashUnit(k, j, 77);
                return d / r;
            }
        }
    }
    *tint = 0;
    // A point that no scale covers counts as lying on a rim. In makeBackground a distance of 1
    // gives the darkest body, 0.62, and no light edge, so the gaps read as shadow between scales.
    return 1;
}

}  // namespace

std::vector<BankFrame> makeBackground() {
    Canvas c(640, 480);
    for (int y = 0; y < 480; y++) {
        for (int x = 0; x < 640; x++) {
            double tint;
            double d = scaleAt(x + 0.5, y + 0.5, 22, 12, &tint);
            double cloud = tiledFbm(x, y, 256, 5, 11);
            // The divisors are larger than half the frame, so the falloff stays gentle: the middle
            // of the left edge keeps about 0.57 of the light. In the corner the formula gives
            // about 0.21, which the clamp raises to 0.35 so that the scales stay visible there.
            double vx = (x - 320) / 360.0;
            double vy = (y - 240) / 300.0;
            double vignette = std::clamp(1.0 - 0.55 * (vx * vx + vy * vy), 0.35, 1.0);
            // Each scale darkens towards its rim and carries a thin light edge at the rim.
            double body = 0.62 + 0.38 * (1 - d * d) + 0.1 * tint;
            // The light edge stops at 0.96 and not at 1, leaving a thin dark line outside it that
            // separates neighbouring scales.
            double rim = d > 0.84 && d < 0.96 ? 0.3 : 0;
            double light = (body + rim) * (0.75 + 0.5 * cloud) * vignette;
            double shift = tiledFbm(x + 900, y, 512, 3, 5);
            // A growing shift raises red and green and lowers blue, so it changes the hue and not
            // just the brightness: 0 gives the base (26, 44, 60), 1 would give (42, 54, 50). All
            // three channels share one light factor, which keeps that hue under shadow and
            // vignette.
            int r = static_cast<int>(std::lround((26 + 16 * shift) * light));
            int g = static_cast<int>(std::lround((44 + 10 * shift) * light));
            int b = static_cast<int>(std::lround((60 - 10 * shift) * light));
            c.set(x, y, rgb(r, g, b));
        }
    }
    return {c.frame()};
}

namespace {

const uint32_t iconInk = 0xF4F0D8;
const uint32_t iconShade = 0x101018;
const uint32_t iconAccent = 0xFFC640;
const uint32_t iconCool = 0x6AD0FF;

// Centres a character picture in a w by h frame. The width is measured on the first row alone, so
// there must be at least one row and the others should be padded to the same length. Odd
// remainders round towards the top left: the 26 by 15 arrows land at (3, 0) in a 32 by 16 frame.
BankFrame iconFrame(const char* const* rows, int rowCount, const char* keys,
                    const uint32_t* colours, int w, int h) {
    Canvas c(w, h);
    int width = 0;
    while (rows[0][width]) width++;
    c.stamp((w - width) / 2, (h - rowCount) / 2, rows, rowCount, keys, colours);
    return c.frame();
}

}  // namespace

namespace {

// t holds three corners as x, y pairs. The point is inside when it lies on the same side of all
// three edges. Both signs are accepted, so the corners may run either way round, and a point
// exactly on an edge counts as inside.
bool insideTriangle(double px, double py, const double* t) {
    auto side = [&](int a, int b) {
        // The cross product of the edge from a to b with the vector from a to the point; its sign
        // tells the side.
        return (t[2 * b] - t[2 * a]) * (py - t[2 * a + 1]) -
               (t[2 * b + 1] - t[2 * a + 1]) * (px - t[2 * a]);
    };
    double s0 = side(0, 1), s1 = side(1, 2), s2 = side(2, 0);
    return (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
}

// A three-quarter ring with an arrowhead at its end: a turn to the right (clockwise on screen)
// or, mirrored, to the left.
void drawTurnArrow(Canvas& c, double cx, double cy, bool clockwise, uint32_t colour) {
    const double pi = 3.14159265358979;
    const double r = 4.6;
    // Angles grow clockwise because y points down, and -pi / 2 is straight up. The ring starts at
    // about -58 degrees, right of the top, runs 261 degrees through right, bottom and left, and
    // ends at about 203 degrees, on the left and a little above the centre. The gap of about 99
    // degrees leaves room for the arrowhead.
    const double start = -pi / 2 + 0.55;
    const double sweep = 1.45 * pi;
    double end = start + sweep;
    double tip[6];
    double ex = std::cos(end), ey = std::sin(end);
    // (ex, ey) points outwards at the ring's end and (-ey, ex) points along the clockwise
    // direction of travel. The tip lies 4.2 ahead on the ring, and the two base corners lie 3.2
    // outside and inside it, pulled back by 0.4 so that the head overlaps the ring and no seam
    // opens between them.
    tip[0] = r * ex - ey * 4.2;
    tip[1] = r * ey + ex * 4.2;
    tip[2] = (r + 3.2) * ex + ey * 0.4;
    tip[3] = (r + 3.2) * ey - ex * 0.4;
    tip[4] = (r - 3.2) * ex + ey * 0.4;
    tip[5] = (r - 3.2) * ey - ex * 0.4;
    for (int y = 0; y < c.height(); y++) {
        for (int x = 0; x < c.width(); x++) {
            double dx = x + 0.5 - cx;
            double dy = y + 0.5 - cy;
            // The sample point is mirrored, not the shape, so one ring and one triangle serve both
            // directions.
            if (!clockwise) dx = -dx;
            double d = std::hypot(dx, dy);
            // atan2 returns values from -pi to pi, but the ring ends beyond pi. Adding a full turn
            // to angles below start puts them all on one scale, so a single comparison with end is
            // enough. An angle of -3 becomes 3.28 and is on the ring, which ends at 3.53; straight
            // up, -1.57, becomes 4.71 and falls in the gap.
            double a = std::atan2(dy, dx);
            while (a < start) a += 2 * pi;
            bool onRing = std::fabs(d - r) < 1.25 && a <= end;
            if (onRing || insideTriangle(dx, dy, tip)) c.set(x, y, colour);
        }
    }
}

}  // namespace

std::vector<BankFrame> makeControlTypeIcons() {
    // Absolute: the four directions. Relative: turn left, turn right.
    // clang-format off
    static const char* const absolute[] = {
        "            o             ",
        "           o#o            ",
        "          o###o           ",
        "         o#####o          ",
        "    oo     ###     oo     ",
        "   o#o     ###     o#o    ",
        "  o##ooooo  #  ooooo##o   ",
        " o###########o#########o  ",
        "  o##ooooo  #  ooooo##o   ",
        "   o#o     ###     o#o    ",
        "    oo     ###     oo     ",
        "         o#####o          ",
        "          o###o           ",
        "           o#o            ",
        "            o             ",
    };
    // clang-format on
    const uint32_t colours[] = {iconShade, iconInk, iconAccent};
    Canvas turns(32, 16);
    drawTurnArrow(turns, 8.5, 8.5, false, iconAccent);
    drawTurnArrow(turns, 23.5, 8.5, true, iconInk);
    // The outline comes after both arrows, so one call rings the pair.
    turns.outline(iconShade);
    return {iconFrame(absolute, 15, "o#%", colours, 32, 16), turns.frame()};
}

namespace {

// The last device choice, offered only while hosting online play: two screens joined by a
// cable, the player at the other end.
BankFrame makeRemotePlayerIcon(const uint32_t screenColours[4]) {
    // clang-format off
    static const char* const remote[] = {
        "ooooooooooo         ooooooooooo",
        "o#########o         o#########o",
        "o#ooooooo#o         o#ooooooo#o",
        "o#o=====o#o         o#o=====o#o",
        "o#o=%%==o#o         o#o==%%=o#o",
        "o#o=====o#o         o#o=====o#o",
        "o#ooooooo#o         o#ooooooo#o",
        "o#########o         o#########o",
        "oooooo#oooo         oooo#oooooo",
        "     o#o               o#o     ",
        "     o#ooooooooooooooooo#o     ",
        "     o###################o     ",
        "     ooooooooooooooooooooo     ",
    };
    // clang-format on
    Canvas c(32, 16);
    // The 13 rows start at row 1, which leaves one empty row above and two below.
    c.stamp(0, 1, remote, 13, "o#%=", screenColours);
    return c.frame();
}

}  // namespace

// Callers find an icon by its position, so the order matters: two key sets, the computer, one
// frame per joystick, then the remote player. The last index is therefore 3 + joysticks, which is
// 5 with two joysticks and 3 with none.
std::vector<BankFrame> makeControllerIcons(int joysticks) {
    // clang-format off
    static const char* const keys1[] = {
        "ooooooooooooooooooooooooooooo",
        "o###########################o",
        "o#o-o#o-o#o-o#o-o#o-o#o-o###o",
        "o#ooo#ooo#ooo#ooo#ooo#ooo###o",
        "o###########################o",
        "o##o-o#o-o#o-o#o-o#o-o#o-o##o",
        "o##ooo#ooo#ooo#ooo#ooo#ooo##o",
        "o###########################o",
        "o####ooooooooooooooooooo####o",
        "o####o-----------------o####o",
        "o####ooooooooooooooooooo####o",
        "ooooooooooooooooooooooooooooo",
    };
    // clang-format on
    // clang-format off
    static const char* const digit1[] = {
        " %% ",
        "%%% ",
        " %% ",
        " %% ",
        " %% ",
        "%%%%",
    };
    // clang-format on
    // clang-format off
    static const char* const digit2[] = {
        "%%% ",
        "   %",
        "  % ",
        " %  ",
        "%   ",
        "%%%%",
    };
    // clang-format on
    // clang-format off
    static const char* const computer[] = {
        "    ooooooooooooooooooo     ",
        "    o#################o     ",
        "    o#ooooooooooooooo#o     ",
        "    o#o=============o#o     ",
        "    o#o==%%==%%=====o#o     ",
        "    o#o=============o#o     ",
        "    o#o====%%%%=====o#o     ",
        "    o#o=============o#o     ",
        "    o#ooooooooooooooo#o     ",
        "    o#################o     ",
        "    ooooooooo#ooooooooo     ",
        "        oooo###oooo         ",
        "       o###########o        ",
        "       ooooooooooooo        ",
    };
    // clang-format on
    // clang-format off
    static const char* const joystick[] = {
        "          ooo         ",
        "         o%%%o        ",
        "        o%%%%%o       ",
        "        o%%%%%o       ",
        "         o%%%o        ",
        "          o#o         ",
        "          o#o         ",
        "          o#o  ooo    ",
        "   oooooooo#oooo%o    ",
        "  o################o  ",
        " o##################o ",
        " o##################o ",
        "  oooooooooooooooooo  ",
    };
    // clang-format on
    const uint32_t keyColours[] = {iconShade, iconInk, 0x9090A0, iconAccent};
    const uint32_t screenColours[] = {iconShade, 0xB8BCC8, iconCool, 0x1C3C58};
    std::vector<BankFrame> icons;
    // Key sets: a keyboard with the set's number in its corner.
    for (int set = 1; set <= 2; set++) {
        Canvas c(32, 16);
        c.stamp(0, 2, keys1, 12, "o#-%", keyColours);
        // The badge is painted over the keyboard's top right corner, so it must follow the
        // keyboard and come before the digit. The digit's picture uses the single key %, hence the
        // pointer to the fourth colour, the accent, in place of the whole table.
        c.fillRect(25, 0, 7, 9, iconShade);
        c.stamp(26, 1, set == 1 ? digit1 : digit2, 6, "%", &keyColours[3]);
        icons.push_back(c.frame());
    }
    {
        Canvas c(32, 16);
        c.stamp(2, 1, computer, 14, "o#%=", screenColours);
        icons.push_back(c.frame());
    }
    for (int stick = 1; stick <= joysticks; stick++) {
        Canvas c(32, 16);
        const uint32_t stickColours[] = {iconShade, 0xB8BCC8, stick == 1 ? 0xFF5050u : 0x50A0FFu};
        c.stamp(0, 2, joystick, 13, "o#%", stickColours);
        // The joystick picture is 22 columns wide, so this badge, starting at column 24, covers
        // none of it.
        c.fillRect(24, 0, 8, 9, iconShade);
        c.stamp(26, 1, stick == 1 ? digit1 : digit2, 6, "%", &keyColours[3]);
        icons.push_back(c.frame());
    }
    icons.push_back(makeRemotePlayerIcon(screenColours));
    return icons;
}

std::vector<BankFrame> makeEditorIcons() {
    std::vector<BankFrame> icons;
    const uint32_t wall = 0xD8DCE8;
    const uint32_t wallDark = 0x707890;
    // Dark pixels around the lower right corner make the 3 by 3 block look raised and lit from the
    // top left, and keep touching blocks distinct.
    auto block = [&](Canvas& c, int x, int y) {
        c.fillRect(x, y, 3, 3, wall);
        c.set(x + 2, y + 2, wallDark);
        c.set(x + 1, y + 2, wallDark);
        c.set(x + 2, y + 1, wallDark);
    };
    {
        // Point: one block under a pencil tip.
        Canvas c(26, 26);
        // clang-format off
        static const char* const pencil[] = {
            "           oo",
            "          o%%o",
            "         o%%%o",
            "        o###o ",
            "       o###o  ",
            "      o###o   ",
            "     o###o    ",
            "    o###o     ",
            "   o=##o      ",
            "  o==oo       ",
            "  o=oo        ",
            "  oo          ",
        };
        // clang-format on
        const uint32_t colours[] = {iconShade, iconAccent, 0xFF8080, 0xE8D0A0};
        c.stamp(9, 2, pencil, 12, "o#%=", colours);
        block(c, 5, 17);
        icons.push_back(c.frame());
    }
    {
        // Line: a diagonal of blocks.
        Canvas c(26, 26);
        // The step equals the block size, so the blocks meet corner to corner, from (3, 19) at the
        // lower left to (18, 4) at the upper right.
        for (int i = 0; i < 6; i++) block(c, 3 + i * 3, 19 - i * 3);
        icons.push_back(c.frame());
    }
    {
        // Rectangle: the outline of a box of blocks.
        Canvas c(26, 26);
        for (int i = 0; i < 6; i++) {
            block(c, 3 + i * 3, 4);
            block(c, 3 + i * 3, 19);
        }
        // The corners belong to the top and bottom rows already drawn, so the sides take only the
        // four blocks between them, at y = 7 to 16.
        for (int j = 1; j < 5; j++) {
            block(c, 3, 4 + j * 3);
            block(c, 18, 4 + j * 3);
        }
        icons.push_back(c.frame());
    }
    {
        // Fill: a bucket of paint with a drop falling onto a filled patch of floor.
        Canvas c(26, 26);
        // clang-format off
        static const char* const bucket[] = {
            "    oooooo      ",
            "   o######o     ",
            "  o#o    o#o    ",
            "  o#o    o#o    ",
            "oooooooooooooo  ",
            "o%%%%%%%%%%%%o  ",
            "o############o  ",
            " o##########o %%",
            " o##########o%%%",
            "  o########o  %%",
            "  o########o    ",
            "   oooooooo     ",
        };
        // clang-format on
        const uint32_t colours[] = {iconShade, 0xB8BCC8, iconCool};
        c.stamp(2, 1, bucket, 12, "o#%", colours);
        c.fillRect(15, 13, 2, 3, iconCool);
        c.fillRect(3, 18, 20, 5, iconCool);
        // This frame lies one pixel outside the patch filled just before, so it surrounds the
        // paint without covering it.
        c.frameRect(2, 17, 22, 7, iconShade);
        icons.push_back(c.frame());
    }
    // The outline is added in one pass at the end, so every tool gets the same dark ring. A
    // finished frame has to be copied back onto a canvas for that, and the result replaces the
    // frame in place. The canvas keeps the frame's size, so the drawings above leave a margin for
    // the ring: the line tool, for instance, covers columns 3 to 20 of 26.
    for (BankFrame& f : icons) {
        Canvas c(f.width, f.height);
        for (int y = 0; y < f.height; y++)
            for (int x = 0; x < f.width; x++) c.set(x, y, f.pixels[y * f.width + x]);
        c.outline(iconShade);
        f = c.frame();
    }
    return icons;
}
