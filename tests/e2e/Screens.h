// Screens: where the end-to-end tests find the game's screens and their buttons.
#pragma once

#include <chrono>
#include <thread>

#include "tests/e2e/GameProcess.h"

// Centres of the buttons a player clicks.
struct Point {
    int x, y;
};

namespace mainMenu {
constexpr Point game{325, 62}, controls{325, 142}, options{325, 222}, editor{325, 302},
    quit{325, 382}, online{220, 432};
constexpr Point replays{430, 432};
}
namespace onlineScreen {
constexpr Point back{105, 447}, host{525, 80}, port{165, 81}, address{285, 295}, join{525, 295};
// Row i (0 to 4) of the games found on the network.
inline Point game(int i) { return {320, 142 + 25 * i + 12}; }
}  // namespace onlineScreen
namespace replaysScreen {
constexpr Point back{105, 442}, watch{535, 442}, keep{320, 422}, remove{320, 457};
// The delete question's two buttons.
constexpr Point confirm{210, 196}, cancel{430, 196};
// The middle of a shown row of the list, 0 the top one.
inline Point row(int i) { return {320, 56 + 16 * i + 8}; }
}  // namespace replaysScreen
namespace setupScreen {
constexpr Point cancel{105, 442}, play{535, 442}, controls{320, 422}, options{320, 457};
// The computer skill and "How to play" buttons under the title.
constexpr Point skill{320, 121}, howTo{320, 146};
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
namespace toolbar {
constexpr Point exit{25, 7}, newLevel{75, 7}, load{25, 23}, save{75, 23}, theme{125, 7},
    undo{125, 23};
constexpr Point tools[4] = {{174, 16}, {209, 16}, {244, 16}, {279, 16}};
constexpr Point tiles[5] = {{318, 15}, {343, 15}, {368, 15}, {393, 15}, {418, 15}};
}  // namespace toolbar
// The editor's file dialogs stand at (100, 100), 440 x 200.
namespace dialog {
constexpr Point ok{210, 282}, cancel{430, 282}, saveEntry{320, 244};
inline Point row(int i) { return {200, 130 + 16 * i + 8}; }
}  // namespace dialog
// The get-ready count's number box in the middle of the arena, framed like the pause menu.
namespace countdown {
constexpr Point corner{280, 216};
}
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
inline bool waitForOnlineScreen(GameProcess& game) {
    return game.waitForPixel(20, 50, {255, 255, 255}, 8);
}
inline bool waitForPauseMenu(GameProcess& game) {
    return game.waitForPixel(160, 160, {0, 0, 255}, 8);
}
inline bool waitForEditor(GameProcess& game) {
    // The main menu's first button gives way to the editor's arena floor.
    for (int i = 0; i < 200; i++) {
        Rgb c = game.screenshot().at(120, 40);
        if (!(c.r < 8 && c.g < 8 && c.b > 247)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}
inline bool waitForDialog(GameProcess& game) {
    return game.waitForPixel(100, 100, {255, 255, 255}, 8);
}

// The get-ready count before a match's first tick: its box appears, then goes when the first
// tick comes, about two seconds later.
inline bool waitForCountdown(GameProcess& game) {
    return game.waitForPixel(countdown::corner.x, countdown::corner.y, {0, 0, 255}, 8);
}
// Waits until no get-ready box is shown, whether or not one was.
inline bool waitForNoCountdown(GameProcess& game) {
    for (int i = 0; i < 300; i++) {
        Rgb c = game.screenshot().at(countdown::corner.x, countdown::corner.y);
        if (!(c.r < 8 && c.g < 8 && c.b > 247)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}
inline bool waitForCountdownEnd(GameProcess& game) {
    return waitForCountdown(game) && waitForNoCountdown(game);
}
// The winner screen takes no key or click in its first 1.5 s: a test that has just seen it
// appear waits that long before it presses on.
inline void waitUntilTheResultsListen() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
}
