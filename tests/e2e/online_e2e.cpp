// End-to-end tests of online play: three game processes on this machine, each in a window of
// its own X server, one hosting and two joining over loopback, driven through XTest. Every
// wait is bounded.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/OnlineMachine.h"
#include "tests/e2e/Screens.h"

namespace {

using Machine = OnlineMachine;

class OnlineTest : public ::testing::Test {
protected:
    // The host with rows: Hana on key set 1, two remote rows, a computer player; then the two
    // joiners, who take the remote rows.
    void startAll() {
        port = std::to_string(freePort());
        host.start({{"Hana", 0}, {"remote", remoteDevice}, {"remote", remoteDevice}, {"Cpu", 2}},
                   {"--host=" + port});
        ASSERT_TRUE(waitForMainMenu(host.game)) << host.game.errors();
        host.game.click(mainMenu::game.x, mainMenu::game.y);
        ASSERT_TRUE(waitForSetupScreen(host.game));
        ASSERT_TRUE(waitForText(host.game, "NET : rows open to joiners: 2 3\n", 5000))
            << host.game.errors();
        joe.start({{"Joe", 0}}, {"--join=127.0.0.1:" + port});
        ASSERT_TRUE(waitForText(host.game, "NET : Joe (127.0.0.1:", 10000) &&
                    waitForText(host.game, "joined in row 2", 100))
            << host.game.errors() << joe.game.errors() << joe.game.output();
        kim.start({{"Kim", 0}}, {"--join=127.0.0.1:" + port});
        ASSERT_TRUE(waitForText(host.game, "joined in row 3", 10000)) << host.game.errors();
        // The host's rows show who joined before the match starts.
        sleepMs(600);
        host.game.click(setupScreen::play.x, setupScreen::play.y);
        for (Machine* m : {&host, &joe, &kim})
            ASSERT_TRUE(waitForMatchScreen(m->game, true, 10000)) << m->game.errors() << host.game.errors();
    }

    std::string port;
    Machine host, joe, kim;
};

TEST_F(OnlineTest, ThreeMachinesPlayOneMatchToTheSameEnd) {
    ASSERT_NO_FATAL_FAILURE(startAll());
    // Everybody steers and fires on their own keyboard.
    host.game.pressKey("Up");
    joe.game.pressKey("Down");
    kim.game.pressKey("Left");
    sleepMs(500);
    joe.game.pressKey("Return");
    kim.game.pressKey("Return");
    joe.game.pressKey("Right");

    // A pause from a joiner holds every machine with the pauser's name, and any machine resumes.
    kim.game.pressKey("Escape");
    for (Machine* m : {&host, &joe, &kim}) ASSERT_TRUE(waitForPauseMenu(m->game));
    const Screenshot paused = host.game.screenshot();
    sleepMs(500);
    const Screenshot still = host.game.screenshot();
    int moved = 0;
    for (int y = 32; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            moved += paused.at(x, y).r != still.at(x, y).r || paused.at(x, y).g != still.at(x, y).g;
    EXPECT_EQ(moved, 0) << "the match goes on in the pause";
    joe.game.pressKey("Escape");
    ASSERT_TRUE(waitForMatchScreen(host.game, true, 5000));

    // 100,000 random datagrams at the host's port during the match change nothing.
    const int flooder = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(std::stoi(port)));
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::mt19937 random(16);
    for (int k = 0; k < 100000; ++k) {
        uint8_t datagram[200];
        const size_t size = 1 + random() % sizeof datagram;
        for (size_t b = 0; b < size; ++b) datagram[b] = static_cast<uint8_t>(random());
        sendto(flooder, datagram, size, 0, reinterpret_cast<sockaddr*>(&target), sizeof target);
        if (k % 1000 == 999) sleepMs(2);
    }
    close(flooder);
    joe.game.pressKey("Up");
    kim.game.pressKey("Return");

    // The computer players eat their way to six points; every machine reaches the winner screen.
    for (Machine* m : {&host, &joe, &kim})
        ASSERT_TRUE(waitForMatchScreen(m->game, false, 90000)) << m->game.errors();
    sleepMs(300);
    const std::vector<uint8_t> hostEnd = host.frameBeforeLast();
    ASSERT_FALSE(hostEnd.empty()) << host.game.errors();
    EXPECT_TRUE(joe.frameBeforeLast() == hostEnd) << "Joe's last arena differs from the host's";
    EXPECT_TRUE(kim.frameBeforeLast() == hostEnd) << "Kim's last arena differs from the host's";

    const std::string log = host.game.errors();
    EXPECT_EQ(log.find("differ"), std::string::npos) << log;
    EXPECT_NE(log.find("sends datagrams without joining; dropping them"), std::string::npos) << log;
    EXPECT_NE(log.find("hash reports agreed"), std::string::npos) << log;
    EXPECT_NE(log.find("NET : Joe steered with "), std::string::npos) << log;
    EXPECT_EQ(log.find("NET : Joe steered with 0 commands"), std::string::npos) << log;
    EXPECT_EQ(log.find("NET : Kim steered with 0 commands"), std::string::npos) << log;
}

TEST_F(OnlineTest, AKilledJoinerIsSteeredOnAndAKilledHostIsReported) {
    ASSERT_NO_FATAL_FAILURE(startAll());
    joe.game.pressKey("Down");
    sleepMs(800);
    joe.game.killNow();
    ASSERT_TRUE(waitForText(host.game, "NET : Joe (127.0.0.1:", 1000));
    ASSERT_TRUE(waitForText(host.game, ") left", 15000)) << host.game.errors();
    // The match goes on for the others: the arena keeps changing.
    const Screenshot before = kim.game.screenshot();
    sleepMs(700);
    const Screenshot after = kim.game.screenshot();
    int changed = 0;
    for (int y = 32; y < 480; ++y)
        for (int x = 0; x < 640; ++x) changed += before.at(x, y).g != after.at(x, y).g;
    EXPECT_GT(changed, 0) << "the match stopped without Joe";

    host.game.killNow();
    ASSERT_TRUE(waitForText(kim.game, "NET : the host does not answer any more", 20000))
        << kim.game.errors();
    // The message stays until a key; then the main menu.
    sleepMs(300);
    kim.game.pressKey("space");
    ASSERT_TRUE(waitForMainMenu(kim.game)) << kim.game.errors();
    kim.game.click(mainMenu::quit.x, mainMenu::quit.y);
    EXPECT_EQ(kim.game.waitForExit(), 0) << kim.game.errors();
}

}  // namespace
