// FontArt: renders the glyphs of codes 32 to 255 (Latin-1) of a TrueType font into a bitmap-font
// bank.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/SpriteBankWriter.h"

struct FontStyle {
    std::string file;     // font file name inside the font folder
    int pixelSize;        // em size given to FreeType
    int height;           // frame height: every glyph has the same
    int baseline;         // frame row of the baseline
    uint32_t fillTop;     // glyph colour at the cap line ...
    uint32_t fillBottom;  // ... blended down to the baseline
    uint32_t edge;        // the dark ring around every glyph
    bool shadow;          // also a dark copy one pixel right and down
    int spacing;          // extra advance, in pixels, on top of the font's own
};

constexpr int fontFirstCode = 32;
constexpr int fontLastCode = 255;
// The C1 control codes of Latin-1, which get empty frames.
constexpr bool isFontControlCode(int code) { return code >= 128 && code < 160; }

// Crisp (monochrome) glyphs with a dark ring so they read on any background. Frame k is code
// k + 32, its width the glyph's advance; hot spot (0, 0), so the pen is the top-left corner.
// Codes 128 to 159 get empty frames (no width), so that 160 to 255 keep that numbering.
bool renderFont(const std::string& fontPath, const FontStyle& style, std::vector<BankFrame>* frames,
                std::string* error);
