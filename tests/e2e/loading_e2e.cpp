// End-to-end tests of the loading screen and the audio start-up: every loading step shows its
// bar and caption, and the log has the audio and music lines in order.
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#include <algorithm>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/XvfbServer.h"

namespace {

std::vector<std::string> framesIn(const std::string& dir) {
    std::vector<std::string> frames;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name.rfind("frame", 0) == 0) frames.push_back(dir + "/" + name);
        }
        closedir(d);
    }
    std::sort(frames.begin(), frames.end());
    return frames;
}

SDL_Color colourAt(SDL_Surface* s, int x, int y) {
    Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 value = 0;
    std::memcpy(&value, p, s->format->BytesPerPixel);
    SDL_Color c{0, 0, 0, 0};
    SDL_GetRGB(value, s->format, &c.r, &c.g, &c.b);
    return c;
}

// Lists the lines of text in order, so the order of the log can be checked.
bool inOrder(const std::string& log, const std::vector<std::string>& lines) {
    size_t at = 0;
    for (const std::string& line : lines) {
        at = log.find(line, at);
        if (at == std::string::npos) return false;
        at += line.size();
    }
    return true;
}

TEST(LoadingScreen, EveryStepShowsItsBarAndCaptionAndTheAudioStartsInOrder) {
    XvfbServer x;
    ASSERT_TRUE(x.start(24));
    GameDirectory dir;
    std::string frames = dir.file("frames");
    ASSERT_EQ(mkdir(frames.c_str(), 0755), 0);
    GameProcess game;
    ASSERT_TRUE(game.start(dir.path(), x.display(), {},
                           {std::string("LD_PRELOAD=") + TAVRIN_FRAME_RECORDER,
                            "TAVRIN_FRAME_DIR=" + frames,
                            "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"}));
    ASSERT_TRUE(game.waitForWindow()) << game.errors();
    ASSERT_TRUE(game.waitForOutput("sok\n"));
    game.closeWindow();
    EXPECT_EQ(game.waitForExit(), 0) << game.errors();

    std::string log = game.output();
    EXPECT_TRUE(inOrder(log, {"SDL : SDL correctly initialized with audio support\n",
                              "VID : Screen set to 640x480x" + std::to_string(x.windowDepth()) +
                                  " bpp window\n",
                              "MIX : Opened audio at ", " Hz 16 bit stereo, 4096 bytes audio buffer\n",
                              "1\n", "2\n", "Vrek_Dirlister for mod\n", "ZIK : Loading MOD [",
                              "destroying Vrek_Dirlister for mod\n", "Vrek_Dirlister for xm\n",
                              "Vrek_Dirlister for xm returned\n", "Vrek_Dirlister for s3m\n",
                              "Vrek_Dirlister for s3m returned\n", "3\n", "ZIK : Playing [",
                              "sok\n", "MIX : Audio closed\n"}))
        << log;

    // The seven loading steps are the first seven frames shown; the main menu comes after.
    std::vector<std::string> shown = framesIn(frames);
    ASSERT_GE(shown.size(), 8u);
    const int filled[7] = {0, 71, 142, 214, 285, 357, 428};
    SDL_Surface* first = SDL_LoadBMP(shown[0].c_str());
    ASSERT_NE(first, nullptr);
    SDL_Surface* previous = nullptr;
    for (int step = 0; step < 7; step++) {
        SDL_Surface* frame = SDL_LoadBMP(shown[step].c_str());
        ASSERT_NE(frame, nullptr);
        // Above the caption, the bar of step k differs from the empty trough of step 0 exactly
        // in its first L columns.
        for (int px = 70; px < 570; px += 1) {
            SDL_Color now = colourAt(frame, px, 351), empty = colourAt(first, px, 351);
            bool same = now.r == empty.r && now.g == empty.g && now.b == empty.b;
            if (px < 70 + filled[step]) {
                EXPECT_FALSE(same) << "step " << step << " column " << px;
            } else {
                EXPECT_TRUE(same) << "step " << step << " column " << px;
            }
            if (HasFailure()) break;
        }
        // Each caption replaces the one before it: where neither bar reaches, the two differ.
        if (previous && step < 6) {
            bool differs = false;
            for (int y = 355; y < 380 && !differs; y++)
                for (int px = 70 + filled[step]; px < 640 && !differs; px++) {
                    SDL_Color a = colourAt(frame, px, y), b = colourAt(previous, px, y);
                    differs = a.r != b.r || a.g != b.g || a.b != b.b;
                }
            EXPECT_TRUE(differs) << "step " << step;
        }
        if (previous) SDL_FreeSurface(previous);
        previous = frame;
    }
    SDL_FreeSurface(first);
    SDL_FreeSurface(previous);
}

// The end of each track reaches the main loop as an event of the sound module, so the music goes
// on from track to track while the main menu waits: the S3M, the XM, the MOD, the S3M again.
TEST(LoadingScreen, MusicGoesRoundThePlayListWhileTheMainMenuWaits) {
    XvfbServer x;
    ASSERT_TRUE(x.start(16));
    GameDirectory dir;
    GameProcess game;
    ASSERT_TRUE(game.start(dir.path(), x.display(), {}));
    ASSERT_TRUE(game.waitForWindow()) << game.errors();
    const std::string round =
        "ZIK : Playing [nightcircuit.xm]\n"
        "ZIK : Playing [meadowrun.mod]\n"
        "ZIK : Playing [glacierdrift.s3m]\n";
    EXPECT_TRUE(game.waitForOutput("sok\n" + round)) << game.output();
    game.closeWindow();
    EXPECT_EQ(game.waitForExit(), 0) << game.errors();
    std::string log = game.output();
    EXPECT_TRUE(inOrder(log, {"ZIK : Loading MOD [meadowrun.mod]\n",
                              "ZIK : Loading XM [nightcircuit.xm]\n",
                              "ZIK : Loading S3M [glacierdrift.s3m]\n", "3\n",
                              "ZIK : Playing [glacierdrift.s3m]\n", "sok\n" + round,
                              "MIX : Audio closed\n"}))
        << log;
}

}  // namespace
