// OnlineMachine: a machine of an online-play end-to-end test, and the helpers those tests share.
// GoogleTest before Xlib, whose macros clash with its names.
#include <gtest/gtest.h>

#include "tests/e2e/OnlineMachine.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <thread>

#include <SDL.h>

#include "tests/e2e/Screens.h"
#include "tests/support/ScopedTempDir.h"

// Prepares, launches and watches one game of an online-play test. start writes the setup and
// option files into the working directory before it launches the game with the recorder preloaded;
// startHost builds on it and clicks through to the setup screen. Afterwards pixelsOf and
// presentTimes read back the files named to the game through its environment, and countStalls
// judges the times. waitForText and waitForMatchScreen poll in sleepMs steps and return false on a
// timeout, leaving the verdict to the caller.
void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Writes eight records whatever the size of rows, each an 8-byte header and then the name without
// a terminator. {"Ann", 2} becomes 3, 1, 0, 2, 0, 0, 0, 0, 'A', 'n', 'n'; a row not given becomes
// eight zero bytes. The length has one byte, so a name may have at most 255.
std::vector<unsigned char> setupRows(const std::vector<Row>& rows) {
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i < 8; ++i) {
        const Row row = i < rows.size() ? rows[i] : Row{"", -1};
        const std::string name = row.name;
        bytes.insert(bytes.end(), {static_cast<unsigned char>(name.size()),
                                   static_cast<unsigned char>(row.device >= 0 ? 1 : 0), 0,
                                   static_cast<unsigned char>(row.device < 0 ? 0 : row.device), 0,
                                   0, 0, 0});
        bytes.insert(bytes.end(), name.begin(), name.end());
    }
    return bytes;
}

std::vector<unsigned char> quickOptions(int32_t pointsToWin) {
    std::vector<unsigned char> bytes;
    for (int32_t v : {15, 10, 5, 10, 15, 10, 15, pointsToWin, 1, 2, 3, 3, 1})
        for (int i = 0; i < 4; i++) bytes.push_back(static_cast<unsigned char>(uint32_t(v) >> (8 * i)));
    return bytes;
}

int freePort() {
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in address is still 0, so the kernel picks a free UDP port and getsockname tells
    // which. Closing the probe lets the game bind that port itself; nothing reserves it in
    // between.
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    close(probe);
    return ntohs(address.sin_port);
}

bool waitForText(GameProcess& game, const std::string& text, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        // This looks in the standard error, where GameProcess::waitForOutput looks in the standard
        // output.
        if (game.errors().find(text) != std::string::npos) return true;
        sleepMs(50);
    }
    return false;
}

bool panelCorner(const Screenshot& shot) {
    const Rgb c = shot.at(636, 30);
    return c.r < 8 && c.g < 8 && c.b < 8;
}

bool waitForMatchScreen(GameProcess& game, bool shown, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 100) {
        if (panelCorner(game.screenshot()) == shown) return true;
        sleepMs(100);
    }
    return false;
}

bool noticeHasDetailLine(const Screenshot& shot) {
    auto near = [](Rgb c, Rgb want) {
        return std::abs(c.r - want.r) <= 8 && std::abs(c.g - want.g) <= 8 && std::abs(c.b - want.b) <= 8;
    };
    // The points mirror each other on one row (100 + 539 = 639), light on the left and dark on the
    // right; both must match.
    return near(shot.at(100, 229), {143, 143, 159}) && near(shot.at(539, 229), {32, 32, 64});
}

void dismissNoticeAndQuit(GameProcess& game) {
    sleepMs(300);
    game.pressKey("space");
    ASSERT_TRUE(waitForMainMenu(game)) << game.errors();
    game.click(mainMenu::quit.x, mainMenu::quit.y);
    EXPECT_EQ(game.waitForExit(), 0) << game.errors();
}

void OnlineMachine::start(const std::vector<Row>& rows, const std::vector<std::string>& arguments,
                          int32_t pointsToWin) {
    ASSERT_TRUE(writeBinaryFile(dir.file("pname.ctl"), setupRows(rows)));
    ASSERT_TRUE(writeBinaryFile(dir.file("options.ctl"), quickOptions(pointsToWin)));
    ASSERT_TRUE(x.start(24));
    const std::string preload = std::string("LD_PRELOAD=") + TAVRIN_MATCH_WATCH;
    std::vector<std::string> args;
    std::vector<std::string> environment{
        "TAVRIN_PRESENT_LOG=" + dir.file("presents.log"),
        "TAVRIN_LAST_ARENA=" + dir.file("arena.bmp"),
        // The recorder comes before the sanitizer's runtime in a sanitized build.
        "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"};
    // GameProcess::start applies the entries in order with putenv, so an extra one replaces an
    // entry of the same name above.
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    if (netns.empty()) {
        environment.push_back(preload);
    } else {
        // ip runs the game in the namespace; the recorder is preloaded into the game alone.
        game.setProgram("/usr/sbin/ip");
        // The game's binary comes last, so the arguments appended below reach the game and not ip.
        args = {"netns", "exec", netns, "/usr/bin/env", preload, TAVRIN_BINARY};
    }
    args.push_back("-n");
    if (!portMapping) args.push_back("--no-portmap");
    // Without this GameProcess::start would itself add --no-portmap to a start with --host.
    game.mayAskRouter = portMapping;
    args.insert(args.end(), arguments.begin(), arguments.end());
    ASSERT_TRUE(game.start(dir.path(), x.display(), args, environment));
    ASSERT_TRUE(game.waitForWindow()) << game.errors();
}

void OnlineMachine::startHost(const std::vector<Row>& rows, const std::string& port,
                              const std::string& openRows, const std::vector<std::string>& moreArguments) {
    std::vector<std::string> arguments = {"--host=" + port};
    arguments.insert(arguments.end(), moreArguments.begin(), moreArguments.end());
    ASSERT_NO_FATAL_FAILURE(start(rows, arguments));
    ASSERT_TRUE(waitForMainMenu(game)) << game.errors();
    game.click(mainMenu::game.x, mainMenu::game.y);
    ASSERT_TRUE(waitForSetupScreen(game));
    // The newline keeps a longer list that merely begins with openRows from matching.
    ASSERT_TRUE(waitForText(game, "NET : rows open to joiners: " + openRows + "\n", 10000))
        << game.errors();
}

std::vector<uint8_t> OnlineMachine::lastArena() { return pixelsOf("arena.bmp"); }

std::vector<uint8_t> OnlineMachine::pixelsOf(const std::string& bitmap) {
    std::vector<uint8_t> pixels;
    SDL_Surface* frame = nullptr;
    // The bitmap may not be loadable yet, so this retries for about ten seconds; after that the
    // result is empty.
    for (int attempt = 0; attempt < 100 && !frame; ++attempt) {
        frame = SDL_LoadBMP(dir.file(bitmap).c_str());
        if (!frame) sleepMs(100);
    }
    if (!frame) return pixels;
    const uint8_t* row = static_cast<const uint8_t*>(frame->pixels);
    // Copies the pixels of each row without the padding up to pitch: 5 pixels of 3 bytes give 15
    // bytes, though the pitch may be 16.
    for (int y = 0; y < frame->h; ++y, row += frame->pitch)
        pixels.insert(pixels.end(), row, row + frame->w * frame->format->BytesPerPixel);
    SDL_FreeSurface(frame);
    return pixels;
}

std::vector<double> OnlineMachine::presentTimes() const {
    std::vector<double> times;
    std::ifstream log(dir.file("presents.log"));
    double t;
    while (log >> t) times.push_back(t);
    return times;
}

// A stall is a gap of more than one and a half ticks, counted once however long it is. With tickMs
// 40 the limit is 60: from 0, presents at 40, 80, 150 and 190 give one stall, the gap of 70.
// presents must be in ascending order. The stretch after the last present up to to is not
// measured, so no presents give 0.
int countStalls(const std::vector<double>& presents, double from, double to, int tickMs) {
    int stalls = 0;
    double previous = from;
    for (double t : presents) {
        if (t < from) continue;
        if (t > to) break;
        if (t - previous > 1.5 * tickMs) ++stalls;
        previous = t;
    }
    return stalls;
}

double monotonicMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}
