// SetupScreen: the player slots of the game-setup screen and its level and theme previews.
#include "app/SetupScreen.h"

#include <cstdio>

#include "app/AppGlobals.h"
#include "app/Screens.h"
#include "game/LevelMap.h"
#include "gfx/SurfaceLock.h"
#include "gfx/Vrek_Sprite.h"
#include "gfx/draw.h"
#include "ui/CUIArea.h"
#include "ui/CUICheckBox.h"
#include "ui/CUIFileSpinner.h"
#include "ui/CUIImageCycler.h"
#include "ui/CUIScreen.h"
#include "ui/CUISkinSpinner.h"
#include "ui/CUITextEntry.h"

namespace {

// The screen is built with these classes at these indexes, so the casts cannot go wrong.
template <typename Widget>
Widget* setupWidget(int index) {
    // The cast is unchecked and setupScreen is dereferenced without a test, so the screen must be
    // built before any slot or spinner accessor is called.
    return static_cast<Widget*>(setupScreen->widgetAt(index));
}

// Preview colours by cell code.
constexpr Uint8 wallRgb[3] = {0, 0, 0};
constexpr Uint8 blockRgb[3] = {255, 0, 0};
constexpr Uint8 otherRgb[3] = {100, 100, 255};

const Uint8* previewColour(int32_t code) {
    if (code == cellHardWallA || code == cellHardWallB) return wallRgb;
    if (code == cellSoftWallA || code == cellSoftWallB) return blockRgb;
    return otherRgb;
}

void putDot(SDL_Surface* surface, int x, int y, const Uint8* rgb) {
    // Dots outside the surface are dropped one by one, so an area that hangs over an edge still
    // shows the part that fits.
    if (x < 0 || y < 0 || x >= surface->w || y >= surface->h) return;
    writePixel(surface, x, y, SDL_MapRGB(surface->format, rgb[0], rgb[1], rgb[2]));
}

}  // namespace

// The factor skips the widgets of the earlier slots: slot 2 starts at index 10 with its check box
// and ends at 14 with its snake spinner.
CUICheckBox* slotCheckBox(int i) { return setupWidget<CUICheckBox>(setupSlotWidgets * i); }
CUITextEntry* slotName(int i) { return setupWidget<CUITextEntry>(setupSlotWidgets * i + 1); }
CUIImageCycler* slotSteering(int i) {
    return setupWidget<CUIImageCycler>(setupSlotWidgets * i + 2);
}
CUIImageCycler* slotDevice(int i) { return setupWidget<CUIImageCycler>(setupSlotWidgets * i + 3); }
CUISkinSpinner* slotSnake(int i) { return setupWidget<CUISkinSpinner>(setupSlotWidgets * i + 4); }

CUIFileSpinner* levelSpinner() { return setupWidget<CUIFileSpinner>(setupLevelSpinner); }
CUIFileSpinner* themeSpinner() { return setupWidget<CUIFileSpinner>(setupThemeSpinner); }
// Before the screen is built this gives null too, which the preview functions take as nothing to
// draw.
const char* currentLevelName() { return setupScreen ? levelSpinner()->currentName() : nullptr; }
const char* currentThemeName() { return setupScreen ? themeSpinner()->currentName() : nullptr; }

void drawLevelPreview(CUIArea* area, const char* name, SDL_Surface* surface) {
    if (!name) return;
    FILE* file = std::fopen(name, "rb");
    if (!file) return;
    // Cells the file does not hold (it ends early or holds something else than numbers) show
    // as in a fresh arena: border walls around free cells.
    LevelMap level;
    level.readLevel(file);
    std::fclose(file);
    // The file is read and closed before the lock is taken, so the surface is held only while the
    // dots are written.
    SurfaceLock lock(surface);
    if (!lock.ok()) return;
    // Cell (3, 2) lands 6 pixels right of and 4 below the area's corner. The pixels between dots
    // keep what was there before.
    for (int x = 0; x < arenaWidth; ++x)
        for (int y = 0; y < arenaHeight; ++y)
            putDot(surface, area->x + 2 * x, area->y + 2 * y, previewColour(level.cell(x, y)));
}

void drawThemePreview(CUIArea* area, const char* name, SDL_Surface* surface) {
    if (!name) return;
    Vrek_Sprite theme;
    theme.load(name, surface->format);
    if (theme.frameCount == 0) return;
    SDL_Surface* floor = theme.frames[0].surface;
    // The size tests keep the remainders below from dividing by zero; without a usable floor
    // picture only the walls are drawn. The 20 by 14 tiles of 8 pixels cover 160 x 112.
    for (int i = 0; floor && floor->w > 0 && floor->h > 0 && i < 20; ++i) {
        for (int j = 0; j < 14; ++j) {
            // The floor picture repeats across the area: with one 64 pixels wide, column 9 starts
            // at 72 % 64 = 8.
            SDL_Rect source = {static_cast<Sint16>((8 * i) % floor->w),
                               static_cast<Sint16>((8 * j) % floor->h), 8, 8};
            SDL_Rect dest = {static_cast<Sint16>(area->x + 8 * i),
                             static_cast<Sint16>(area->y + 8 * j), 0, 0};
            SDL_BlitSurface(floor, &source, surface, &dest);
        }
    }
    // Top and bottom walls, corners included; 104 is the last of the 14 rows, 13 * 8.
    for (int i = 0; i < 20; ++i) {
        theme.drawFrame(surface, area->x + 8 * i, area->y, 1);
        theme.drawFrame(surface, area->x + 8 * i, area->y + 104, 1);
    }
    // The side walls fill only the 12 rows between, from 8 to 96; 152 is the last column, 19 * 8.
    for (int i = 0; i < 12; ++i) {
        theme.drawFrame(surface, area->x, area->y + 8 + 8 * i, 1);
        theme.drawFrame(surface, area->x + 152, area->y + 8 + 8 * i, 1);
    }
    // The floor pointer is borrowed from the theme's first frame, so the release waits until all
    // drawing is done.
    theme.release();
}

void drawSetupPreviews() {
    drawLevelPreview(setupWidget<CUIArea>(setupLevelPreview), currentLevelName(), screen);
    drawThemePreview(setupWidget<CUIArea>(setupThemePreview), currentThemeName(), screen);
}
