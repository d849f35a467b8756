// LoadingScreen: the progress bar and caption at the foot of the background during start-up.
#pragma once

#include <SDL.h>

#include "gfx/Vrek_RegionSaver.h"

class Vrek_Sprite;

constexpr int loadingStepCount = 7;

// The strip x 0, y 350, 640 x 30 of the display as it looked with only the background on it.
extern Vrek_RegionSaver loadingStrip;

// Keeps the strip of display; call it while display shows nothing but the background picture.
void beginLoadingScreen(SDL_Surface* display);
// Puts the strip back, draws the bar of step (0 to 6) and the caption centred in font, and
// updates the display. A null font or caption draws no text.
void showLoadingStep(SDL_Surface* display, Vrek_Sprite* font, int step, const char* caption);
// The filled width of the bar at a step: step x 500 / 7, rounded down, within 0 to 500.
int loadingBarWidth(int step);
