// EditorTestSupport: an editor set up headless in a temporary directory with test banks and texts.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "editor/LevelEditor.h"
#include "gfx/StringTable.h"
#include "gfx/Vrek_Sprite.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/support/TestBank.h"
#include "tests/support/TestSurface.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/CUIScreen.h"

// The keys the editor looks up; each text is the key without its brackets.
inline std::vector<std::string> editorKeys() {
    return {"[EXIT]",    "[NEW]",     "[LOAD]",    "[SAVE]",     "[THEME]",   "[UNDO]",
            "[LEEXIT]",  "[LENEW]",   "[LELOAD]",  "[LESAVE]",   "[LEPT]",    "[LELN]",
            "[LERECT]",  "[LEFILL]",  "[LESELBB]", "[LESELUW]",  "[LESELDW]", "[LELT]",
            "[LEUNDO]",  "[LESAVEAN]", "[LESAVEAY]", "[LESAVEASK]", "[CANCEL]"};
}

inline bool writeEditorTexts(const std::string& path) {
    std::string text = "1\n" + std::to_string(editorKeys().size()) + "\n";
    for (const std::string& key : editorKeys()) text += key + "\n" + key.substr(1, key.size() - 2) + "\n";
    return writeTextFile(path, text);
}

// A theme: frame 0 a 16 x 16 background of one colour, frames 1 to 4 8 x 8 walls of others.
struct ThemeColours {
    uint32_t background;
    uint32_t walls[4];
};
const ThemeColours themeA = {0x102030, {0x808080, 0x4080C0, 0xC06020, 0xC0C040}};
const ThemeColours themeB = {0x003000, {0xF0F0F0, 0x0000F8, 0xF80000, 0x00F800}};

inline std::vector<BankFrame> themeFrames(const ThemeColours& colours) {
    std::vector<BankFrame> frames = {solidFrame(16, 16, colours.background)};
    for (uint32_t wall : colours.walls) frames.push_back(solidFrame(8, 8, wall));
    return frames;
}

inline SDL_Color colourOf(uint32_t rgbValue) {
    return rgb(static_cast<Uint8>(rgbValue >> 16), static_cast<Uint8>(rgbValue >> 8),
               static_cast<Uint8>(rgbValue));
}

// Pixel centre of a cell of the arena.
inline int cellPixelX(int x) { return 8 * x + 3; }
inline int cellPixelY(int y) { return 8 * y + 32 + 3; }

// SDL video with the dummy driver, a 16-bit display stand-in, the game style over a patterned
// background texture, the test font, the texts, a theme "a.thm" and "lvledit.spr", all in a
// temporary working directory, and an editor set up and drawn over them.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER), 0) << SDL_GetError();
        dialogStuck = false;
        watchdog = SDL_AddTimer(watchdogMs, &EditorTest::freeStuckDialog, &dialogStuck);
        surface = makeSurface(640, 480, 16);
        texture = makeSurface(640, 480, 16);
        ASSERT_TRUE(surface && texture);
        fillSurfacePattern(texture.get());
        setGameStyle(&style);
        style.texture = texture.get();
        ASSERT_TRUE(loadTestBank(&font, testFontFrames(), surface->format));
        ASSERT_TRUE(writeEditorTexts("lang.txt"));
        ASSERT_TRUE(strings.load("lang.txt"));
        ASSERT_TRUE(writeTestBank("a.thm", themeFrames(themeA)));
        std::vector<BankFrame> icons;
        for (uint32_t c : {0x200000u, 0x002000u, 0x000020u, 0x202020u})
            icons.push_back(solidFrame(26, 26, c));
        ASSERT_TRUE(writeTestBank("lvledit.spr", icons));
        openEditor("a.thm");
    }
    void TearDown() override {
        SDL_RemoveTimer(watchdog);
        EXPECT_FALSE(dialogStuck) << "a dialog waited for events the test never queued";
        editor.reset();
        font.release();
        surface.reset();
        texture.reset();
        SDL_Quit();
    }

    void openEditor(const char* themeName) {
        editor.reset(new LevelEditor());
        editor->style = &style;
        editor->setUp(themeName, &font, &font, surface.get(), &strings);
        editor->draw(surface.get());
    }

    SDL_Surface* display() { return surface.get(); }
    bool send(const SDL_Event& event) { return editor->handleEvent(event, surface.get()); }
    bool press(int x, int y) { return send(buttonEvent(true, x, y)); }
    void release(int x, int y) { send(buttonEvent(false, x, y)); }
    void move(int x, int y, bool held) { send(motionEvent(x, y, held ? SDL_BUTTON(1) : 0)); }
    bool click(int x, int y) {
        bool left = press(x, y);
        if (!left) release(x, y);
        return left;
    }
    // A stroke from one cell to another with the current tool: press, one move, release.
    void stroke(int x1, int y1, int x2, int y2) {
        press(cellPixelX(x1), cellPixelY(y1));
        move(cellPixelX(x2), cellPixelY(y2), true);
        release(cellPixelX(x2), cellPixelY(y2));
    }
    // Presses on the centre of a tool bar widget.
    bool pressWidget(int index) {
        CUIWidget* w = editor->toolbar->widgetAt(index);
        return click(w->x + w->w / 2, w->y + w->h / 2);
    }

    // Events for the modal dialogs, queued before the command that opens one.
    static void pushEvent(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 0); }
    static void queueClick(int x, int y) {
        pushEvent(buttonEvent(true, x, y));
        pushEvent(buttonEvent(false, x, y));
    }
    static void queueTyping(const std::string& text) {
        for (char c : text) pushEvent(keyDownEvent(static_cast<SDLKey>(c), static_cast<Uint8>(c)));
    }
    // The save dialog at (100, 100, 440, 200): entry (104, 230), left button (104, 268),
    // right button (324, 268), both 212 x 28.
    static void queueSaveAs(const std::string& name) {
        queueClick(200, 244);
        queueTyping(name);
        queueClick(200, 282);
    }
    static void queueCancel() { queueClick(420, 282); }
    // The open dialog: its left button chooses the first listed file.
    static void queueOpenFirst() { queueClick(200, 282); }
    static int queuedEvents() {
        SDL_PumpEvents();
        SDL_Event events[64];
        return SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_ALLEVENTS);
    }
    static void flushEvents() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
    }

    // "[EXIT]" with a cancel click queued: whether it asked (the click was used) and left.
    struct ExitResult {
        bool asked;
        bool left;
    };
    ExitResult pressExit() {
        flushEvents();
        queueCancel();
        ExitResult result;
        result.left = pressWidget(widgetExit);
        result.asked = queuedEvents() == 0;
        flushEvents();
        return result;
    }

    int countCells(int32_t code) const {
        int n = 0;
        for (int32_t c : editor->map->cells) n += c == code;
        return n;
    }

    // A dialog whose queued clicks missed would wait for ever: after a long while the watchdog
    // clicks the right button, where both dialogs have it, and the test fails instead.
    static const Uint32 watchdogMs = 20000;
    static Uint32 freeStuckDialog(Uint32 interval, void* stuck) {
        static_cast<std::atomic<bool>*>(stuck)->store(true);
        SDL_Event events[2] = {buttonEvent(true, 420, 282), buttonEvent(false, 420, 282)};
        SDL_PushEvent(&events[0]);
        SDL_PushEvent(&events[1]);
        return interval;
    }

    std::atomic<bool> dialogStuck{false};
    SDL_TimerID watchdog = nullptr;
    ScopedTempDir dir;
    SurfacePtr surface;
    SurfacePtr texture;
    UiStyle style;
    Vrek_Sprite font;
    StringTable strings;
    std::unique_ptr<LevelEditor> editor;
};
