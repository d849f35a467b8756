// Bitmap-font text: a font is a sprite bank whose frame k - 32 is the glyph of character code k.
#pragma once

#include <SDL.h>

class Vrek_Sprite;

void drawText(SDL_Surface* dest, Vrek_Sprite* font, int x, int y, const char* text);
int textWidth(Vrek_Sprite* font, const char* text);
void drawTextCentred(SDL_Surface* dest, Vrek_Sprite* font, int x, int y, int spanWidth,
                     const char* text);
