// UiStyle: the derived bevel colours, background tiling and the three-colour bevels.
#include "ui/UiStyle.h"

#include "gfx/draw.h"

namespace {

// The zero in the fourth byte matters for colour7, which is the one colour that uses it.
SDL_Color blackColour() {
    SDL_Color colour;
    colour.r = 0;
    colour.g = 0;
    colour.b = 0;
    colour.unused = 0;
    return colour;
}

// The sum can reach 510, so it is formed in unsigned and narrowed after the shift. Halves round
// down: 10 and 13 give 11.
Uint8 mean(Uint8 a, Uint8 b) { return static_cast<Uint8>((unsigned(a) + unsigned(b)) >> 1); }

// The fourth byte is left alone: only colour7 gives it a meaning.
void setMean(SDL_Color* mid, SDL_Color a, SDL_Color b) {
    mid->r = mean(a.r, b.r);
    mid->g = mean(a.g, b.g);
    mid->b = mean(a.b, b.b);
}

// Division rounding toward minus infinity, so a rectangle left of the origin starts in the tile
// column that really covers it.
int floorDiv(int value, int divisor) {
    // C++ division rounds toward zero: -5 / 64 is 0 with remainder -5, corrected here to -1. An
    // exact -64 / 64 stays -1. The divisor must be positive.
    int q = value / divisor;
    return (value % divisor != 0 && value < 0) ? q - 1 : q;
}

int maxInt(int a, int b) { return a > b ? a : b; }
int minInt(int a, int b) { return a < b ? a : b; }

}  // namespace

UiStyle::UiStyle()
    : colour1(blackColour()),
      colour2(blackColour()),
      colour3(blackColour()),
      colour4(blackColour()),
      colour5(blackColour()),
      colour6(blackColour()),
      colour7(blackColour()),
      texture(nullptr) {}

// Call this again after changing colour1, colour3, colour4 or colour6, since the two middle
// colours do not follow by themselves.
void UiStyle::computeMidColours() {
    setMean(&colour2, colour1, colour3);
    setMean(&colour5, colour4, colour6);
}

void UiStyle::paintBackground(SDL_Surface* dest, SDL_Rect rect) const {
    if (dest == nullptr) return;
    if (texture != nullptr && texture->w > 0 && texture->h > 0) {
        tileRect(dest, rect);
        return;
    }
    // SDL_FillRect may write the clipped rectangle back, which touches only this method's own
    // copy.
    SDL_FillRect(dest, &rect, SDL_MapRGB(dest->format, 0, 0, 0));
}

void UiStyle::tileRect(SDL_Surface* dest, SDL_Rect rect) const {
    if (dest == nullptr || texture == nullptr || texture->w <= 0 || texture->h <= 0) return;
    const int tw = texture->w;
    const int th = texture->h;
    const int x0 = rect.x;
    const int y0 = rect.y;
    const int x1 = x0 + rect.w;
    const int y1 = y0 + rect.h;
    // The tile grid starts at the surface's origin, not at the rectangle, so backgrounds painted
    // separately join without a seam. With tiles 64 wide, a rectangle at x 100 of width 50 takes
    // columns 36 to 63 of tile 1 and columns 0 to 21 of tile 2.
    for (int c = floorDiv(x0, tw); c * tw < x1; ++c) {
        const int sx0 = maxInt(0, x0 - c * tw);
        const int sx1 = minInt(x1 - c * tw, tw);
        for (int r = floorDiv(y0, th); r * th < y1; ++r) {
            const int sy0 = maxInt(0, y0 - r * th);
            const int sy1 = minInt(y1 - r * th, th);
            SDL_Rect source;
            source.x = static_cast<Sint16>(sx0);
            source.y = static_cast<Sint16>(sy0);
            source.w = static_cast<Uint16>(sx1 - sx0);
            source.h = static_cast<Uint16>(sy1 - sy0);
            // The target is built anew for each tile because SDL_UpperBlit stores the clipped
            // rectangle in it.
            SDL_Rect target;
            target.x = static_cast<Sint16>(c * tw + sx0);
            target.y = static_cast<Sint16>(r * th + sy0);
            target.w = source.w;
            target.h = source.h;
            SDL_UpperBlit(texture, &source, dest, &target);
        }
    }
}

void UiStyle::drawBevel(SDL_Surface* dest, UiBevel bevel, int x, int y, int w, int h) const {
    switch (bevel) {
        case bevelNormal:
            drawGradientFrame(dest, x, y, w, h, colour4, colour5, colour6);
            break;
        case bevelHighlight:
            drawGradientFrame(dest, x, y, w, h, colour1, colour2, colour3);
            break;
        // Pressed is the highlight with its outer two colours swapped, and sunken is the normal
        // bevel swapped in the same way. The middle colour stays in place.
        case bevelPressed:
            drawGradientFrame(dest, x, y, w, h, colour3, colour2, colour1);
            break;
        case bevelSunken:
            drawGradientFrame(dest, x, y, w, h, colour6, colour5, colour4);
            break;
        // This bevel takes its outer colours from the highlight and its middle one from the normal
        // bevel.
        case bevelEntryHover:
            drawGradientFrame(dest, x, y, w, h, colour1, colour5, colour3);
            break;
    }
}
