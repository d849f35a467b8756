// FontArt: renders the glyphs of codes 32 to 255 (Latin-1) of a TrueType font into a bitmap-font
// bank.
#include "tools/art/FontArt.h"

#include <ft2build.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>
#include FT_FREETYPE_H

#include "tools/art/Canvas.h"

namespace {

// Code 127 has no picture in a text font; it is drawn as a small filled box so a stray DEL shows.
void drawDelete(Canvas& glyph, const FontStyle& style, int capTop) {
    int w = glyph.width();
    glyph.fillRect(2, capTop, std::max(1, w - 4), style.baseline - capTop, style.fillBottom);
}

// Codes 128 to 159 are control codes in Latin-1: their frames hold no picture and no advance,
// so that the frames of 160 to 255 keep the numbering "code k is frame k - 32".
BankFrame emptyGlyph(const FontStyle& style) {
    BankFrame frame;
    frame.height = style.height;
    return frame;
}

const FT_Int32 glyphLoad = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;

// A glyph's one-bit ink, row by row, and the frame row its first row lands on.
struct Ink {
    std::vector<std::vector<bool>> rows;
    int top = 0;
};

Ink inkOf(const FT_GlyphSlot slot, const FontStyle& style) {
    Ink ink;
    const FT_Bitmap& bm = slot->bitmap;
    ink.top = style.baseline - slot->bitmap_top;
    for (unsigned row = 0; row < bm.rows; row++) {
        const unsigned char* bits = bm.buffer + row * bm.pitch;
        std::vector<bool> line(bm.width);
        for (unsigned col = 0; col < bm.width; col++)
            line[col] = bits[col >> 3] & (0x80 >> (col & 7));
        ink.rows.push_back(line);
    }
    return ink;
}

// The row to leave out of a glyph too tall for its frame: from the bottom up, a row of the letter
// that repeats the one above it (the stem of an A, the sides of an O); failing that a blank row,
// and failing that the middle one.
size_t rowToDrop(const Ink& ink) {
    const auto inked = [](const std::vector<bool>& row) {
        return std::find(row.begin(), row.end(), true) != row.end();
    };
    for (size_t r = ink.rows.size() - 1; r > 0; r--)
        if (ink.rows[r] == ink.rows[r - 1] && inked(ink.rows[r])) return r;
    for (size_t r = 0; r < ink.rows.size(); r++)
        if (!inked(ink.rows[r])) return r;
    return ink.rows.size() / 2;
}

// An accented capital rises above a frame as low as the small font's; rather than lose its accent
// it is squeezed, row by row, on its own baseline. The ASCII glyphs always fit as they are.
void squeezeIntoFrame(Ink* ink) {
    while (ink->top < 0 && ink->rows.size() > 1) {
        ink->rows.erase(ink->rows.begin() + static_cast<std::ptrdiff_t>(rowToDrop(*ink)));
        ink->top++;
    }
}

void drawInk(Canvas& glyph, const Ink& ink, int left, const FontStyle& style, int capTop) {
    for (size_t row = 0; row < ink.rows.size(); row++) {
        const int y = ink.top + static_cast<int>(row);
        const double t =
            std::clamp(double(y - capTop) / std::max(1, style.baseline - capTop), 0.0, 1.0);
        for (size_t col = 0; col < ink.rows[row].size(); col++)
            if (ink.rows[row][col])
                glyph.set(left + static_cast<int>(col), y,
                          mixColour(style.fillTop, style.fillBottom, t));
    }
}

BankFrame renderGlyph(FT_Face face, int code, const FontStyle& style, int capTop) {
    FT_Load_Char(face, code, glyphLoad);
    FT_GlyphSlot slot = face->glyph;
    int advance = static_cast<int>((slot->advance.x + 32) >> 6);
    // The ring takes one pixel on each side, the shadow one more on the right.
    int width = std::max(1, advance + style.spacing + (style.shadow ? 1 : 0));
    if (code == 127) width = std::max(width, style.pixelSize / 2);
    // Without extra spacing the glyph keeps the font's own placement; the ring may then lose a
    // column on the left, but the ink always fits in the frame.
    int left = slot->bitmap_left + (style.spacing > 0 ? 1 : 0);
    if (left < 0) left = 0;
    if (code != 127) width = std::max(width, left + static_cast<int>(slot->bitmap.width));
    Canvas glyph(width, style.height);
    if (code == 127) {
        drawDelete(glyph, style, capTop);
    } else {
        Ink ink = inkOf(slot, style);
        squeezeIntoFrame(&ink);
        drawInk(glyph, ink, left, style, capTop);
    }
    if (style.shadow) {
        // A copy of the glyph one pixel right and down, in the outline colour, under the ink.
        Canvas ink = glyph;
        for (int y = 1; y < glyph.height(); y++)
            for (int x = 1; x < glyph.width(); x++)
                if (glyph.get(x, y) == bankTransparent && ink.get(x - 1, y - 1) != bankTransparent)
                    glyph.set(x, y, style.edge);
    }
    glyph.outline(style.edge);
    return glyph.frame();
}

}  // namespace

bool renderFont(const std::string& fontPath, const FontStyle& style, std::vector<BankFrame>* frames,
                std::string* error) {
    FT_Library library;
    if (FT_Init_FreeType(&library)) {
        *error = "FreeType does not start";
        return false;
    }
    FT_Face face;
    if (FT_New_Face(library, fontPath.c_str(), 0, &face)) {
        *error = "cannot open the font " + fontPath;
        FT_Done_FreeType(library);
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, style.pixelSize);
    FT_Load_Char(face, 'H', glyphLoad);
    int capTop = style.baseline - face->glyph->bitmap_top;
    frames->clear();
    for (int code = fontFirstCode; code <= fontLastCode; code++)
        frames->push_back(isFontControlCode(code) ? emptyGlyph(style)
                                                  : renderGlyph(face, code, style, capTop));
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
}
