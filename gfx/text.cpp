// Bitmap-font text: strings drawn and measured glyph by glyph with a sprite bank.
#include "gfx/text.h"

#include "gfx/Vrek_Sprite.h"

namespace {

// Character code k is frame k - 32. A code the font has no frame for advances by nothing, in
// drawing and measuring alike, so that centring stays exact.
bool hasGlyph(const Vrek_Sprite* font, unsigned code) {
    return code >= 32 && code - 32 < font->frameCount;
}

// Text is Latin-1, one byte a character. The C1 control codes 128 to 159 are never drawn, even
// where a font has frames for them: they advance by their frame's width.
bool drawsGlyph(const Vrek_Sprite* font, unsigned code) {
    return hasGlyph(font, code) && (code < 128 || code >= 160);
}

int advance(const Vrek_Sprite* font, unsigned code) {
    return hasGlyph(font, code) ? font->frames[code - 32].surface->w : 0;
}

}  // namespace

void drawText(SDL_Surface* dest, Vrek_Sprite* font, int x, int y, const char* text) {
    if (!dest || !font || !text) return;
    int pen = x;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++) {
        // A glyph that starts left of the right edge is still drawn; the blit clips it.
        if (pen >= dest->w) break;
        unsigned code = *p;
        if (drawsGlyph(font, code)) font->drawFrame(dest, pen, y, code - 32);
        pen += advance(font, code);
    }
}

int textWidth(Vrek_Sprite* font, const char* text) {
    if (!font || !text) return 0;
    int width = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++)
        width += advance(font, *p);
    return width;
}

std::string fitText(Vrek_Sprite* font, const char* text, int maxWidth) {
    if (!text) return std::string();
    if (textWidth(font, text) <= maxWidth) return text;
    static const char dots[] = "...";
    std::string fitted;
    int width = textWidth(font, dots);
    // Glyph widths add up, so the first characters are taken while they leave room for the dots.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++) {
        const int next = advance(font, *p);
        if (width + next > maxWidth) break;
        width += next;
        fitted += static_cast<char>(*p);
    }
    fitted += dots;
    while (!fitted.empty() && textWidth(font, fitted.c_str()) > maxWidth) fitted.pop_back();
    return fitted;
}

void drawTextCentred(SDL_Surface* dest, Vrek_Sprite* font, int x, int y, int spanWidth,
                     const char* text) {
    int spare = spanWidth - textWidth(font, text);
    // Rounds towards minus infinity: a text one pixel too wide starts one pixel left of x.
    int offset = spare >= 0 ? spare / 2 : -((1 - spare) / 2);
    drawText(dest, font, x + offset, y, text);
}
