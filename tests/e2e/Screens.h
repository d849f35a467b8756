// Screens: where the end-to-end tests find the game's screens and their buttons.
#pragma once

#include "tests/e2e/GameProcess.h"

// Centres of the buttons a player clicks.
struct Point {
    int x, y;
};

namespace mainMenu {
constexpr Point game{325, 62}, controls{325, 142}, options{325, 222}, editor{325, 302},
    quit{325, 382};
}
namespace setupScreen {
constexpr Point cancel{105, 442}, play{535, 442}, controls{320, 422}, options{320, 457};
}
namespace optionsScreen {
constexpr Point save{535, 442}, cancel{105, 442}, defaults{320, 442};
// The right arrow of the slider of the option in a row of the screen.
inline Point increase(int rowY) { return {517, rowY + 8}; }
}  // namespace optionsScreen
namespace controlsScreen {
constexpr Point cancel{105, 442}, defaults{315, 442}, save{535, 442};
// A key button: set 0 or 1, row 0 to 6 from the top.
inline Point key(int set, int row) {
    const int rows[7] = {100, 140, 180, 220, 270, 310, 360};
    return {set == 0 ? 105 : 535, rows[row] + 12};
}
}  // namespace controlsScreen
namespace pauseMenu {
constexpr Point resume{320, 205}, quit{320, 275};
}

// Each screen is recognised by a corner of a frame or button that only it draws there.
inline bool waitForMainMenu(GameProcess& game) {
    return game.waitForPixel(120, 40, {0, 0, 255}, 8, 10000);
}
inline bool waitForSetupScreen(GameProcess& game) {
    return game.waitForPixel(20, 160, {255, 255, 255}, 8);
}
inline bool waitForOptionsScreen(GameProcess& game) {
    return game.waitForPixel(20, 55, {255, 255, 255}, 8);
}
inline bool waitForControlsScreen(GameProcess& game) {
    return game.waitForPixel(20, 90, {255, 255, 255}, 8);
}
inline bool waitForPauseMenu(GameProcess& game) {
    return game.waitForPixel(160, 160, {0, 0, 255}, 8);
}
