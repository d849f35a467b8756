// PlainTheme: the built-in theme of flat colours the editor draws with when no usable theme exists.
#pragma once

#include <SDL.h>

#include "game/LevelMap.h"

class Vrek_Sprite;

// The editor shows theme frames 0 (the arena background) to 4 (the four walls); whether a loaded
// theme has them is isUsableTheme's question (game/LevelMap.h).
constexpr unsigned editorThemeFrames = themeArenaFrames;

// Replaces the bank's frames with the plain theme in the given format: a dark background with a
// dot at every cell corner, and four walls in grey, blue, brown and ochre with a darker bottom
// and right edge. False (and an empty bank) when SDL cannot make the surfaces.
bool makePlainTheme(Vrek_Sprite* bank, const SDL_PixelFormat* format);
