// End-to-end test of the files a host sends: a theme and snakes whose names are not plain (all
// sent under one name) reach the joiner as distinct files, and both machines draw the same arena.
#include <dirent.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/OnlineMachine.h"
#include "tests/e2e/Screens.h"

namespace {

// Renames every theme and snake bank in the machine's directory to a name with a space.
int giveBanksNamesWithSpaces(const OnlineMachine& m) {
    std::vector<std::string> banks;
    DIR* dir = opendir(m.dir.path().c_str());
    if (!dir) return 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > 4 && (name.compare(name.size() - 4, 4, ".thm") == 0 ||
                                name.compare(name.size() - 4, 4, ".snk") == 0))
            banks.push_back(name);
    }
    closedir(dir);
    int renamed = 0;
    for (const std::string& name : banks)
        renamed += std::rename(m.dir.file(name).c_str(), m.dir.file("my " + name).c_str()) == 0;
    return renamed;
}

TEST(ReceivedFiles, BanksWithNamesThatAreNotPlainDrawTheSameArenaOnTheJoiner) {
    const std::string port = std::to_string(freePort());
    OnlineMachine host;
    ASSERT_GT(giveBanksNamesWithSpaces(host), 2);
    // One point wins: the computer player ends the match soon.
    ASSERT_NO_FATAL_FAILURE(host.start({{"Hana", 0}, {"remote", remoteDevice}, {"Cpu", 2}},
                                       {"--host=" + port}, 1));
    ASSERT_TRUE(waitForMainMenu(host.game)) << host.game.errors();
    host.game.click(mainMenu::game.x, mainMenu::game.y);
    ASSERT_TRUE(waitForSetupScreen(host.game));
    ASSERT_TRUE(waitForText(host.game, "NET : rows open to joiners: 2\n", 5000)) << host.game.errors();
    OnlineMachine joe;
    ASSERT_NO_FATAL_FAILURE(joe.start({{"Joe", 0}}, {"--join=127.0.0.1:" + port}));
    ASSERT_TRUE(waitForText(host.game, "joined in row 2", 10000)) << host.game.errors();
    sleepMs(600);
    host.game.click(setupScreen::play.x, setupScreen::play.y);
    for (OnlineMachine* m : {&host, &joe})
        ASSERT_TRUE(waitForMatchScreen(m->game, true, 10000)) << m->game.errors();
    for (OnlineMachine* m : {&host, &joe})
        ASSERT_TRUE(waitForMatchScreen(m->game, false, 90000)) << m->game.errors();
    sleepMs(300);
    const std::vector<uint8_t> hostEnd = host.lastArena();
    ASSERT_FALSE(hostEnd.empty()) << host.game.errors();
    EXPECT_TRUE(joe.lastArena() == hostEnd) << "the joiner drew another arena\n" << joe.game.errors();
    EXPECT_EQ(joe.game.errors().find("not usable"), std::string::npos) << joe.game.errors();
    EXPECT_EQ(joe.game.errors().find("is damaged"), std::string::npos) << joe.game.errors();
}

}  // namespace
