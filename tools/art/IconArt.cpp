// IconArt: the game's desktop icon, a snake curled towards a meal on a dark tile, at any size.
#include "tools/art/IconArt.h"

#include <algorithm>
#include <cmath>

#include "tools/art/Canvas.h"

namespace {

struct Point {
    double x, y;
};

// The snake's middle line from the tail to the neck, in units of the icon's side: it winds
// up the tile in three runs and ends facing the meal on the right.
const Point snakePath[] = {{0.20, 0.76}, {0.70, 0.76}, {0.70, 0.54},
                           {0.32, 0.54}, {0.32, 0.30}, {0.58, 0.30}};
const int snakePoints = sizeof snakePath / sizeof snakePath[0];
const Point head = {0.62, 0.30};
const Point meal = {0.82, 0.30};
const double bodyRadius = 0.075;
const double headRadius = 0.10;
const double mealRadius = 0.075;

// A colour with its coverage: alpha 0 is outside every shape.
struct Sample {
    uint32_t colour = 0;
    bool opaque = false;
};

double segmentDistance(Point p, Point a, Point b, double* along) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    *along = t * std::sqrt(length2);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The distance from p to the middle line, and how far along the line the nearest point lies
// (for the bands of the skin).
double snakeDistance(Point p, double* along) {
    double best = 1e9, travelled = 0;
    for (int i = 0; i + 1 < snakePoints; i++) {
        double at = 0;
        double d = segmentDistance(p, snakePath[i], snakePath[i + 1], &at);
        if (d < best) {
            best = d;
            *along = travelled + at;
        }
        travelled +=
            std::hypot(snakePath[i + 1].x - snakePath[i].x, snakePath[i + 1].y - snakePath[i].y);
    }
    return best;
}

// A rounded square with a soft vertical gradient and a lighter rim, like the arena's floor.
bool tile(Point p, uint32_t* colour) {
    const double inset = 0.04, radius = 0.18;
    double qx = std::max(std::fabs(p.x - 0.5) - (0.5 - inset - radius), 0.0);
    double qy = std::max(std::fabs(p.y - 0.5) - (0.5 - inset - radius), 0.0);
    double outside = std::hypot(qx, qy) - radius;
    if (outside > 0) return false;
    uint32_t floor = mixColour(0x2E5A3A, 0x12281A, p.y);
    *colour = outside > -0.03 ? mixColour(floor, 0x7FB08A, 0.55) : floor;
    return true;
}

Sample shade(Point p) {
    Sample s;
    if (!tile(p, &s.colour)) return s;
    s.opaque = true;
    double along = 0;
    double d = snakeDistance(p, &along);
    double toHead = std::hypot(p.x - head.x, p.y - head.y);
    double toMeal = std::hypot(p.x - meal.x, p.y - meal.y);
    const uint32_t rim = 0x0A140C;
    if (d < bodyRadius + 0.018 || toHead < headRadius + 0.018 || toMeal < mealRadius + 0.018)
        s.colour = rim;
    if (d < bodyRadius) {
        double across = d / bodyRadius;
        bool band = std::fmod(along, 0.16) < 0.05;
        uint32_t skin = band ? 0x1F7A32 : 0x47C45E;
        s.colour = scaleColour(skin, 1.15 - 0.5 * across * across);
    }
    if (toHead < headRadius) {
        double across = toHead / headRadius;
        s.colour = scaleColour(0x47C45E, 1.2 - 0.5 * across * across);
        // One eye on the upper side, looking ahead.
        double eye = std::hypot(p.x - (head.x + 0.025), p.y - (head.y - 0.04));
        if (eye < 0.032) s.colour = 0xF4F4E8;
        if (eye < 0.016) s.colour = 0x101010;
    }
    if (toMeal < mealRadius) {
        double shine = std::hypot(p.x - (meal.x - 0.025), p.y - (meal.y - 0.025));
        s.colour =
            shine < 0.022 ? 0xFFD0C8 : scaleColour(0xD8342A, 1.1 - 0.6 * toMeal / mealRadius);
    }
    return s;
}

}  // namespace

std::vector<uint8_t> makeIcon(int size) {
    const int grid = 4;  // samples across one pixel
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            int r = 0, g = 0, b = 0, covered = 0;
            for (int sy = 0; sy < grid; sy++) {
                for (int sx = 0; sx < grid; sx++) {
                    Point p = {(x + (sx + 0.5) / grid) / size, (y + (sy + 0.5) / grid) / size};
                    Sample s = shade(p);
                    if (!s.opaque) continue;
                    r += (s.colour >> 16) & 0xFF;
                    g += (s.colour >> 8) & 0xFF;
                    b += s.colour & 0xFF;
                    covered++;
                }
            }
            uint8_t* out = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            // Colour is the mean of the covered samples, so soft edges do not darken.
            out[0] = static_cast<uint8_t>(covered ? r / covered : 0);
            out[1] = static_cast<uint8_t>(covered ? g / covered : 0);
            out[2] = static_cast<uint8_t>(covered ? b / covered : 0);
            out[3] = static_cast<uint8_t>(covered * 255 / (grid * grid));
        }
    }
    return rgba;
}
