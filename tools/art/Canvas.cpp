// Canvas: drawing helpers over a bank frame for the art generator.
#include "tools/art/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Draws shapes into a BankFrame and supplies the colour arithmetic and repeatable noise to paint
// them with. The drawing methods write through Canvas::set, which drops coordinates outside the
// frame, so shapes may hang over an edge. Computed colours pass through rgb, which clamps them and
// steers them off magenta, while a colour given straight to a drawing method is stored as it is
// and can cut a hole. Outlining depends on what is opaque at that moment, so it belongs after the
// shapes it should surround.
uint32_t rgb(int r, int g, int b) {
    r = std::clamp(r, 0, 255);
    g = std::clamp(g, 0, 255);
    b = std::clamp(b, 0, 255);
    uint32_t c = (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
    // Pure magenta would be a hole; nudge the rare accident one step towards green.
    return c == bankTransparent ? 0xFF01FF : c;
}

// Mixes each channel on its own: 32 towards 96 at t = 0.25 gives 48. A t outside 0..1 extrapolates
// until rgb clamps it.
uint32_t mixColour(uint32_t a, uint32_t b, double t) {
    auto channel = [&](int shift) {
        double ca = (a >> shift) & 0xFF;
        double cb = (b >> shift) & 0xFF;
        return static_cast<int>(std::lround(ca + (cb - ca) * t));
    };
    return rgb(channel(16), channel(8), channel(0));
}

// Up to 1 the factor multiplies; above 1 it closes that share of the gap to white, so black
// brightens too. A channel of 100 becomes 50 at 0.5 and 178 at 1.5.
uint32_t scaleColour(uint32_t c, double f) {
    auto channel = [&](int shift) {
        double v = (c >> shift) & 0xFF;
        return static_cast<int>(std::lround(f <= 1 ? v * f : v + (255 - v) * (f - 1)));
    };
    return rgb(channel(16), channel(8), channel(0));
}

uint32_t hash32(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    // Multiplication carries bits only upwards, so the shifts feed high bits back into the low
    // ones. Unsigned wraparound keeps the result the same everywhere.
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

double hashUnit(int x, int y, uint32_t seed) {
    // The top 24 bits over 2^24 fit a double exactly and stay below 1.
    return (hash32(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed) >> 8) / 16777216.0;
}

double tiledNoise(double x, double y, int period, uint32_t seed) {
    int cells = std::max(1, period);
    // For a positive period this cancels out to x, so lattice cells are one unit wide; tiledFbm
    // scales its coordinates to suit.
    double fx = x / period * cells;
    double fy = y / period * cells;
    int ix = static_cast<int>(std::floor(fx));
    int iy = static_cast<int>(std::floor(fy));
    double tx = fx - ix;
    double ty = fy - iy;
    // The curve is flat at 0 and 1, so neighbouring cells join without a crease.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto corner = [&](int cx, int cy) {
        // % keeps the sign of its left side, hence the second step: with 8 cells, -1 becomes 7 and
        // 8 becomes 0, which makes opposite edges meet.
        return hashUnit(((cx % cells) + cells) % cells, ((cy % cells) + cells) % cells, seed);
    };
    double a = corner(ix, iy) + (corner(ix + 1, iy) - corner(ix, iy)) * tx;
    double b = corner(ix, iy + 1) + (corner(ix + 1, iy + 1) - corner(ix, iy + 1)) * tx;
    return a + (b - a) * ty;
}

double tiledFbm(double x, double y, int period, int octaves, uint32_t seed) {
    double sum = 0;
    double weight = 0.5;
    double total = 0;
    for (int o = 0; o < octaves; o++) {
        // With period 32 the octaves have 32, 16 and 8 cells, and x = 8 maps to 8, 4 and 2. Each
        // lattice spans the whole tile, so the sum still repeats.
        int cells = std::max(1, period >> o);
        // Lattice cells of the given count over a tile of `period` pixels.
        double fx = x * cells / period;
        double fy = y * cells / period;
        sum += weight * tiledNoise(fx, fy, cells, seed + o * 7919);
        total += weight;
        weight *= 0.5;
    }
    // Three octaves weigh 0.875 together; dividing keeps the range independent of their number. At
    // least one octave is needed.
    return sum / total;
}

Canvas::Canvas(int width, int height, uint32_t fill) {
    frame_.width = width;
    frame_.height = height;
    frame_.pixels.assign(static_cast<size_t>(width) * height, fill);
}

uint32_t Canvas::get(int x, int y) const {
    return inside(x, y) ? frame_.pixels[static_cast<size_t>(y) * width() + x] : bankTransparent;
}

void Canvas::set(int x, int y, uint32_t colour) {
    if (inside(x, y)) frame_.pixels[static_cast<size_t>(y) * width() + x] = colour;
}

void Canvas::blend(int x, int y, uint32_t colour, double alpha) {
    if (!inside(x, y)) return;
    // A hole has no colour to mix with, so it takes the new one in full, whatever alpha says.
    uint32_t old = get(x, y);
    set(x, y, old == bankTransparent ? colour : mixColour(old, colour, alpha));
}

void Canvas::fillRect(int x, int y, int w, int h, uint32_t colour) {
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++) set(i, j, colour);
}

void Canvas::frameRect(int x, int y, int w, int h, uint32_t colour) {
    for (int i = x; i < x + w; i++) {
        set(i, y, colour);
        set(i, y + h - 1, colour);
    }
    for (int j = y; j < y + h; j++) {
        set(x, j, colour);
        set(x + w - 1, j, colour);
    }
}

void Canvas::line(int x0, int y0, int x1, int y1, uint32_t colour) {
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (true) {
        set(x0, y0, colour);
        if (x0 == x1 && y0 == y1) break;
        // Both tests use the error from before either step, so one pass can move diagonally. From
        // (0,0) to (3,1) the pixels are (0,0), (1,0), (2,1), (3,1).
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// Distances run from pixel centres, so a disc at (2, 2) with radius 1 fills the 2 x 2 pixels from
// (1,1) to (2,2).
void Canvas::disc(double cx, double cy, double r, uint32_t colour) {
    for (int y = static_cast<int>(cy - r - 1); y <= cy + r + 1; y++)
        for (int x = static_cast<int>(cx - r - 1); x <= cx + r + 1; x++)
            if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= r * r)
                set(x, y, colour);
}

void Canvas::stamp(int x, int y, const char* const* rows, int rowCount, const char* keys,
                   const uint32_t* colours) {
    for (int j = 0; j < rowCount; j++) {
        for (int i = 0; rows[j][i]; i++) {
            // The loop stops at the row's end before strchr could match the terminator of keys,
            // which has no colour.
            const char* k = std::strchr(keys, rows[j][i]);
            if (k) set(x + i, y + j, colours[k - keys]);
        }
    }
}

void Canvas::outline(uint32_t colour) {
    // Neighbours are tested in this copy; otherwise fresh ring pixels would count as opaque and
    // the ring would spread.
    std::vector<uint32_t> before = frame_.pixels;
    auto opaque = [&](int x, int y) {
        return inside(x, y) && before[static_cast<size_t>(y) * width() + x] != bankTransparent;
    };
    for (int y = 0; y < height(); y++) {
        for (int x = 0; x < width(); x++) {
            if (opaque(x, y)) continue;
            bool near = false;
            for (int j = -1; j <= 1 && !near; j++)
                for (int i = -1; i <= 1 && !near; i++) near = opaque(x + i, y + j);
            if (near) set(x, y, colour);
        }
    }
}

BankFrame Canvas::frame(int hotX, int hotY) const {
    BankFrame f = frame_;
    f.hotX = hotX;
    f.hotY = hotY;
    return f;
}
