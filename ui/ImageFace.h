// ImageFace: the picture inside an image button or cycler.
#pragma once

#include <SDL.h>

class CUIWidget;
class Vrek_Sprite;

// Zoomed: the frame doubled with its top-left at (x + 1, y + 1), only when it fits on the display.
// Otherwise the top-left (w - 2) x (h - 2) part of the frame with its hot spot at (x + 1, y + 1).
// A missing bank or a frame outside it draws nothing.
void drawImageFace(const CUIWidget& widget, Vrek_Sprite* bank, int frame, bool zoomed,
                   SDL_Surface* surface);
