// LoadingScreen: the progress bar and caption at the foot of the background during start-up.
#include "app/LoadingScreen.h"

#include <SDL.h>

#include "gfx/DisplayPresenter.h"
#include "gfx/Vrek_RegionSaver.h"
#include "gfx/draw.h"
#include "gfx/text.h"

Vrek_RegionSaver loadingStrip;

namespace {

// The strip covers the whole width, so the caption can be as wide as the screen.
constexpr int stripY = 350;
constexpr int stripWidth = 640;
constexpr int stripHeight = 30;

constexpr int barX = 70;
constexpr int barWidth = 500;
constexpr int captionY = 355;

// Blend weights of 128: the background shows through the trough, the trough through the fill.
const SDL_Color troughColour = {0, 0, 128, 128};
const SDL_Color filledColour = {64, 0, 255, 128};

}  // namespace

void beginLoadingScreen(SDL_Surface* display) {
    loadingStrip.save(display, 0, stripY, stripWidth, stripHeight);
}

void showLoadingStep(SDL_Surface* display, Vrek_Sprite* font, int step, const char* caption) {
    // Each step blends over the plain background, never over the previous bar and caption.
    loadingStrip.restore(display);
    fillRectBlend(display, barX, stripY, barWidth, stripHeight, troughColour);
    const int filled = loadingBarWidth(step);
    if (filled > 0) fillRectBlend(display, barX, stripY, filled, stripHeight, filledColour);
    if (font && caption) drawTextCentred(display, font, 0, captionY, stripWidth, caption);
    presentRect(display, 0, 0, 0, 0);
}

int loadingBarWidth(int step) {
    if (step < 0) return 0;
    if (step > loadingStepCount) step = loadingStepCount;
    return step * barWidth / loadingStepCount;
}
