// Launcher tests: the unpacked package's launcher started from elsewhere with a fresh HOME, in a
// real window: the menus drawn from the linked data, the player's settings and levels written to
// the per-user directory, the shipped files untouched, dangling links dropped after an upgrade,
// and a player's own file of a shipped name winning.
#include <sys/stat.h>
#include <csignal>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/Screens.h"
#include "tests/e2e/XvfbServer.h"
#include "tests/package/PackageTree.h"
#include "tools/SpriteBankWriter.h"

namespace {

bool isLink(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool isPlainFile(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool lexists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// Waits until a file the game writes is there; the game writes after the click was handled.
bool waitForFile(const std::string& path) {
    for (int i = 0; i < 250; i++) {
        if (isPlainFile(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Bright caption pixels inside the first button of the main menu: the big font was loaded.
int captionPixels(const Screenshot& shot) {
    int bright = 0;
    for (int x = 130; x < 520; x++)
        for (int y = 45; y < 80; y++) {
            Rgb c = shot.at(x, y);
            if (c.r > 200 && c.g > 200) bright++;
        }
    return bright;
}

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A private copy of the unpacked package, so a test may change it.
        root = tree.path() + "/root";
        ASSERT_TRUE(copyTree(TAVRIN_PACKAGE_ROOT, root));
        shipped = root + "/usr/share/games/tavrin";
        ASSERT_TRUE(x.start(24));
    }

    // The per-user directory when XDG_DATA_HOME is empty.
    std::string userDir() const { return home.path() + "/.local/share/tavrin"; }

    // Starts the launcher from a working directory of its own and waits for the main menu.
    void start(GameProcess& game, const std::string& xdgDataHome = "") {
        game.setProgram(launcher.empty() ? root + "/usr/games/tavrin" : launcher);
        ASSERT_TRUE(game.start(elsewhere.path(), x.display(), {"-n"},
                               {"HOME=" + home.path(), "XDG_DATA_HOME=" + xdgDataHome}));
        ASSERT_TRUE(game.waitForWindow()) << game.errors();
        ASSERT_TRUE(waitForMainMenu(game)) << game.errors();
    }

    void quit(GameProcess& game) {
        game.click(mainMenu::quit.x, mainMenu::quit.y);
        EXPECT_EQ(game.waitForExit(), 0) << game.errors();
    }

    GameDirectory tree{{}, false};
    GameDirectory home{{}, false};
    GameDirectory elsewhere{{}, false};
    XvfbServer x;
    std::string root;
    std::string shipped;
    std::string launcher;  // what the test starts; empty: the launcher of the package
};

TEST_F(LauncherTest, SettingsAndLevelsLandInTheUserDirectoryAndShippedFilesStayAsTheyWere) {
    const auto before = folderContents(shipped);
    ASSERT_GT(before.size(), 30u);
    GameProcess game;
    start(game);
    game.moveTo(5, 5);
    EXPECT_GT(captionPixels(game.screenshot()), 100);
    // Every bank of the menus came through its link.
    EXPECT_EQ(game.errors().find("SPR : "), std::string::npos) << game.errors();

    game.click(mainMenu::options.x, mainMenu::options.y);
    ASSERT_TRUE(waitForOptionsScreen(game));
    Point speed = optionsScreen::increase(60);
    game.click(speed.x, speed.y);
    game.click(optionsScreen::save.x, optionsScreen::save.y);
    ASSERT_TRUE(waitForMainMenu(game));
    ASSERT_TRUE(waitForFile(userDir() + "/options.ctl"));
    // The game speed, one step up from 12, is the file's first little-endian word.
    EXPECT_EQ(readFileBytes(userDir() + "/options.ctl").substr(0, 4), std::string("\x0d\0\0\0", 4));

    game.click(mainMenu::editor.x, mainMenu::editor.y);
    ASSERT_TRUE(waitForEditor(game));
    game.click(toolbar::save.x, toolbar::save.y);
    ASSERT_TRUE(waitForDialog(game));
    game.click(dialog::saveEntry.x, dialog::saveEntry.y);
    game.pressKey("End");
    for (int i = 0; i < 16; i++) game.pressKey("BackSpace");
    // Saved under a shipped level's name: the player's own file takes the link's place.
    ASSERT_TRUE(isLink(userDir() + "/maze.arn"));
    game.typeText("maze");
    game.click(dialog::ok.x, dialog::ok.y);
    ASSERT_TRUE(waitForFile(userDir() + "/maze.arn"));
    EXPECT_NE(readFileBytes(userDir() + "/maze.arn"), readFileBytes(shipped + "/maze.arn"));
    game.click(toolbar::exit.x, toolbar::exit.y);
    ASSERT_TRUE(waitForMainMenu(game));
    quit(game);

    // The shipped folder holds the same files with the same bytes, and nothing was added.
    EXPECT_EQ(folderContents(shipped), before);
    EXPECT_EQ(folderEntries(shipped).size(), before.size());
    // The working directory the launcher was started from got only the test's own logs.
    EXPECT_EQ(folderEntries(elsewhere.path()),
              (std::vector<std::string>{"stderr.log", "stdout.log"}));
    EXPECT_TRUE(isLink(userDir() + "/emerald.snk"));
    EXPECT_TRUE(isLink(userDir() + "/lang.txt"));
}

TEST_F(LauncherTest, LinksLeftDanglingByAnUpgradeAreDroppedAndNewFilesLinked) {
    {
        // Started through a link of its own elsewhere, the launcher still finds its tree.
        launcher = tree.path() + "/tavrin";
        ASSERT_EQ(symlink((root + "/usr/games/tavrin").c_str(), launcher.c_str()), 0);
        GameProcess game;
        start(game);
        quit(game);
    }
    ASSERT_TRUE(isLink(userDir() + "/zigzag.arn"));
    // The upgrade drops one level and brings another; a link of the player's own to something
    // gone is not the launcher's to remove.
    ASSERT_EQ(unlink((shipped + "/zigzag.arn").c_str()), 0);
    ASSERT_TRUE(copyTree(shipped + "/maze.arn", shipped + "/spiral.arn"));
    ASSERT_EQ(symlink("/nonexistent/mine.arn", (userDir() + "/away.arn").c_str()), 0);
    // Links an older install under another prefix left: one of a name this package still ships
    // (linked again to this one), one of a name it no longer ships.
    ASSERT_EQ(unlink((userDir() + "/maze.arn").c_str()), 0);
    ASSERT_EQ(symlink("/opt/old-prefix/share/games/tavrin/maze.arn",
                      (userDir() + "/maze.arn").c_str()),
              0);
    ASSERT_EQ(symlink("/opt/old-prefix/share/games/tavrin/gone.arn",
                      (userDir() + "/gone.arn").c_str()),
              0);
    {
        // A relative XDG_DATA_HOME is no base directory; the default stands.
        GameProcess game;
        start(game, "relative/data");
        quit(game);
    }
    EXPECT_FALSE(lexists(userDir() + "/zigzag.arn"));
    EXPECT_FALSE(lexists(userDir() + "/gone.arn"));
    ASSERT_TRUE(isLink(userDir() + "/maze.arn"));
    char target[4096] = {};
    ASSERT_GT(readlink((userDir() + "/maze.arn").c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), shipped + "/maze.arn");
    EXPECT_TRUE(isLink(userDir() + "/spiral.arn"));
    EXPECT_TRUE(isLink(userDir() + "/away.arn"));
    EXPECT_EQ(folderEntries(elsewhere.path()),
              (std::vector<std::string>{"stderr.log", "stdout.log"}));
}

// A snake bank of 20 frames in one colour no shipped snake has.
constexpr uint32_t ownColour = 0x13F4A7;
void writeOwnSnake(const std::string& path) {
    BankFrame frame;
    frame.width = 8;
    frame.height = 8;
    frame.pixels.assign(64, ownColour);
    ASSERT_TRUE(writeSpriteBank(path, std::vector<BankFrame>(20, frame)));
}

int ownColourPixels(const Screenshot& shot, int depth) {
    int count = 0;
    for (int y = 150; y < 400; y++)
        for (int x = 0; x < 640; x++)
            count += sameAtDepth(shot.at(x, y), {0x13, 0xF4, 0xA7}, depth);
    return count;
}

TEST_F(LauncherTest, PlayersOwnSnakeOfAShippedNameIsTheOneLoaded) {
    // XDG_DATA_HOME moves the per-user directory.
    const std::string user = home.path() + "/xdg/tavrin";
    ASSERT_EQ(runCommand({"mkdir", "-p", user}, {}), 0);
    writeOwnSnake(user + "/emerald.snk");
    const std::string own = readFileBytes(user + "/emerald.snk");

    GameProcess game;
    start(game, home.path() + "/xdg");
    game.click(mainMenu::game.x, mainMenu::game.y);
    ASSERT_TRUE(waitForSetupScreen(game));
    // Step the first slot's snake through every bank until the player's own shows.
    const Point nextSnake{261, 198};
    bool seen = false;
    for (int step = 0; step < 12 && !seen; step++) {
        for (int look = 0; look < 10 && !seen; look++) {
            seen = ownColourPixels(game.screenshot(), x.windowDepth()) >= 6 * 8 * 8;
            if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!seen) game.click(nextSnake.x, nextSnake.y);
    }
    EXPECT_TRUE(seen);
    game.closeWindow();
    EXPECT_EQ(game.waitForExit(), 0) << game.errors();
    EXPECT_TRUE(isPlainFile(user + "/emerald.snk"));
    EXPECT_EQ(readFileBytes(user + "/emerald.snk"), own);
    EXPECT_TRUE(isLink(user + "/azure.snk"));
    EXPECT_FALSE(lexists(home.path() + "/.local"));
}

// Without a HOME (and no XDG_DATA_HOME) there is no place for the player's files, and a launcher
// copied away from its tree has no game to start: both end with status 1 before the game starts
// and make nothing. A launcher that went on would start the game: timeout bounds the wait.
TEST_F(LauncherTest, AReplayNamedFromWhereThePlayerIsIsFoundThere) {
    // A damaged replay is refused before any window, with its full name: the one the game got.
    FILE* file = std::fopen(elsewhere.file("sent.rpl").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("TAVRPLAY", file);
    std::fclose(file);
    const std::string refusal = "RPL : " + elsewhere.file("sent.rpl") +
                                ": the file ends inside the format version at byte 8\n";
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-n", "-r", "sent.rpl"}, std::vector<std::string>{"-rsent.rpl"},
          std::vector<std::string>{"-R", elsewhere.file("sent.rpl")}}) {
        GameProcess game;
        game.setProgram(root + "/usr/games/tavrin");
        ASSERT_TRUE(game.start(elsewhere.path(), x.display(), arguments,
                               {"HOME=" + home.path(), "XDG_DATA_HOME="}));
        EXPECT_EQ(game.waitForExit(), 1) << arguments.back();
        EXPECT_EQ(game.errors(), refusal) << arguments.back();
    }
}

// The launcher asks for the largest picture the desktop holds; a scale the player gives wins.
TEST_F(LauncherTest, ThePictureFitsTheDesktopUnlessThePlayerGivesAScale) {
    XvfbServer wide;
    ASSERT_TRUE(wide.start(24, 1920, 1080));
    const struct {
        std::vector<std::string> arguments;
        int width, height;
    } cases[] = {{{"-n"}, 1280, 960}, {{"-n", "-s1"}, 640, 480}, {{"-S1", "-n"}, 640, 480}};
    for (const auto& c : cases) {
        GameProcess game;
        game.setProgram(root + "/usr/games/tavrin");
        ASSERT_TRUE(game.start(elsewhere.path(), wide.display(), c.arguments,
                               {"HOME=" + home.path(), "XDG_DATA_HOME="}));
        const std::string line = "VID : Picture scaled " + std::to_string(c.width / 640) +
                                 " times in a " + std::to_string(c.width) + "x" +
                                 std::to_string(c.height) + " window\n";
        EXPECT_TRUE(game.waitForOutput(line, 30000)) << c.arguments.back() << ": " << game.output();
        ASSERT_TRUE(game.waitForWindow(30000, c.width, c.height)) << game.errors();
        game.closeWindow();
        EXPECT_EQ(game.waitForExit(30000), 0) << game.errors();
    }
}

// The game's language comes from the desktop's locale: LC_ALL, then LC_MESSAGES, then LANG, the
// first that is set; a -l of the player's own stands. The game in the private tree is replaced by
// a script that writes down the arguments it got, one a line.
TEST(LauncherLanguage, TheLocalePicksTheLanguageUnlessThePlayerGivesOne) {
    GameDirectory tree{{}, false};
    GameDirectory home{{}, false};
    const std::string root = tree.path() + "/root";
    ASSERT_TRUE(copyTree(TAVRIN_PACKAGE_ROOT, root));
    const std::string game = root + "/usr/lib/games/tavrin/tavrin";
    const std::string received = tree.path() + "/arguments";
    FILE* script = std::fopen(game.c_str(), "w");
    ASSERT_NE(script, nullptr);
    std::fprintf(script, "#!/bin/sh\nprintf '%%s\\n' \"$@\" > '%s'\n", received.c_str());
    std::fclose(script);
    ASSERT_EQ(chmod(game.c_str(), 0755), 0);
    const struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        std::vector<std::string> arguments;
        const char* expected;  // what the game gets, one argument a line
    } cases[] = {
        {"", "", "nl_NL.UTF-8", {"-n"}, "-s0\n-l1\n-n\n"},
        {"", "", "es_ES.UTF-8", {"-n"}, "-s0\n-l2\n-n\n"},
        {"", "", "de_DE.UTF-8", {"-n"}, "-s0\n-l3\n-n\n"},
        {"", "", "de", {}, "-s0\n-l3\n"},
        {"", "", "de_AT@euro", {}, "-s0\n-l3\n"},
        {"", "", "nl_BE", {}, "-s0\n-l1\n"},
        {"", "", "es_MX.utf8", {}, "-s0\n-l2\n"},
        {"", "", "en_GB.UTF-8", {"-n"}, "-s0\n-n\n"},
        {"", "", "C.UTF-8", {}, "-s0\n"},
        {"", "", "", {}, "-s0\n"},
        {"", "", "desk", {}, "-s0\n"},  // only the language part counts
        {"de_CH.UTF-8", "", "es_ES.UTF-8", {}, "-s0\n-l3\n"},
        {"", "nl_NL.UTF-8", "de_DE.UTF-8", {}, "-s0\n-l1\n"},
        {"C", "nl_NL.UTF-8", "de_DE.UTF-8", {}, "-s0\n"},  // LC_ALL rules, even for English
        // The player's own choice stands, even one the file lacks.
        {"", "", "de_DE.UTF-8", {"-l0"}, "-s0\n-l0\n"},
        {"", "", "de_DE.UTF-8", {"-n", "-l2"}, "-s0\n-n\n-l2\n"},
        {"", "", "nl_NL.UTF-8", {"-l9"}, "-s0\n-l9\n"},
    };
    for (const auto& c : cases) {
        std::remove(received.c_str());
        std::vector<std::string> command = {root + "/usr/games/tavrin"};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        const std::string what = std::string(c.lcAll) + "/" + c.lcMessages + "/" + c.lang;
        EXPECT_EQ(
            runCommand(command,
                       {"HOME=" + home.path(), "XDG_DATA_HOME=", std::string("LC_ALL=") + c.lcAll,
                        std::string("LC_MESSAGES=") + c.lcMessages, std::string("LANG=") + c.lang}),
            0)
            << what;
        EXPECT_EQ(readFileBytes(received), c.expected) << what;
    }
}

// Without a usable audio device the game ends with status 2; the launcher starts it again with
// -n, so the player gets a game without sound. A SIGTERM to the launcher reaches the game.
TEST_F(LauncherTest, NoAudioDeviceStartsTheGameAgainWithoutSound) {
    for (const bool bySignal : {false, true}) {
        GameProcess game;
        game.setProgram(root + "/usr/games/tavrin");
        // SDL's disk audio writing where no file can be made: a device that does not open, on
        // SDL 1.2 and on sdl12-compat alike.
        ASSERT_TRUE(game.start(elsewhere.path(), x.display(), {},
                               {"HOME=" + home.path(), "XDG_DATA_HOME=", "SDL_AUDIODRIVER=disk",
                                "SDL_DISKAUDIOFILE=/nonexistent/folder/audio.raw"}));
        // The first game opens its window, fails to open the sound and ends; the second plays.
        const std::string restart =
            "tavrin: the game could not open a sound device; it starts again without sound (-n)";
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (game.errors().find(restart) == std::string::npos &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_NE(game.errors().find("MIX : Couldn't open audio"), std::string::npos)
            << game.errors();
        ASSERT_NE(game.errors().find(restart), std::string::npos) << game.errors();
        ASSERT_TRUE(game.waitForOutput("SDL : SDL correctly initialized without audio support",
                                       30000))
            << game.output();
        ASSERT_TRUE(game.waitForWindow()) << game.errors();
        ASSERT_TRUE(waitForMainMenu(game)) << game.errors();
        if (bySignal) {
            kill(game.processId(), SIGTERM);
            EXPECT_EQ(game.waitForExit(10000), 0) << game.errors();
        } else {
            quit(game);
        }
    }
}

// A desktop shows the game's window as the started menu entry's when the entry's StartupWMClass
// is the class of the window.
TEST_F(LauncherTest, TheDesktopEntryNamesTheClassOfTheGamesWindow) {
    const std::string entry =
        readFileBytes(root + "/usr/share/applications/" TAVRIN_APP_ID ".desktop");
    const std::string key = "\nStartupWMClass=";
    const size_t at = entry.find(key);
    ASSERT_NE(at, std::string::npos) << entry;
    const size_t valueAt = at + key.size();
    const std::string named = entry.substr(valueAt, entry.find('\n', valueAt) - valueAt);
    GameProcess game;
    start(game);
    EXPECT_EQ(game.windowClass(), named);
    quit(game);
}

TEST(LauncherRefusal, NoHomeOrNoInstalledGameEndsWithStatusOne) {
    GameDirectory away{{}, false};
    ASSERT_EQ(runCommand({"mkdir", "-p", away.path() + "/games"}, {}), 0);
    ASSERT_TRUE(copyTree(std::string(TAVRIN_PACKAGE_ROOT) + "/usr/games/tavrin",
                         away.path() + "/games/tavrin"));
    const struct {
        const char* what;
        std::vector<std::string> command;
    } cases[] = {
        {"no HOME",
         {"timeout", "20", "env", "-u", "HOME", "-u", "XDG_DATA_HOME", "SDL_VIDEODRIVER=dummy",
          std::string(TAVRIN_PACKAGE_ROOT) + "/usr/games/tavrin", "-n"}},
        {"no game",
         {"timeout", "20", "env", "HOME=" + away.path(), "SDL_VIDEODRIVER=dummy",
          away.path() + "/games/tavrin", "-n"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(runCommand(c.command, {}), 1) << c.what;
        EXPECT_EQ(folderEntries(away.path()), std::vector<std::string>{"games"}) << c.what;
    }
}

}  // namespace
