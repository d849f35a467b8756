// Bitmap-font text: a font is a sprite bank whose frame k - 32 is the glyph of character code k.
// Texts are Latin-1 bytes: codes 32 to 127 and 160 to 255 are drawn where the font has a frame.
#pragma once

#include <SDL.h>

#include <string>

class Vrek_Sprite;

void drawText(SDL_Surface* dest, Vrek_Sprite* font, int x, int y, const char* text);
int textWidth(Vrek_Sprite* font, const char* text);
void drawTextCentred(SDL_Surface* dest, Vrek_Sprite* font, int x, int y, int spanWidth,
                     const char* text);
// The text as it is when it is at most maxWidth pixels wide in the font; otherwise as many of its
// first characters as fit followed by "...", or as many of the dots as fit when no character does.
std::string fitText(Vrek_Sprite* font, const char* text, int maxWidth);
