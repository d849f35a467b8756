// Tests of the networked match input: a host and a joiner process play real matches over
// loopback ENet through NetTickInput, tick by tick as the match loop would, and stay the same
// match; the shared pause, a joiner's quit and the host's quit reach the other machine.
#include "net/NetTickInput.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "game/MatchDriver.h"
#include "game/MatchLoop.h"
#include "game/MatchState.h"
#include "gfx/draw.h"
#include "net/NetClientSession.h"
#include "replay/StateHash.h"
#include "net/NetHostSession.h"
#include "tests/ui/UiTestSupport.h"
#include "net/transport.h"
#include "ui/KeyGate.h"
#include "ui/UiStyle.h"

namespace {

constexpr int playerCount = 3;  // 0 on the host, 1 on the joiner, 2 the computer's

// The match every test starts: rows 0 to 2, the last one the computer's.
NetMessage::MatchStart threePlayers() {
    NetMessage::MatchStart start;
    start.gameSpeed = 12;
    for (int p = 0; p < playerCount; ++p) {
        NetMessage::MatchPlayer player;
        player.slot = static_cast<uint8_t>(p);
        player.computer = p == 2;
        start.players.push_back(player);
    }
    start.theme.fileName = "t.thm";
    start.banks.resize(1);
    start.banks[0].fileName = "s.snk";
    return start;
}

// One machine: its own match, its session's link and the input the match loop would use.
struct Machine {
    MatchDriver driver;
    MatchContext context{};
    int32_t speed = 1000;  // no waiting inside a tick: the test services the network itself
    NetTickInput* input = nullptr;  // owned
    int tick = 0;
    int winner = -1;
    bool over = false;
    bool recordHashes = false;
    std::vector<uint64_t> hashes;

    // hasher null: the machines compare no states (two matches in one process share the
    // match's random generator, so only separate processes can play the same match).
    bool setUp(NetMatchLink& link, const char* name, MatchStateHasher hasher) {
        MatchSettings settings;
        settings.pointsToWin = 1000000;
        if (!driver.setUp(settings, nullptr, nullptr, 4242, playerCount, 0x04, nullptr)) return false;
        context.screen = driver.screen();
        context.gameSpeed = &speed;
        input = new NetTickInput(link, driver.match(), context, hasher, nullptr, name);
        return true;
    }
    ~Machine() { delete input; }

    // One frame of the match loop, with `local` the commands its players gave.
    void frame(const TickCommands& local) {
        if (over) return;
        const int steps = input->ticksThisFrame();
        TickCommands pending = local;
        for (int s = 0; s < steps; ++s) {
            TickCommands commands;
            const TickInputResult answer = input->commandsForTick(tick, pending, &commands);
            pending.clear();
            if (answer == tickOver) {
                input->matchEnded(tick, -1);
                over = true;
                return;
            }
            if (answer == tickNotReady) return;
            winner = playTick(driver.match(), commands, driver.screen());
            input->tickStepped(tick, driver.match(), winner);
            if (recordHashes) hashes.push_back(matchStateHash(driver.match()));
            ++tick;
        }
    }
};

class NetTickInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.open(0));
        host.setRemoteSlots(0x02);
        NetMessage::Hello hello;
        hello.name = "Ann";
        hello.snakeFile = "emerald.snk";
        ASSERT_TRUE(joiner.connect("127.0.0.1", host.port(), hello));
        ASSERT_TRUE(pump([&] { return joiner.state() == NetClientState::joined; }));
        ASSERT_TRUE(host.startMatch(threePlayers()));
        NetMessage::MatchStart received;
        ASSERT_TRUE(pump([&] { return joiner.takeMatchStart(received); }));
        ASSERT_TRUE(hostMachine.setUp(host, "Host", nullptr));
        ASSERT_TRUE(joinerMachine.setUp(joiner, "Ann", nullptr));
        // The host draws its pause box on the display; the joiner has none in this process.
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        display = SDL_SetVideoMode(640, 480, 16, SDL_SWSURFACE);
        ASSERT_NE(display, nullptr);
        hostMachine.context.screen = display;
        style.texture = nullptr;
        hostMachine.context.style = &style;
        joinerMachine.context.screen = nullptr;
    }

    void TearDown() override { SDL_Quit(); }

    uint32_t displayPixel(int x, int y) {
        return reinterpret_cast<const uint16_t*>(display->pixels)[y * display->pitch / 2 + x];
    }

    bool pump(const std::function<bool()>& done) {
        const uint32_t start = netNowMs();
        for (int round = 0; round < 20000 && netNowMs() - start < 10000; ++round) {
            host.service(0);
            joiner.service(1);
            if (done()) return true;
        }
        return false;
    }

    // Both machines' frames with random keys for their players, until done().
    bool play(const std::function<bool()>& done) {
        return pump([&] {
            TickCommands hostKeys, joinerKeys;
            if (random() % 4 == 0) hostKeys.push_back(TickCommand{0, static_cast<int>(random() % 7)});
            if (random() % 4 == 0) joinerKeys.push_back(TickCommand{1, static_cast<int>(random() % 7)});
            hostMachine.frame(hostKeys);
            joinerMachine.frame(joinerKeys);
            return done();
        });
    }

    SDL_Event key(SDLKey symbol) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = symbol;
        return event;
    }

    std::mt19937 random{11};
    SDL_Surface* display = nullptr;  // borrowed from SDL
    UiStyle style;
    NetHostSession host;
    NetClientSession joiner;
    Machine hostMachine;
    Machine joinerMachine;
};

TEST_F(NetTickInputTest, EscapeOnTheJoinerPausesBothAndHoldsTheKeys) {
    ASSERT_TRUE(play([&] { return joinerMachine.tick >= 40; }));
    // The box's frame is drawn over whatever the display showed there.
    fillRect(display, 160, 160, 320, 160, colourFromValue(0x123456));
    const uint32_t before = displayPixel(160, 160);
    EXPECT_EQ(joinerMachine.input->handleEvent(key(SDLK_ESCAPE)), tickEventTaken);
    ASSERT_TRUE(pump([&] { return host.paused() && joiner.paused(); }));
    EXPECT_EQ(host.pauserName(), "Ann");
    EXPECT_EQ(hostMachine.input->ticksThisFrame(), 0);
    EXPECT_NE(displayPixel(160, 160), before) << "the pause box is shown";
    EXPECT_EQ(hostMachine.input->handleEvent(key(SDLK_RIGHT)), tickEventTaken);
    const int reached = hostMachine.tick;
    for (int k = 0; k < 50; ++k) {
        hostMachine.frame({});
        joinerMachine.frame({});
    }
    EXPECT_EQ(hostMachine.tick, reached);
    EXPECT_EQ(hostMachine.input->handleEvent(key(SDLK_ESCAPE)), tickEventTaken);  // the host resumes
    ASSERT_TRUE(pump([&] { return !host.paused() && !joiner.paused(); }));
    EXPECT_EQ(hostMachine.input->ticksThisFrame(), 1);
    EXPECT_EQ(displayPixel(160, 160), before) << "and taken away again";
    ASSERT_TRUE(play([&] { return joinerMachine.tick >= reached + 40; }));
}

// Pixels of the test font's glyph `code` in the rows of the pause box's bound line.
int glyphPixelsInBoundLine(SDL_Surface* display, int code) {
    const SDL_Color c = testGlyphColour(code);
    const Uint32 colour = SDL_MapRGB(display->format, c.r, c.g, c.b);
    int count = 0;
    for (int y = 160 + 78; y < 160 + 78 + testGlyphHeight; ++y)
        for (int x = 160; x < 480; ++x)
            count += reinterpret_cast<const uint16_t*>(display->pixels)[y * display->pitch / 2 + x] == colour;
    return count;
}

TEST_F(NetTickInputTest, AJoinersPauseBoxSaysWhenItEndsAndTheHostsDoesNot) {
    Vrek_Sprite font;
    ASSERT_TRUE(loadTestBank(&font, testFontFrames(), display->format));
    hostMachine.context.mediumFont = &font;
    ASSERT_TRUE(play([&] { return joinerMachine.tick >= 20; }));
    joinerMachine.input->handleEvent(key(SDLK_ESCAPE));
    ASSERT_TRUE(pump([&] { return host.paused() && joiner.paused(); }));
    EXPECT_EQ(hostMachine.input->ticksThisFrame(), 0);
    EXPECT_EQ(joiner.pauseSeconds(), static_cast<int>(netJoinerPauseMs / 1000));
    EXPECT_GT(glyphPixelsInBoundLine(display, '3'), 0) << "the box says \"30 s\"";
    host.setPaused(false, "Host");
    ASSERT_TRUE(pump([&] { return !joiner.paused(); }));
    EXPECT_EQ(hostMachine.input->ticksThisFrame(), 1);
    SDL_Delay(KeyGate::autoRepeatPairMs + 10);
    hostMachine.input->handleEvent(key(SDLK_ESCAPE));
    ASSERT_TRUE(pump([&] { return joiner.paused(); }));
    EXPECT_EQ(hostMachine.input->ticksThisFrame(), 0);
    EXPECT_EQ(glyphPixelsInBoundLine(display, '3'), 0) << "the host's pause lasts";
    hostMachine.context.mediumFont = nullptr;
    font.release();
}

TEST_F(NetTickInputTest, AHeldEscapeTogglesThePauseOnceAndItsNextPressResumes) {
    ASSERT_TRUE(play([&] { return joinerMachine.tick >= 20; }));
    joinerMachine.input->handleEvent(key(SDLK_ESCAPE));
    ASSERT_TRUE(pump([&] { return host.paused() && joiner.paused(); }));
    // SDL repeats a held key as more presses without a release: none of them resumes.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(joinerMachine.input->handleEvent(key(SDLK_ESCAPE)), tickEventTaken);
    for (int round = 0; round < 200; ++round) {
        host.service(0);
        joiner.service(1);
    }
    EXPECT_TRUE(host.paused() && joiner.paused());
    SDL_Event release = key(SDLK_ESCAPE);
    release.type = SDL_KEYUP;
    joinerMachine.input->handleEvent(release);
    SDL_Delay(KeyGate::autoRepeatPairMs + 10);
    joinerMachine.input->handleEvent(key(SDLK_ESCAPE));
    ASSERT_TRUE(pump([&] { return !host.paused() && !joiner.paused(); }));
}

TEST_F(NetTickInputTest, AJoinerWhoQuitsLeavesItsSnakeToTheComputer) {
    ASSERT_TRUE(play([&] { return joinerMachine.tick >= 40; }));
    // Q quits only while paused.
    EXPECT_EQ(joinerMachine.input->handleEvent(key(SDLK_q)), tickEventNotMine);
    joinerMachine.input->handleEvent(key(SDLK_ESCAPE));
    ASSERT_TRUE(pump([&] { return joiner.paused(); }));
    ASSERT_EQ(joinerMachine.input->handleEvent(key(SDLK_q)), tickEventEndsMatch);
    joinerMachine.input->matchEnded(joinerMachine.tick, -1);
    joinerMachine.over = true;
    hostMachine.input->handleEvent(key(SDLK_ESCAPE));  // the host resumes the paused match
    ASSERT_TRUE(play([&] { return hostMachine.driver.match().players[1].isComputer; }));
    const int handedOver = hostMachine.tick;
    ASSERT_TRUE(play([&] { return hostMachine.tick >= handedOver + 100; }));
    EXPECT_EQ(hostMachine.input->outcome(), NetMatchOutcome::none);
}

TEST_F(NetTickInputTest, TheHostsQuitEndsTheJoinersMatchWithItsReason) {
    ASSERT_TRUE(play([&] { return joinerMachine.tick >= 40; }));
    hostMachine.input->handleEvent(key(SDLK_ESCAPE));
    ASSERT_TRUE(pump([&] { return host.paused(); }));
    ASSERT_EQ(hostMachine.input->handleEvent(key(SDLK_q)), tickEventEndsMatch);
    hostMachine.input->matchEnded(hostMachine.tick, -1);
    hostMachine.over = true;
    ASSERT_TRUE(play([&] { return joinerMachine.over; }));
    EXPECT_EQ(joinerMachine.input->outcome(), NetMatchOutcome::hostQuit);
    EXPECT_FALSE(host.matchRunning());
}

constexpr int comparedTicks = 600;

// The joiner's side of the two-process test; its exit status says how far it got.
int runJoinerProcess(uint16_t port, int hashPipe) {
    NetClientSession joiner;
    NetMessage::Hello hello;
    hello.name = "Ann";
    hello.snakeFile = "emerald.snk";
    if (!joiner.connect("127.0.0.1", port, hello)) return 2;
    Machine machine;
    machine.recordHashes = true;
    NetMessage::MatchStart start;
    std::mt19937 random(99);
    const uint32_t begin = netNowMs();
    bool started = false;
    while (machine.tick < comparedTicks && netNowMs() - begin < 20000) {
        joiner.service(1);
        if (!started && joiner.takeMatchStart(start)) {
            if (!machine.setUp(joiner, "Ann", matchStateHash)) return 3;
            started = true;
        }
        if (!started) continue;
        TickCommands keys;
        if (random() % 4 == 0) keys.push_back(TickCommand{1, static_cast<int>(random() % 7)});
        machine.frame(keys);
        if (machine.over) return 4;
    }
    if (machine.tick < comparedTicks) return 5;
    const size_t bytes = comparedTicks * sizeof(uint64_t);
    if (write(hashPipe, machine.hashes.data(), bytes) != static_cast<ssize_t>(bytes)) return 6;
    joiner.leave();
    return 0;
}

TEST(NetTickInputProcessTest, AHostAndAJoinerProcessPlayTheSameRealMatch) {
    NetHostSession host;
    ASSERT_TRUE(host.open(0));
    host.setRemoteSlots(0x02);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        _exit(runJoinerProcess(host.port(), fds[1]));
    }
    close(fds[1]);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    const uint32_t begin = netNowMs();
    while (!host.peerInSlot(1) && netNowMs() - begin < 10000) host.service(5);
    ASSERT_NE(host.peerInSlot(1), nullptr);
    ASSERT_TRUE(host.startMatch(threePlayers()));
    Machine machine;
    machine.recordHashes = true;
    ASSERT_TRUE(machine.setUp(host, "Host", matchStateHash));
    std::mt19937 random(7);
    std::vector<uint64_t> theirs(comparedTicks);
    size_t received = 0;
    const size_t wanted = theirs.size() * sizeof(uint64_t);
    // The host plays on until the joiner has its ticks; every round is bounded in time.
    while (received < wanted && netNowMs() - begin < 30000 && !machine.over) {
        host.service(1);
        TickCommands keys;
        if (random() % 4 == 0) keys.push_back(TickCommand{0, static_cast<int>(random() % 7)});
        machine.frame(keys);
        const ssize_t n = read(fds[0], reinterpret_cast<char*>(theirs.data()) + received, wanted - received);
        if (n > 0) received += static_cast<size_t>(n);
    }
    close(fds[0]);
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "joiner status " << status;
    ASSERT_EQ(received, wanted);
    ASSERT_GE(machine.hashes.size(), theirs.size());
    for (size_t t = 0; t < theirs.size(); ++t) ASSERT_EQ(machine.hashes[t], theirs[t]) << "tick " << t;
    EXPECT_EQ(host.mismatchTick(), -1);
    // The hashes tell apart what they must: the match moved on every tick.
    EXPECT_NE(theirs.front(), theirs.back());
}

}  // namespace
