// Drawing primitives that write straight into the pixels of an SDL surface of any depth.
#pragma once

#include <SDL.h>

// Colours are SDL_Color values: red, green, blue and a fourth byte. Only fillRectBlend reads the
// fourth byte, as the weight of the old pixel.
SDL_Color colourFromValue(Uint32 value);  // 0x00BBGGRR style constant, red in the lowest byte

void drawHLine(SDL_Surface* surface, int x, int y, int length, SDL_Color colour);
void drawVLine(SDL_Surface* surface, int x, int y, int length, SDL_Color colour);
void drawRect(SDL_Surface* surface, int x, int y, int w, int h, SDL_Color colour);
void fillRect(SDL_Surface* surface, int x, int y, int w, int h, SDL_Color colour);
void fillRectBlend(SDL_Surface* surface, int x, int y, int w, int h, SDL_Color colour);
void drawHGradient(SDL_Surface* surface, int x, int y, int length, SDL_Color colour1,
                   SDL_Color colour2);
void drawVGradient(SDL_Surface* surface, int x, int y, int length, SDL_Color colour1,
                   SDL_Color colour2);
void drawGradientFrame(SDL_Surface* surface, int x, int y, int w, int h, SDL_Color colour1,
                       SDL_Color colour2, SDL_Color colour3);
void drawZoomed2x(SDL_Surface* source, SDL_Surface* dest, int x, int y);

// Raw pixel access shared by the primitives and the bank decoder: the value at (x, y) of a
// surface with 1 to 4 bytes per pixel. No bounds check: callers clip first.
Uint32 readPixel(const SDL_Surface* surface, int x, int y);
void writePixel(SDL_Surface* surface, int x, int y, Uint32 value);
