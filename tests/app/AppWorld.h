// AppWorld: a headless application for the shell's tests: display, banks, style and built screens.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/ScreenStateMachine.h"
#include "app/Screens.h"
#include "app/Settings.h"
#include "app/StartUp.h"
#include "gfx/List.h"
#include "gfx/Vrek_Sprite.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/support/TestBank.h"
#include "ui/CUIScreen.h"
#include "ui/CUIWidget.h"
#include "ui/FreshPress.h"
#include "ui/UiStyle.h"

namespace appworld {

inline Vrek_Sprite* bankFrom(const std::string& file, const std::vector<BankFrame>& frames) {
    EXPECT_TRUE(writeTestBank(file, frames));
    Vrek_Sprite* bank = new Vrek_Sprite();
    bank->load(file.c_str(), screen->format);
    return bank;
}

// A snake bank: 20 small frames, enough for the spinner and the match pictures.
inline std::vector<BankFrame> snakeFrames(uint32_t colour) {
    std::vector<BankFrame> frames;
    for (int k = 0; k < 20; ++k) frames.push_back(solidFrame(8, 8, colour + k));
    return frames;
}

// A theme: floor, four walls, meal, bonus, four shots and two spawn markers, all 8 x 8 solid.
inline std::vector<BankFrame> themeFrames() {
    std::vector<BankFrame> frames;
    frames.push_back(solidFrame(16, 16, 0x204020));
    for (int k = 1; k < 13; ++k) frames.push_back(solidFrame(8, 8, 0x101010 * k));
    return frames;
}

}  // namespace appworld

// Runs every test in a fresh working directory with a 640 x 480 dummy display, test banks, the
// start-up style and built screens, the way start-up leaves the program.
class AppWorld : public ::testing::Test {
protected:
    // Files the test wants in the working directory before the screens are built.
    virtual void prepareFiles() {}
    // How many snake banks to load.
    virtual int snakeBankCount() const { return 2; }

    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        // Hosting from a screen never asks the machine's real router for a port.
        netPortMapping = false;
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        screen = SDL_SetVideoMode(640, 480, 16, SDL_ANYFORMAT);
        ASSERT_NE(screen, nullptr);
        using namespace appworld;
        backgroundBank = bankFrom("fond01.spr", {solidFrame(640, 480, 0x305070)});
        bigFont = bankFrom("big.spr", monospaceFontFrames(12, 16, 0xFFFFFF));
        mediumFont = bankFrom("medium.spr", monospaceFontFrames(8, 12, 0xFFFF00));
        smallFont = bankFrom("small.spr", monospaceFontFrames(6, 8, 0x00FFFF));
        controlTypeBank =
            bankFrom("ctrltype.spr", {solidFrame(30, 14, 0xFF0000), solidFrame(30, 14, 0x00FF00)});
        controllerBank =
            bankFrom("ctrlwho.spr", {solidFrame(30, 14, 0x0000FF), solidFrame(30, 14, 0x00FFFF),
                                     solidFrame(30, 14, 0xFFFFFF)});
        snakeBanks = new List();
        for (int i = 0; i < snakeBankCount(); ++i)
            snakeBanks->pushFront(
                bankFrom("snake" + std::to_string(i) + ".snk", snakeFrames(0x800000 + 0x100 * i)));
        buildUiStyle();
        running = true;
        prepareFiles();
        gameOptions = GameOptions{};
        keySets[0] = keySets[1] = PlayerControls{};
        loadControls();
        loadOptions();
        buildScreens();
        currentScreen = MainMenu;
        screenDrawn = false;
        heldKeys.arm(nullptr, 0);
        drawCurrentScreen();
    }

    void TearDown() override {
        FreshPress::afterShown = nullptr;
        shutDown();
        SDL_Quit();
        screen = nullptr;
    }

    // Synthetic events as SDL delivers them.
    static SDL_Event mouseEvent(Uint8 type, int x, int y) {
        SDL_Event event = {};
        event.type = type;
        event.button.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = static_cast<Uint16>(x);
        event.button.y = static_cast<Uint16>(y);
        return event;
    }
    static SDL_Event keyEvent(SDLKey symbol, Uint16 unicode = 0) {
        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        event.key.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = symbol;
        event.key.keysym.unicode = unicode;
        return event;
    }
    static void centreOf(CUIScreen* menu, int index, int* x, int* y) {
        CUIWidget* widget = menu->widgetAt(index);
        *x = widget->x + widget->w / 2;
        *y = widget->y + widget->h / 2;
    }
    // Clicks widget index of the given screen through the state machine.
    static void click(CUIScreen* menu, int index) {
        int x, y;
        centreOf(menu, index, &x, &y);
        handleScreenEvent(mouseEvent(SDL_MOUSEBUTTONDOWN, x, y));
        handleScreenEvent(mouseEvent(SDL_MOUSEBUTTONUP, x, y));
    }
    // Queues a click for a modal wait to take.
    static void pushClick(CUIScreen* menu, int index) {
        int x, y;
        centreOf(menu, index, &x, &y);
        SDL_Event down = mouseEvent(SDL_MOUSEBUTTONDOWN, x, y);
        SDL_Event up = mouseEvent(SDL_MOUSEBUTTONUP, x, y);
        SDL_PushEvent(&down);
        SDL_PushEvent(&up);
    }
    static void pushKey(SDLKey symbol) {
        SDL_Event event = keyEvent(symbol);
        SDL_PushEvent(&event);
    }
    static void drainEvents() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
    }

    ScopedTempDir dir;
};
