// PlainTheme: the built-in theme of flat colours the editor draws with when no usable theme exists.
#pragma once

#include <SDL.h>

class Vrek_Sprite;

// The editor shows theme frames 0 (the arena background) to 4 (the four walls).
constexpr unsigned editorThemeFrames = 5;

// True when the bank has the frames 0 to 4, each with a picture of at least one pixel.
bool isUsableTheme(const Vrek_Sprite& bank);
// Replaces the bank's frames with the plain theme in the given format: a dark background with a
// dot at every cell corner, and four walls in grey, blue, brown and ochre with a darker bottom
// and right edge. False (and an empty bank) when SDL cannot make the surfaces.
bool makePlainTheme(Vrek_Sprite* bank, const SDL_PixelFormat* format);
