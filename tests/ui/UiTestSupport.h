// UiTestSupport: the headless SDL set-up, the style, a test font and synthetic events of the UI
// tests.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/Vrek_Sprite.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/support/TestBank.h"
#include "tests/support/TestSurface.h"
#include "ui/CUIWidget.h"
#include "ui/UiStyle.h"

// Glyph k of the test font is 6 pixels wide ('!' 5, so that odd widths can be built), 10 high,
// in a colour of its own so that a pixel tells which character was drawn; its rightmost column
// is transparent. Like the game's fonts it covers Latin-1, codes 32 to 255, with empty frames
// for the control codes 128 to 159.
constexpr int testGlyphHeight = 10;
inline int testGlyphWidth(int code) { return code == '!' ? 5 : 6; }
inline SDL_Color testGlyphColour(int code) {
    return rgb(static_cast<Uint8>((code & 31) << 3), static_cast<Uint8>(((code >> 5) & 7) << 5),
               0xF8);
}

inline std::vector<BankFrame> testFontFrames() {
    std::vector<BankFrame> frames;
    for (int code = 32; code < 256; ++code) {
        if (code >= 128 && code < 160) {
            frames.push_back(BankFrame{0, testGlyphHeight, 0, 0, 0, {}});
            continue;
        }
        const SDL_Color c = testGlyphColour(code);
        const uint32_t colour = (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
        BankFrame frame = solidFrame(testGlyphWidth(code), testGlyphHeight,
                                     code == ' ' || code == 0xA0 ? bankTransparent : colour);
        for (int row = 0; row < frame.height; ++row) {
            frame.pixels[row * frame.width + frame.width - 1] = bankTransparent;
        }
        frames.push_back(frame);
    }
    return frames;
}

// Writes the frames as a bank in a throw-away directory and loads it in the given format.
inline bool loadTestBank(Vrek_Sprite* bank, const std::vector<BankFrame>& frames,
                         const SDL_PixelFormat* format) {
    ScopedTempDir dir;
    if (!dir.ok() || !writeTestBank("bank.spr", frames)) return false;
    return bank->load("bank.spr", format);
}

// The style the game builds at start-up.
inline void setGameStyle(UiStyle* style) {
    style->colour1 = rgb(255, 255, 255);
    style->colour3 = rgb(32, 32, 64);
    style->colour4 = rgb(0, 0, 255);
    style->colour6 = rgb(0, 0, 0);
    style->colour7 = rgb(40, 40, 255, 128);
    style->computeMidColours();
}

inline SDL_Event keyDownEvent(SDLKey symbol, Uint16 unicode = 0) {
    SDL_Event event;
    SDL_memset(&event, 0, sizeof event);
    event.type = SDL_KEYDOWN;
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = symbol;
    event.key.keysym.unicode = unicode;
    return event;
}

inline SDL_Event motionEvent(int x, int y, Uint8 buttons) {
    SDL_Event event;
    SDL_memset(&event, 0, sizeof event);
    event.type = SDL_MOUSEMOTION;
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.x = static_cast<Uint16>(x);
    event.motion.y = static_cast<Uint16>(y);
    event.motion.state = buttons;
    return event;
}

inline SDL_Event buttonEvent(bool down, int x, int y) {
    SDL_Event event;
    SDL_memset(&event, 0, sizeof event);
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.type = event.type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = static_cast<Uint16>(x);
    event.button.y = static_cast<Uint16>(y);
    return event;
}

// SDL video with the dummy driver (for the event queue, the mouse and key state), a 16-bit
// 640 x 480 memory surface standing in for the display, the game's style and the test font.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        surface = makeSurface(640, 480, 16);
        ASSERT_TRUE(surface);
        setGameStyle(&style);
        ASSERT_TRUE(loadTestBank(&font, testFontFrames(), surface->format));
    }
    void TearDown() override {
        font.release();
        surface.reset();
        SDL_Quit();
    }

    SDL_Surface* display() { return surface.get(); }

    // The colour a bevel gives the top-left pixel of its frame: its first colour.
    ::testing::AssertionResult cornerIs(int x, int y, SDL_Color colour) {
        return pixelIs(surface.get(), x, y, colour.r, colour.g, colour.b);
    }

    SurfacePtr surface;
    UiStyle style;
    Vrek_Sprite font;
};

// A widget that records every message and consumes the ones it is told to.
struct ReceivedMessage {
    unsigned message;
    UiParam param1;
    UiParam param2;
};

class RecordingWidget : public CUIWidget {
public:
    RecordingWidget(int x, int y, int w, int h, UiStyle* style) : CUIWidget(x, y, w, h, style) {}

    bool handleEvent(unsigned message, UiParam param1, UiParam param2,
                     SDL_Surface* surface) override {
        log.push_back({message, param1, param2});
        if (message == UI_MSG_KEY && param1 == consumedKey) return true;
        return CUIWidget::handleEvent(message, param1, param2, surface);
    }

    // The messages of one kind received so far.
    std::vector<ReceivedMessage> received(unsigned message) const {
        std::vector<ReceivedMessage> found;
        for (const ReceivedMessage& m : log) {
            if (m.message == message) found.push_back(m);
        }
        return found;
    }

    std::vector<ReceivedMessage> log;
    int consumedKey = -1;  // a key symbol this widget claims
};
