// FontArt: renders the 96 glyphs of codes 32 to 127 of a TrueType font into a bitmap-font bank.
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

// Crisp (monochrome) glyphs with a dark ring so they read on any background. Frame k is code
// k + 32, its width the glyph's advance; hot spot (0, 0), so the pen is the top-left corner.
bool renderFont(const std::string& fontPath, const FontStyle& style, std::vector<BankFrame>* frames,
                std::string* error);
