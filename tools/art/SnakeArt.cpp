// SnakeArt: the 20 frames of a snake bank, drawn from a colour scheme and a skin pattern.
#include "tools/art/SnakeArt.h"

#include <cmath>

#include "tools/art/Canvas.h"

namespace {

const double pi = 3.14159265358979;
const double halfWidth = 3.0;  // the tube is 6 pixels wide, leaving a 1-pixel gap on each side

// Which piece a frame shows, in the canonical orientation (travelling right); the other
// orientations are rotations of it.
enum class Piece { Straight, Turn, Head, Tail };

// The colour of the skin at a point of the tube: t runs along the snake (8 per cell), d is the
// distance from the tube's middle line (0 to halfWidth), side its sign.
uint32_t skin(const SnakeLook& look, double t, double d, double side) {
    double across = d / halfWidth;
    uint32_t c = mixColour(look.belly, look.body, std::min(1.0, across * 1.4));
    double phase = std::fmod(t + 64, 8.0);
    bool mark = false;
    switch (look.pattern) {
        case SkinPattern::Plain:
            break;
        case SkinPattern::Bands:
            mark = phase >= 5 && phase < 7;
            break;
        case SkinPattern::Diamonds:
            mark = std::fabs(phase - 4) + d * 1.3 < 2.6 && d < 2;
            break;
        case SkinPattern::Spots:
            mark = std::hypot(phase - 4, side * d - 1.3 * ((int(t + 64) / 8) % 2 ? 1 : -1)) < 1.3;
            break;
        case SkinPattern::Stripe:
            mark = d < 0.9;
            break;
        case SkinPattern::Rings:
            mark = phase >= 3 && phase < 4.5;
            break;
    }
    if (mark) c = mixColour(c, look.marking, 0.85);
    // Round shading: darker towards the flanks, a dark rim at the edge.
    double shade = 1.0 - 0.45 * across * across;
    if (across > 0.8) shade *= 0.6;
    return scaleColour(c, shade);
}

void paintTube(Canvas& c, const SnakeLook& look, Piece piece, bool flipPattern) {
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++) {
            double px = x + 0.5, py = y + 0.5;
            double t, d, side;
            switch (piece) {
                case Piece::Straight:
                    t = px;
                    d = std::fabs(py - 4);
                    side = py < 4 ? -1 : 1;
                    break;
                case Piece::Turn: {
                    // Joins the right edge and the bottom edge around the corner (8, 8).
                    double r = std::hypot(px - 8, py - 8);
                    double a =
                        std::atan2(8 - py, 8 - px);  // 0 at the bottom edge, pi/2 at the right
                    t = a / (pi / 2) * 8;
                    if (flipPattern) t = 8 - t;
                    d = std::fabs(r - 4);
                    side = r < 4 ? -1 : 1;
                    break;
                }
                case Piece::Head: {
                    // Wider than the body, with a rounded snout to the right; the neck joins
                    // on the left edge.
                    // clang-format off
                    static const char* const mask[] = {
                        "  xxxx  ",
                        "xxxxxxx ",
                        "xxxxxxxx",
                        "xxxxxxxx",
                        "xxxxxxxx",
                        "xxxxxxxx",
                        "xxxxxxx ",
                        "  xxxx  ",
                    };
                    // clang-format on
                    if (mask[y][x] != 'x') continue;
                    d = std::min(halfWidth - 0.01,
                                 std::fabs(py - 4) * 0.8 + std::max(0.0, px - 6.5));
                    t = px;
                    side = py < 4 ? -1 : 1;
                    break;
                }
                case Piece::Tail: {
                    // Tapering from the right edge (towards the head) to a point on the left.
                    double width = 0.6 + (halfWidth - 0.6) * (px / 8);
                    d = std::fabs(py - 4) / width * halfWidth;
                    t = px;
                    side = py < 4 ? -1 : 1;
                    if (std::fabs(py - 4) >= width) continue;
                    break;
                }
            }
            if (d >= halfWidth) continue;
            c.set(x, y, skin(look, t, d, side));
        }
    }
    if (piece == Piece::Head) {
        c.set(4, 2, look.eye);
        c.set(4, 5, look.eye);
        c.set(5, 2, 0x101010);
        c.set(5, 5, 0x101010);
        c.set(4, 1, scaleColour(look.eye, 0.7));
        c.set(4, 6, scaleColour(look.eye, 0.7));
    }
}

// Turns the canonical picture (travelling right) a quarter turn counter-clockwise per step, so
// that right becomes up, up left and left down.
Canvas rotated(const Canvas& src, int quarterTurns) {
    Canvas out = src;
    for (int q = 0; q < quarterTurns; q++) {
        Canvas next(8, 8);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) next.set(y, 7 - x, out.get(x, y));
        out = next;
    }
    return out;
}

BankFrame piece(const SnakeLook& look, Piece kind, int direction, bool flip = false) {
    Canvas c(8, 8);
    paintTube(c, look, kind, flip);
    return rotated(c, direction).frame();
}

}  // namespace

std::vector<BankFrame> makeSnakeBank(const SnakeLook& look) {
    std::vector<BankFrame> frames;
    for (int d = 0; d < 4; d++) frames.push_back(piece(look, Piece::Straight, d));
    // Turns 4-7 join (right, down), (up, right), (left, up), (down, left): the canonical
    // right-bottom corner turned 0 to 3 times. Turns 8-11 join the same pairs in the other order
    // of travel: (right, up), (up, left), (left, down), (down, right).
    for (int d = 0; d < 4; d++) frames.push_back(piece(look, Piece::Turn, d));
    for (int d = 0; d < 4; d++) frames.push_back(piece(look, Piece::Turn, (d + 1) % 4, true));
    for (int d = 0; d < 4; d++) frames.push_back(piece(look, Piece::Head, d));
    for (int d = 0; d < 4; d++) frames.push_back(piece(look, Piece::Tail, d));
    return frames;
}

std::vector<SnakeLook> standardSnakes() {
    return {
        {"emerald.snk", 0x1E9A3A, 0xC8F040, 0x8CF078, 0xFFF060, SkinPattern::Diamonds},
        {"ember.snk", 0xB01428, 0xFFC030, 0xF04050, 0xFFFFFF, SkinPattern::Bands},
        {"azure.snk", 0x1848D0, 0xE8F4FF, 0x60A8FF, 0xFFE040, SkinPattern::Rings},
        {"sunny.snk", 0xE0B010, 0x704000, 0xFFF080, 0x30D0FF, SkinPattern::Spots},
        {"tangerine.snk", 0xF08C10, 0x402008, 0xFFD070, 0xFFFFFF, SkinPattern::Bands},
        {"violet.snk", 0x7830C0, 0xF0A0FF, 0xB070F0, 0x80FF80, SkinPattern::Stripe},
        {"frost.snk", 0x38B0C8, 0xFFFFFF, 0xB0F4FF, 0xFF4040, SkinPattern::Diamonds},
        {"coral.snk", 0xE85890, 0xFFE0F0, 0xFFA0C0, 0x202020, SkinPattern::Spots},
        {"ghost.snk", 0xA8A8B8, 0x505060, 0xF0F0F8, 0xFF3030, SkinPattern::Rings},
    };
}
