// End-to-end tests of online play: three game processes on this machine, each in a window of
// its own X server, one hosting and two joining over loopback, driven through XTest. Every
// wait is bounded.
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <signal.h>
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

#include "replay/ReplayReader.h"
#include "replay/ReplaySimulator.h"
#include "tests/e2e/GameProcess.h"
#include "tests/e2e/OnlineMachine.h"
#include "tests/e2e/Screens.h"

namespace {

using Machine = OnlineMachine;

// The replays a machine kept, by file name.
std::vector<std::string> keptReplays(const Machine& m) {
    std::vector<std::string> files;
    const std::string folder = m.dir.file("replays");
    DIR* dir = opendir(folder.c_str());
    if (!dir) return files;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".rpl") == 0)
            files.push_back(folder + "/" + name);
    }
    closedir(dir);
    return files;
}

// The one replay the machine kept, played headless with the state hash after every tick.
ReplayRun playKeptReplay(const Machine& m) {
    ReplayRun run;
    const std::vector<std::string> files = keptReplays(m);
    EXPECT_EQ(files.size(), 1u) << m.dir.path();
    ReplayReader reader;
    if (files.size() != 1 || !reader.open(files[0].c_str())) {
        run.problem = files.empty() ? "no replay" : reader.error();
        return run;
    }
    simulateReplay(reader, 1, &run);
    return run;
}

// Two machines' replays of one finished match play to the same end.
void expectSameReplay(const ReplayRun& a, const ReplayRun& b) {
    EXPECT_EQ(a.problem, "");
    EXPECT_EQ(b.problem, "");
    EXPECT_EQ(a.end, replayFinished);
    EXPECT_EQ(b.end, replayFinished);
    EXPECT_EQ(a.ticks, b.ticks);
    EXPECT_EQ(a.winner, b.winner);
    EXPECT_EQ(a.scores, b.scores);
    EXPECT_EQ(a.hash, b.hash);
    ASSERT_EQ(a.handOvers.size(), b.handOvers.size());
    for (size_t k = 0; k < a.handOvers.size(); ++k) {
        EXPECT_EQ(a.handOvers[k].tick, b.handOvers[k].tick);
        EXPECT_EQ(a.handOvers[k].players, b.handOvers[k].players);
    }
}

// Complete ticks in the machine's replay so far (it writes them about every two seconds).
int ticksWritten(const Machine& m) {
    const std::vector<std::string> files = keptReplays(m);
    ReplayReader reader;
    if (files.size() != 1 || !reader.open(files[0].c_str())) return 0;
    TickCommands commands;
    while (reader.nextTick(&commands) == replayTickRead) {
    }
    return reader.ticksRead();
}

class OnlineTest : public ::testing::Test {
protected:
    // The host with rows: Hana on key set 1, two remote rows, a computer player; then the two
    // joiners, who take the remote rows. The host's options hold for everyone.
    void startAll(int32_t pointsToWin = 6) {
        port = std::to_string(freePort());
        host.start({{"Hana", 0}, {"remote", remoteDevice}, {"remote", remoteDevice}, {"Cpu", 2}},
                   {"--host=" + port}, pointsToWin);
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
    for (Machine* m : {&host, &joe, &kim})
        ASSERT_TRUE(waitForPauseMenu(m->game))
            << (m == &host ? "host" : m == &joe ? "Joe" : "Kim") << " shows no pause\nhost:\n"
            << host.game.errors() << "Joe:\n" << joe.game.errors() << "Kim:\n" << kim.game.errors();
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
    // A machine a little behind may show its last two ticks in one frame: the arena the last
    // tick left is compared, not the last frames shown.
    const std::vector<uint8_t> hostEnd = host.lastArena();
    ASSERT_FALSE(hostEnd.empty()) << host.game.errors();
    EXPECT_TRUE(joe.lastArena() == hostEnd) << "Joe's last arena differs from the host's";
    EXPECT_TRUE(kim.lastArena() == hostEnd) << "Kim's last arena differs from the host's";

    const std::string log = host.game.errors();
    EXPECT_EQ(log.find("differ"), std::string::npos) << log;
    EXPECT_NE(log.find("sends datagrams without joining; dropping them"), std::string::npos) << log;
    EXPECT_NE(log.find("hash reports agreed"), std::string::npos) << log;
    EXPECT_NE(log.find("NET : Joe steered with "), std::string::npos) << log;
    EXPECT_EQ(log.find("NET : Joe steered with 0 commands"), std::string::npos) << log;
    EXPECT_EQ(log.find("NET : Kim steered with 0 commands"), std::string::npos) << log;

    // Every machine kept its own replay of the match, and the three play to the same end.
    const ReplayRun hostReplay = playKeptReplay(host);
    EXPECT_GE(hostReplay.winner, 0);
    EXPECT_TRUE(hostReplay.handOvers.empty());
    expectSameReplay(playKeptReplay(joe), hostReplay);
    expectSameReplay(playKeptReplay(kim), hostReplay);
}

TEST_F(OnlineTest, AKilledJoinersHandOverToTheComputerIsInTheOtherMachinesReplays) {
    // Nine points: a ram is worth three, and a match won before the kill hands nobody over.
    ASSERT_NO_FATAL_FAILURE(startAll(9));
    joe.game.pressKey("Down");
    kim.game.pressKey("Up");
    // Joe is killed once his replay holds some of the match.
    for (int waited = 0; waited < 15000 && ticksWritten(joe) == 0; waited += 100) sleepMs(100);
    ASSERT_GT(ticksWritten(joe), 0) << joe.game.errors();
    joe.game.killNow();
    ASSERT_EQ(host.game.errors().find("NET : the match ended after"), std::string::npos)
        << "the match was over before Joe was killed:\n" << host.game.errors();
    ASSERT_TRUE(waitForText(host.game, ") left", 15000)) << host.game.errors();
    for (Machine* m : {&host, &kim})
        ASSERT_TRUE(waitForMatchScreen(m->game, false, 90000)) << m->game.errors();

    // The host's and Kim's replays hand Joe (player 2) to the computer at the same tick and end
    // alike; Joe's own replay, cut by the kill, agrees with them tick by tick as far as it goes.
    const ReplayRun hostReplay = playKeptReplay(host);
    expectSameReplay(playKeptReplay(kim), hostReplay);
    ASSERT_EQ(hostReplay.handOvers.size(), 1u)
        << "the host played " << hostReplay.ticks << " ticks:\n" << host.game.errors();
    EXPECT_EQ(hostReplay.handOvers[0].players, 0x2u);
    EXPECT_GT(hostReplay.handOvers[0].tick, 0);
    const ReplayRun joeReplay = playKeptReplay(joe);
    EXPECT_EQ(joeReplay.end, replayCut);
    EXPECT_GT(joeReplay.ticks, 0);
    EXPECT_LE(joeReplay.ticks, hostReplay.handOvers[0].tick);
    ASSERT_LE(joeReplay.checks.size(), hostReplay.checks.size());
    for (size_t t = 0; t < joeReplay.checks.size(); ++t)
        ASSERT_EQ(joeReplay.checks[t].hash, hostReplay.checks[t].hash) << "tick " << t;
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
    dismissNoticeAndQuit(kim.game);
}

TEST_F(OnlineTest, AJoinerStoppedAndResumedSaysItStoppedNotThatTheHostIsGone) {
    ASSERT_NO_FATAL_FAILURE(startAll());
    joe.game.pressKey("Down");
    sleepMs(800);
    // Joe's process stops: the host hears nothing from him and lets him go.
    ASSERT_EQ(kill(joe.game.processId(), SIGSTOP), 0);
    const bool left = waitForText(host.game, ") left", 15000);
    sleepMs(500);
    ASSERT_EQ(kill(joe.game.processId(), SIGCONT), 0);
    ASSERT_TRUE(left) << host.game.errors();
    ASSERT_TRUE(waitForText(joe.game, "NET : this machine stopped for ", 10000)) << joe.game.errors();
    EXPECT_EQ(joe.game.errors().find("the host does not answer"), std::string::npos) << joe.game.errors();
    dismissNoticeAndQuit(joe.game);
}

}  // namespace
