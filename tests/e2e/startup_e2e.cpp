// End-to-end tests of start-up and shutdown: the command line, the window, the background
// picture, closing the window, and the fatal start-up errors.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/XvfbServer.h"
#include "tools/SpriteBankWriter.h"

namespace {

// A 640 x 480 background of four coloured quadrants, so its placement can be seen.
void writeQuadrantBackground(const std::string& path) {
    BankFrame frame;
    frame.width = 640;
    frame.height = 480;
    frame.pixels.resize(640 * 480);
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            uint32_t colour = (x < 320) ? (y < 240 ? 0xC00000 : 0x00C000)
                                        : (y < 240 ? 0x0000C0 : 0xC0C000);
            frame.pixels[y * 640 + x] = colour;
        }
    ASSERT_TRUE(writeSpriteBank(path, {frame}));
}

bool near(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
}

class StartupTest : public ::testing::TestWithParam<int> {};

TEST_P(StartupTest, BackgroundFillsTheWindowUntilItIsClosed) {
    XvfbServer x;
    ASSERT_TRUE(x.start(GetParam()));
    GameDirectory dir({}, false);
    writeQuadrantBackground(dir.file("fond01.spr"));

    GameProcess game;
    ASSERT_TRUE(game.start(dir.path(), x.display(), {"-n"}));
    ASSERT_TRUE(game.waitForWindow()) << game.errors();
    // The corners lie outside the loading strip and every menu widget.
    ASSERT_TRUE(game.waitForPixel(5, 5, {0xC0, 0, 0}, 8));
    Screenshot shot = game.screenshot();
    EXPECT_TRUE(near(shot.at(634, 5), {0, 0, 0xC0}));
    EXPECT_TRUE(near(shot.at(5, 474), {0, 0xC0, 0}));
    EXPECT_TRUE(near(shot.at(634, 474), {0xC0, 0xC0, 0}));
    EXPECT_TRUE(near(shot.at(319, 100), {0xC0, 0, 0}));
    EXPECT_TRUE(near(shot.at(320, 100), {0, 0, 0xC0}));

    game.closeWindow();
    EXPECT_EQ(game.waitForExit(), 0) << game.errors();
    std::string log = game.output();
    // Classic SDL gives a 24-bit server a 32-bit window; sdl12-compat keeps the 16 bits asked for.
    std::string depth = std::to_string(x.windowDepth());
    EXPECT_TRUE(depth == "16" || depth == "32") << depth;
    // With audio off nothing is opened or played, and shutdown still reports the audio closed.
    const std::string expected = "SDL : SDL correctly initialized without audio support\n"
                                 "VID : Screen set to 640x480x" + depth + " bpp window\n"
                                 "MIX : Audio closed\n";
    EXPECT_EQ(log, expected);
    // The background was there; the three fonts and the two selector banks were not, and each
    // is named with the folder it was looked for in.
    std::string errors;
    for (const char* name :
         {"fntbigb.spr", "fntltlw.spr", "fntmdlw.spr", "ctrltype.spr", "ctrlwho.spr"})
        errors += std::string("SPR : Couldn't load ") + name + " from " + dir.path() + "\n";
    EXPECT_EQ(game.errors(), errors);
}

INSTANTIATE_TEST_SUITE_P(Depths, StartupTest, ::testing::Values(16, 24));

TEST(StartupCommandLine, HelpPrintsTheUsageAndTheGameStillStarts) {
    XvfbServer x;
    ASSERT_TRUE(x.start(24));
    GameDirectory dir({}, false);
    GameProcess game;
    ASSERT_TRUE(game.start(dir.path(), x.display(), {"-h", "-n", "-q", "q", "-"}));
    ASSERT_TRUE(game.waitForWindow()) << game.errors();
    game.closeWindow();
    EXPECT_EQ(game.waitForExit(), 0);
    std::string expected = std::string("Usage : ") + TAVRIN_BINARY + " [options]\n\n" +
                           "options :\n\n"
                           "\t-F or -f        : fullscreen\n"
                           "\t-N or -n        : no audio\n"
                           "\t-L[k] or -l[k]  : set language to k\n"
                           "\t-R FILE or -r FILE : watch the replay FILE, then end\n"
                           "\t-S[k] or -s[k]  : scale the picture k times "
                           "(1 to 4; 0 fits the desktop)\n"
                           "\t-H or -h or -?  : this help screen\n"
                           "\t--host[=PORT]   : host online play (port 26420)\n"
                           "\t--join=HOST[:PORT] or --join=CODE : join online play\n"
                           "\t--no-portmap    : do not ask the router to forward the hosted port\n"
                           "\t--lockstep      : hosted matches wait for every tick's commands "
                           "(no rollback)\n\n"
                           "CMD : Command -q not recognised\n"
                           "SDL : SDL correctly initialized without audio support\n";
    EXPECT_EQ(game.output().substr(0, expected.size()), expected);
}

TEST(StartupCommandLine, FullScreenCentresThePicture) {
    XvfbServer x;
    ASSERT_TRUE(x.start(24));
    GameDirectory dir({}, false);
    writeQuadrantBackground(dir.file("fond01.spr"));
    GameProcess game;
    ASSERT_TRUE(game.start(dir.path(), x.display(), {"-n", "-fullscreen"}));
    // Classic SDL maps a 640 x 480 window and a display-sized one over it with the picture in
    // its middle; sdl12-compat puts one 640 x 480 window in the middle of the screen. Either
    // way the screen shows the picture centred, and the far corner is only reached once it is:
    // the bounds are generous because only the conditions end the waits.
    ASSERT_TRUE(game.waitForWindow(30000)) << game.errors();
    EXPECT_TRUE(game.waitForScreenPixel(192 + 634, 144 + 474, {0xC0, 0xC0, 0}, 8, 30000));
    EXPECT_TRUE(game.waitForScreenPixel(192 + 5, 144 + 5, {0xC0, 0, 0}, 8, 30000));
    game.closeWindow();
    EXPECT_EQ(game.waitForExit(30000), 0);
    EXPECT_NE(game.output().find("VID : Screen set to 640x480x16 bpp fullscreen\n"),
              std::string::npos);
}

TEST(StartupFailure, NoDisplayMeansExitStatusOne) {
    GameDirectory dir({}, false);
    GameProcess game;
    ASSERT_TRUE(game.start(dir.path(), "", {"-n"},
                           {"SDL_VIDEODRIVER=x11", "DISPLAY=:no-such-display"}));
    EXPECT_EQ(game.waitForExit(), 1);
    std::string errors = game.errors();
    EXPECT_TRUE(errors.rfind("SDL : Couldn't initialize SDL: ", 0) == 0 ||
                errors.rfind("VID : Couldn't set 640x480x16 video mode: ", 0) == 0)
        << errors;
    EXPECT_EQ(game.output().find("VID : Screen set"), std::string::npos);
}

}  // namespace
