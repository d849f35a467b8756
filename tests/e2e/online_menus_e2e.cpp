// End-to-end test of online play through the menus alone: a host hosts from its Online screen in
// one network namespace, a joiner finds it in the Online screen's list of games on the local
// network (a broadcast over the namespaces' shared hub) and joins from there, they play a match,
// and the joiner is back on its Online screen, from where it joins again. A game of another
// version on the network is listed greyed out. No command-line option
// but -n. Needs root and the tools of scripts/netns_links.sh; skipped with the reason without.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "net/NetMessage.h"
#include "tests/e2e/NetLinks.h"
#include "tests/e2e/OnlineMachine.h"
#include "tests/e2e/Screens.h"
#include "tests/support/ScopedTempDir.h"

namespace {

// How often text is in the game's standard error so far.
int countOf(GameProcess& game, const std::string& text) {
    const std::string log = game.errors();
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
}

bool waitForCount(GameProcess& game, const std::string& text, int count, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        if (countOf(game, text) >= count) return true;
        sleepMs(50);
    }
    return false;
}

// Types "a.b.c.d:port": digits by name, the dot and the colon by their keys.
void typeAddress(GameProcess& game, const std::string& address) {
    for (char c : address) {
        if (c == '.') {
            game.pressKey("period");
        } else if (c == ':') {
            game.keyDown("Shift_L");
            game.pressKey("semicolon");
            game.keyUp("Shift_L");
        } else {
            game.typeText(std::string(1, c));
        }
    }
}

void openOnlineScreen(OnlineMachine& m, int times) {
    ASSERT_TRUE(waitForMainMenu(m.game)) << m.game.errors();
    m.game.click(mainMenu::online.x, mainMenu::online.y);
    ASSERT_TRUE(waitForCount(m.game, "Online Screen OK", times, 5000)) << m.game.errors();
    ASSERT_TRUE(waitForOnlineScreen(m.game)) << m.game.errors();
}

TEST(OnlineMenusTest, HostAndJoinFromTheOnlineScreensAndComeBackThereAfterTheMatch) {
    const std::string missing = missingNetLinksPrerequisite();
    if (!missing.empty()) GTEST_SKIP() << missing;
    NetLinks links("om" + std::to_string(getpid()));
    ASSERT_TRUE(links.up(2, 0, 0, 0));
    OnlineMachine host, joe;
    host.netns = links.netns(0);
    joe.netns = links.netns(1);
    const auto logs = [&] { return "host:\n" + host.game.errors() + "Joe:\n" + joe.game.errors(); };

    // Three points to win: the computer player ends the match soon.
    ASSERT_NO_FATAL_FAILURE(host.start({{"Hana", 0}, {"remote", remoteDevice}, {"Cpu", 2}}, {}, 3));
    ASSERT_NO_FATAL_FAILURE(openOnlineScreen(host, 1));
    host.game.click(onlineScreen::host.x, onlineScreen::host.y);
    ASSERT_TRUE(waitForSetupScreen(host.game)) << logs();
    ASSERT_TRUE(waitForText(host.game, "NET : rows open to joiners: 2\n", 5000)) << logs();
    EXPECT_NE(host.game.output().find("NET : hosting online play on UDP port 26420"),
              std::string::npos);

    // Beside the host, a game of the next protocol version answers on the same machine.
    GameDirectory peerDir({}, false);
    GameProcess newer;
    newer.setProgram("/usr/sbin/ip");
    ASSERT_TRUE(newer.start(peerDir.path(), "",
                            {"netns", "exec", host.netns, TAVRIN_OTHER_VERSION_PEER, "lan", "60"}));

    ASSERT_NO_FATAL_FAILURE(joe.start({{"Joe", 0}}, {}, 3));
    ASSERT_NO_FATAL_FAILURE(openOnlineScreen(joe, 1));
    // Both answer the broadcast query: the list shows them with their addresses, in the order
    // they first answered.
    ASSERT_TRUE(waitForCount(joe.game, "NET : found ", 2, 5000)) << logs();
    const std::string found = joe.game.errors();
    const size_t oursAt = found.find(" at 192.0.2.1:26420, protocol version " +
                                     std::to_string(netProtocolVersion) + "\n");
    const size_t theirsAt = found.find("NET : found newer at 192.0.2.1:26430, protocol version " +
                                       std::to_string(netProtocolVersion + 1) + "\n");
    ASSERT_NE(oursAt, std::string::npos) << logs();
    ASSERT_NE(theirsAt, std::string::npos) << logs();
    const int ourRow = oursAt < theirsAt ? 0 : 1;
    // The other version's row is greyed out: its face, right of any text, is far less blue than
    // the row of a game this one can join.
    sleepMs(1200);
    const Screenshot list = joe.game.screenshot();
    const Rgb joinable = list.at(600, onlineScreen::game(ourRow).y);
    const Rgb greyed = list.at(600, onlineScreen::game(1 - ourRow).y);
    const auto blueness = [](const Rgb& c) { return int(c.b) - (int(c.r) + int(c.g)) / 2; };
    EXPECT_LT(2 * blueness(greyed), blueness(joinable))
        << "the other version's row is not greyed out: " << int(greyed.r) << "," << int(greyed.g)
        << "," << int(greyed.b) << " beside " << int(joinable.r) << "," << int(joinable.g) << ","
        << int(joinable.b);
    joe.game.click(onlineScreen::game(ourRow).x, onlineScreen::game(ourRow).y);
    sleepMs(300);
    joe.game.click(onlineScreen::join.x, onlineScreen::join.y);
    ASSERT_TRUE(waitForText(host.game, "NET : Joe (192.0.2.2:", 10000) &&
                waitForText(host.game, "joined in row 2", 100))
        << logs();

    host.game.click(setupScreen::play.x, setupScreen::play.y);
    for (OnlineMachine* m : {&host, &joe})
        ASSERT_TRUE(waitForMatchScreen(m->game, true, 20000)) << logs();
    joe.game.pressKey("Up");
    for (OnlineMachine* m : {&host, &joe})
        ASSERT_TRUE(waitForMatchScreen(m->game, false, 90000)) << logs();
    EXPECT_TRUE(waitForText(host.game, "NET : the match ended after", 5000)) << logs();

    // The joiner's winner screen ends with Return once it listens, and the Online screen comes
    // back.
    waitUntilTheResultsListen();
    joe.game.pressKey("Return");
    ASSERT_TRUE(waitForCount(joe.game, "Online Screen OK", 2, 10000)) << logs();
    EXPECT_TRUE(waitForOnlineScreen(joe.game)) << logs();
    ASSERT_TRUE(waitForText(host.game, ") left", 10000)) << logs();

    // The address joined is remembered, and a join from there is admitted again once the host
    // is back on its setup screen.
    std::vector<uint8_t> remembered;
    ASSERT_TRUE(readBinaryFile(joe.dir.file("online.ctl"), &remembered));
    EXPECT_NE(std::string(remembered.begin(), remembered.end()).find("192.0.2.1:26420"),
              std::string::npos);
    host.game.pressKey("Return");
    ASSERT_TRUE(waitForSetupScreen(host.game)) << logs();
    joe.game.click(onlineScreen::join.x, onlineScreen::join.y);
    ASSERT_TRUE(waitForCount(host.game, "joined in row 2", 2, 10000)) << logs();
}

// A join typed into the Online screen's address field, to a port of this machine where nothing
// answers, is reported within five seconds, and the Online screen comes back after the notice.
TEST(OnlineMenusTest, AJoinWhereNothingAnswersIsReportedWithinFiveSeconds) {
    // A UDP socket of the test that takes every datagram and answers none.
    const int silent = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t size = sizeof address;
    getsockname(silent, reinterpret_cast<sockaddr*>(&address), &size);
    const std::string target = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    OnlineMachine joe;
    ASSERT_NO_FATAL_FAILURE(joe.start({{"Joe", 0}}, {}));
    ASSERT_NO_FATAL_FAILURE(openOnlineScreen(joe, 1));
    joe.game.click(onlineScreen::address.x, onlineScreen::address.y);
    typeAddress(joe.game, target);
    const double joined = monotonicMs();
    joe.game.pressKey("Return");
    ASSERT_TRUE(waitForText(joe.game, "NET : nothing came from the host", 10000))
        << joe.game.errors();
    const double reported = monotonicMs() - joined;
    EXPECT_GE(reported, 4500);
    EXPECT_LT(reported, 7000);
    // The notice names the address; a key goes back to the Online screen, and nothing is
    // remembered of a join that never got in.
    sleepMs(500);
    joe.game.pressKey("space");
    ASSERT_TRUE(waitForCount(joe.game, "Online Screen OK", 2, 5000)) << joe.game.errors();
    std::vector<uint8_t> remembered;
    EXPECT_FALSE(readBinaryFile(joe.dir.file("online.ctl"), &remembered));
    close(silent);
    joe.game.closeWindow();
    EXPECT_EQ(joe.game.waitForExit(), 0) << joe.game.errors();
}

}  // namespace
