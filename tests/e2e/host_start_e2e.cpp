// End-to-end tests of a hosting game's start: nobody is answered before loading is over, a
// failing audio device ends it with its own status even under a flood at the port, and a port
// that is taken is shown in a notice before the game goes on as a local one.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "net/NetClientSession.h"
#include "tests/e2e/GameProcess.h"
#include "tests/e2e/OnlineMachine.h"
#include "tests/e2e/Screens.h"
#include "tests/e2e/XvfbServer.h"

namespace {

// What libX11 keeps at exit is not the game's leak; a sanitized build's errors still show.
const std::string noLeakReport = "ASAN_OPTIONS=detect_leaks=0";

// A UDP socket bound to port on every address, as a hosting game binds it.
int bindPort(int port) {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(s);
        return -1;
    }
    return s;
}

// Services the joining session for up to ms milliseconds, or until the host answered (the
// session is no longer connecting).
NetClientState serviceFor(NetClientSession& session, int ms) {
    for (int waited = 0; waited < ms && session.state() == NetClientState::connecting; waited += 20)
        session.service(20);
    return session.state();
}

NetMessage::Hello probeHello() {
    NetMessage::Hello hello;
    hello.name = "Probe";
    hello.snakeFile = "snake.snk";
    return hello;
}

// The game's audio device writes into a named pipe: opening it blocks until a reader comes, so
// the game stays in its first loading step, with its window up and its port open, as long as
// the test wants.
TEST(HostStart, NobodyIsAnsweredBeforeLoadingIsOver) {
    XvfbServer x;
    ASSERT_TRUE(x.start(24));
    GameDirectory dir;
    const std::string fifo = dir.file("audio.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string port = std::to_string(freePort());
    GameProcess game;
    ASSERT_TRUE(game.start(dir.path(), x.display(), {"--host=" + port},
                           {"SDL_DISKAUDIOFILE=" + fifo, noLeakReport}));
    ASSERT_TRUE(game.waitForOutput("NET : hosting online play on UDP port " + port + "\n"))
        << game.errors();
    ASSERT_TRUE(game.waitForOutput("VID : Screen set")) << game.errors();

    NetClientSession probe;
    ASSERT_TRUE(probe.connect("127.0.0.1", static_cast<uint16_t>(std::atoi(port.c_str())), probeHello()));
    // A service thread started before loading would shake hands and answer the hello (here a
    // refusal: no row is open) within a few milliseconds.
    EXPECT_EQ(serviceFor(probe, 1500), NetClientState::connecting)
        << "the host answered while it was loading";

    // The audio device opens, loading goes on, and the host answers.
    std::atomic<bool> draining{true};
    std::thread drain([&] {
        const int in = open(fifo.c_str(), O_RDONLY);
        char buffer[4096];
        while (draining && in >= 0 && read(in, buffer, sizeof buffer) > 0) {
        }
        if (in >= 0) close(in);
    });
    EXPECT_NE(serviceFor(probe, 10000), NetClientState::connecting) << game.errors();
    probe.leave();
    ASSERT_TRUE(waitForMainMenu(game)) << game.errors();
    game.closeWindow();
    EXPECT_EQ(game.waitForExit(), 0) << game.errors();
    draining = false;
    drain.join();
}

// An audio device that cannot open ends the game with status 2 while datagrams keep coming to
// its port; a network thread still reading at the exit is what the sanitized build would show.
TEST(HostStart, AFailingAudioDeviceEndsAHostUnderAFloodWithItsStatus) {
    XvfbServer x;
    ASSERT_TRUE(x.start(24));
    GameDirectory dir;
    const int port = freePort();
    std::atomic<bool> flooding{true};
    std::thread flood([&] {
        const int s = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<uint16_t>(port));
        const char junk[48] = {1, 2, 3};
        while (flooding) {
            sendto(s, junk, sizeof junk, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        close(s);
    });
    GameProcess game;
    ASSERT_TRUE(game.start(dir.path(), x.display(), {"--host=" + std::to_string(port)},
                           {"SDL_DISKAUDIOFILE=" + dir.file("no-such-folder/audio.raw"), noLeakReport}));
    const int status = game.waitForExit();
    flooding = false;
    flood.join();
    EXPECT_EQ(status, 2) << game.errors();
    EXPECT_NE(game.errors().find("MIX : Couldn't open audio"), std::string::npos) << game.errors();
    EXPECT_EQ(game.errors().find("Sanitizer"), std::string::npos) << game.errors();
}

TEST(HostStart, ATakenPortIsShownAndTheGamePlaysLocally) {
    const int port = freePort();
    const int taken = bindPort(port);
    ASSERT_GE(taken, 0);
    OnlineMachine host;
    ASSERT_NO_FATAL_FAILURE(host.start({{"Hana", 0}, {"remote", remoteDevice}},
                                       {"--host=" + std::to_string(port)}));
    ASSERT_TRUE(waitForText(host.game, "NET : cannot open UDP port " + std::to_string(port) +
                                           " for hosting\n",
                            10000))
        << host.game.errors();
    // The notice, with its detail line: the game goes on without hosting.
    ASSERT_TRUE(waitForDialog(host.game)) << host.game.errors();
    EXPECT_TRUE(noticeHasDetailLine(host.game.screenshot())) << "no detail line under the notice";
    // Then the main menu, and a game that does not host.
    sleepMs(300);
    host.game.pressKey("space");
    ASSERT_TRUE(waitForMainMenu(host.game)) << host.game.errors();
    EXPECT_EQ(host.game.output().find("NET : hosting online play"), std::string::npos);
    host.game.click(mainMenu::quit.x, mainMenu::quit.y);
    EXPECT_EQ(host.game.waitForExit(), 0) << host.game.errors();
    close(taken);
}

}  // namespace
