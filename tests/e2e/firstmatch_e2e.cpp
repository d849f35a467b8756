// End-to-end test of a newcomer's first match from a fresh directory: two keyboard players and
// two easy computer players. The get-ready count shows both keyboard players' keys and nothing
// moves before it ends; a fire pressed as the match ends leaves the results up; the game-setup
// screen that follows starts no match by itself; the window is named.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/Vrek_Sprite.h"
#include "tests/e2e/GameProcess.h"
#include "tests/e2e/Screens.h"
#include "tests/e2e/XvfbServer.h"
#include "tests/support/TestSurface.h"

namespace {

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool isYellow(Rgb c) { return c.r > 247 && c.g > 247 && c.b < 8; }
bool same(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

struct Rect {
    int x, y, w, h;
    bool holds(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// The key boxes of the count: yellow frames, found by their top-left corners.
std::vector<Rect> keyBoxes(const Screenshot& shot) {
    std::vector<Rect> boxes;
    for (int y = 33; y < 479; ++y)
        for (int x = 1; x < 639; ++x) {
            if (!isYellow(shot.at(x, y)) || isYellow(shot.at(x - 1, y)) ||
                isYellow(shot.at(x, y - 1)) || !isYellow(shot.at(x + 1, y)) ||
                !isYellow(shot.at(x, y + 1)))
                continue;
            int w = 1, h = 1;
            while (x + w < 640 && isYellow(shot.at(x + w, y))) ++w;
            while (y + h < 480 && isYellow(shot.at(x, y + h))) ++h;
            if (w > 20 && h > 20) boxes.push_back(Rect{x, y, w, h});
        }
    return boxes;
}

// Pixels of the box's inside that are not its black ground: its name, snake and keys.
int drawnInside(const Screenshot& shot, const Rect& box) {
    int drawn = 0;
    for (int y = box.y + 1; y < box.y + box.h - 1; ++y)
        for (int x = box.x + 1; x < box.x + box.w - 1; ++x) {
            const Rgb c = shot.at(x, y);
            drawn += c.r > 40 || c.g > 40 || c.b > 40;
        }
    return drawn;
}

// The arena's pixels that differ between two pictures, outside the given rectangles.
int arenaChangesOutside(const Screenshot& a, const Screenshot& b, const std::vector<Rect>& skip) {
    int changed = 0;
    for (int y = 32; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            bool skipped = false;
            for (const Rect& r : skip) skipped = skipped || r.holds(x, y);
            if (!skipped && !same(a.at(x, y), b.at(x, y))) ++changed;
        }
    return changed;
}

std::vector<unsigned char> littleEndian(const std::vector<int32_t>& values) {
    std::vector<unsigned char> bytes;
    for (int32_t v : values)
        for (int i = 0; i < 4; i++) bytes.push_back(static_cast<unsigned char>(uint32_t(v) >> (8 * i)));
    return bytes;
}

class FirstMatchTest : public ::testing::Test {
protected:
    // The winner screen is the background picture with texts on it: a few of its pixels, read
    // one by one (quicker than a whole picture, so that its first moment is not missed).
    template <typename PixelAt>
    bool showsResultsAt(PixelAt pixelAt) {
        SDL_Surface* picture = background.frames[0].surface;
        for (Point p : {Point{3, 3}, Point{636, 3}, Point{3, 300}, Point{636, 476}, Point{20, 160},
                        Point{120, 40}}) {
            SDL_Color c = pixelColour(picture, p.x, p.y);
            if (!sameAtDepth(pixelAt(p.x, p.y), {c.r, c.g, c.b}, depth)) return false;
        }
        return true;
    }
    bool showsResults(const Screenshot& shot) {
        return showsResultsAt([&](int x, int y) { return shot.at(x, y); });
    }
    bool showsResultsNow() {
        return showsResultsAt([&](int x, int y) { return game.windowPixel(x, y); });
    }
    // The "Press Return" line at y 420.
    bool showsPrompt(const Screenshot& shot) {
        SDL_Surface* picture = background.frames[0].surface;
        int text = 0;
        for (int y = 420; y < 440; ++y)
            for (int x = 100; x < 540; ++x) {
                SDL_Color c = pixelColour(picture, x, y);
                text += !sameAtDepth(shot.at(x, y), {c.r, c.g, c.b}, depth);
            }
        return text > 50;
    }
    bool setupShown() {
        Rgb corner = game.screenshot().at(20, 160);
        return corner.r > 247 && corner.g > 247 && corner.b > 247;
    }

    XvfbServer x;
    GameDirectory dir;
    GameProcess game;
    Vrek_Sprite background;
    int depth = 32;
};

TEST_F(FirstMatchTest, AFirstMatchIsFairExplainedAndHardToLoseByAccident) {
    // Fresh: no setup rows, keys or choices saved. Only the options are quicker than the
    // defaults (speed 30, two points win), so that the computers finish the match soon.
    {
        const std::vector<unsigned char> options =
            littleEndian({30, 10, 5, 20, 15, 10, 15, 2, 1, 2, 3, 3, 1});
        FILE* file = std::fopen(dir.file("options.ctl").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(options.data(), 1, options.size(), file);
        std::fclose(file);
    }
    for (const char* saved : {"pname.ctl", "control.ctl", "setup.cfg"}) ASSERT_FALSE(dir.exists(saved));
    ASSERT_TRUE(x.start(24));
    depth = x.windowDepth();
    TestFormat format(depth);
    ASSERT_TRUE(background.load(dir.file("fond01.spr").c_str(), format.format()));
    ASSERT_GT(background.frameCount, 0u);
    ASSERT_TRUE(game.start(dir.path(), x.display(), {"-n"}));
    ASSERT_TRUE(game.waitForWindow()) << game.errors();
    ASSERT_TRUE(waitForMainMenu(game)) << game.errors();
    EXPECT_EQ(game.windowTitle(), "Tavrin");
    game.click(mainMenu::game.x, mainMenu::game.y);
    ASSERT_TRUE(waitForSetupScreen(game));
    // The default rows: key set 1, key set 2 and two computer players; the computers made easy.
    game.click(setupScreen::skill.x, setupScreen::skill.y);
    sleepMs(200);
    game.click(setupScreen::play.x, setupScreen::play.y);

    // The count: a key box beside each keyboard player's spawn point, none for the computers.
    ASSERT_TRUE(waitForCountdown(game)) << game.errors();
    sleepMs(100);
    const Screenshot early = game.screenshot();
    const std::vector<Rect> boxes = keyBoxes(early);
    ASSERT_EQ(boxes.size(), 2u) << "key boxes";
    for (const Rect& box : boxes) EXPECT_GT(drawnInside(early, box), 100) << "an empty key box";
    // A steering key pressed now is the first tick's; nothing moves until the count ends.
    game.pressKey("Right");
    sleepMs(1200);
    const Screenshot late = game.screenshot();
    const Rect number{countdown::corner.x, countdown::corner.y, 80, 64};
    ASSERT_TRUE(isYellow(late.at(boxes[0].x, boxes[0].y))) << "the count was over too soon";
    std::vector<Rect> skip = boxes;
    skip.push_back(number);
    EXPECT_EQ(arenaChangesOutside(early, late, skip), 0) << "a snake moved during the count";
    ASSERT_TRUE(waitForCountdownEnd(game));
    const Screenshot started = game.screenshot();
    sleepMs(500);
    EXPECT_GT(arenaChangesOutside(started, game.screenshot(), {}), 0) << "nothing moves after it";

    // Key set 1's fire is pressed again and again until the results show, and once more then.
    bool results = false;
    for (int i = 0; i < 1200 && !results; ++i) {
        game.pressKey("Return");
        results = showsResultsNow();
        if (!results) sleepMs(20);
    }
    ASSERT_TRUE(results) << "no winner screen after a minute";
    const auto shownAt = std::chrono::steady_clock::now();
    game.pressKey("Return");
    game.click(320, 300);
    // Well inside its deaf 1.5 s it still does not listen. The moment it appeared is known here
    // only as the moment this test first saw it, which a loaded machine makes late: the look is
    // taken 0.7 s after that, and the prompt is waited for rather than looked for at one moment
    // (the exact 1.5 s is the unit tests' to check).
    while (std::chrono::steady_clock::now() - shownAt < std::chrono::milliseconds(700)) sleepMs(20);
    const Screenshot deaf = game.screenshot();
    EXPECT_TRUE(showsResults(deaf)) << "a fire pressed as the match ended skipped the results";
    EXPECT_FALSE(showsPrompt(deaf)) << "the prompt shows before the screen listens";
    bool prompt = false;
    while (!prompt && std::chrono::steady_clock::now() - shownAt < std::chrono::milliseconds(5000)) {
        prompt = showsPrompt(game.screenshot());
        if (!prompt) sleepMs(20);
    }
    const Screenshot listening = game.screenshot();
    EXPECT_TRUE(showsResults(listening));
    EXPECT_TRUE(prompt) << "no prompt once the screen listens";

    // Return ends the results; pressed again at once, on the focused "[PLAY]", it starts nothing.
    game.pressKey("Return");
    ASSERT_TRUE(waitForSetupScreen(game));
    game.pressKey("Return");
    sleepMs(1500);
    EXPECT_TRUE(setupShown()) << "the setup screen started a match by itself";

    game.click(setupScreen::cancel.x, setupScreen::cancel.y);
    ASSERT_TRUE(waitForMainMenu(game));
    game.click(mainMenu::quit.x, mainMenu::quit.y);
    EXPECT_EQ(game.waitForExit(), 0) << game.errors();
    const std::vector<unsigned char> choices = dir.read("setup.cfg");
    EXPECT_NE(std::string(choices.begin(), choices.end()).find("skill easy\n"), std::string::npos);
}

}  // namespace
