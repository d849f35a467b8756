// End-to-end test of replays: a live match with keyboard and computer players is recorded,
// checked headless by tavrin-replay, and watched again with tavrin -r down to the last pixel.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "game/PlayerState.h"
#include "gfx/Vrek_Sprite.h"
#include "replay/ReplayReader.h"
#include "tests/e2e/GameProcess.h"
#include "tests/e2e/Screens.h"
#include "tests/e2e/XvfbServer.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/support/TestSurface.h"

namespace {

std::vector<std::string> namesIn(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name).rfind(prefix, 0) == 0)
                names.push_back(dir + "/" + e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Every option at its default but speed, meals, bonuses and the points to win.
void writeOptions(const std::string& path) {
    const int32_t values[13] = {30, 10, 5, 20, 15, 10, 15, 8, 1, 2, 3, 3, 1};
    std::vector<uint8_t> bytes;
    for (int32_t v : values)
        for (int i = 0; i < 4; i++) bytes.push_back(static_cast<uint8_t>(uint32_t(v) >> (8 * i)));
    ASSERT_TRUE(writeBinaryFile(path, bytes));
}

// Whether the replay is complete, and how many moves and shots each keyboard player gave.
struct RecordedCommands {
    bool complete = false;
    int moves[2] = {0, 0};
    int shots[2] = {0, 0};
};

RecordedCommands readReplay(const std::string& file) {
    RecordedCommands recorded;
    ReplayReader reader;
    if (!reader.open(file.c_str())) return recorded;
    TickCommands commands;
    ReplayTickResult r;
    while ((r = reader.nextTick(&commands)) == replayTickRead)
        for (const TickCommand& c : commands)
            if (c.player < 2)
                ++(c.command == commandFire ? recorded.shots : recorded.moves)[c.player];
    recorded.complete = r == replayFinished;
    return recorded;
}

std::string run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[512];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, got);
        pclose(pipe);
    }
    return out;
}

// "N ticks, scores a b c d, state hash H" from the game's log line about a replay.
std::string summaryIn(const std::string& log, const std::string& prefix) {
    const size_t at = log.find(prefix);
    if (at == std::string::npos) return "";
    const size_t start = log.find(": ", at + prefix.size());
    const size_t end = log.find('\n', start);
    return start == std::string::npos ? "" : log.substr(start + 2, end - start - 2);
}

// The same summary from tavrin-replay's lines.
std::string summaryOfTool(const std::string& out) {
    std::string ticks, scores, hash;
    size_t at = 0;
    while (at < out.size()) {
        const size_t end = out.find('\n', at);
        const std::string line = out.substr(at, end - at);
        at = end == std::string::npos ? out.size() : end + 1;
        if (line.rfind("ticks ", 0) == 0) ticks = line.substr(6);
        if (line.rfind("player ", 0) == 0) scores += " " + line.substr(line.rfind(' ') + 1);
        if (line.rfind("hash ", 0) == 0) hash = line.substr(5);
    }
    return ticks + " ticks, scores" + scores + ", state hash " + hash;
}

class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override { writeOptions(dir.file("options.ctl")); }
    // The background's pixel that the winner screen shows, worked out at the depth of the game's
    // window on the started server; a 16-bit window's colours reach the screen widened by the
    // library in its own way, so they are matched in the bits the game drew.
    void takeWinnerPixel() {
        TestFormat format(x.windowDepth());
        Vrek_Sprite background;
        ASSERT_TRUE(background.load(dir.file("fond01.spr").c_str(), format.format()));
        SDL_Color c = pixelColour(background.frames[0].surface, 3, 40);
        winnerPixel = {c.r, c.g, c.b};
        background.release();
        tolerance = x.windowDepth() == 16 ? 7 : 0;
    }
    std::vector<std::string> recorderEnvironment(const std::string& frames) {
        mkdir(frames.c_str(), 0755);
        return {std::string("LD_PRELOAD=") + TAVRIN_FRAME_RECORDER, "TAVRIN_FRAME_DIR=" + frames,
                "TAVRIN_FRAME_KEEP=3", "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"};
    }
    // The match shows `wall` where the arena's border stands, then the winner screen tiles the
    // background over it (the loading screen before shows the background there too).
    bool waitForWinnerScreen(GameProcess& game, Rgb wall) {
        return game.waitForPixel(3, 40, wall, tolerance, 60000) &&
               game.waitForPixel(3, 40, winnerPixel, tolerance, 60000);
    }
    bool waitForWinnerScreenPixel(GameProcess& game) {
        return game.waitForPixel(3, 40, winnerPixel, tolerance, 60000);
    }
    // The colour of a pixel of a saved frame.
    static Rgb pixelOfFrame(const std::vector<uint8_t>& bmp, int x, int y) {
        SDL_Surface* frame =
            SDL_LoadBMP_RW(SDL_RWFromConstMem(bmp.data(), static_cast<int>(bmp.size())), 1);
        if (!frame) return {-1, -1, -1};
        SDL_Color c = pixelColour(frame, x, y);
        SDL_FreeSurface(frame);
        return {c.r, c.g, c.b};
    }
    // The last arena the window showed: the frame before the winner screen, the newest one.
    std::vector<uint8_t> lastArena(const std::string& frames) {
        std::vector<std::string> shown = namesIn(frames, "frame");
        std::vector<uint8_t> bytes;
        if (shown.size() >= 2) readBinaryFile(shown[shown.size() - 2], &bytes);
        return bytes;
    }

    Rgb winnerPixel{};
    int tolerance = 0;
    XvfbServer x;
    GameDirectory dir;
};

TEST_F(ReplayTest, ALiveMatchIsRecordedCheckedAndWatchedAgainTheSame) {
    ASSERT_TRUE(x.start(24));
    takeWinnerPixel();
    GameProcess game;
    ASSERT_TRUE(game.start(dir.path(), x.display(), {"-n"}, recorderEnvironment(dir.file("live"))));
    ASSERT_TRUE(game.waitForWindow()) << game.errors();
    ASSERT_TRUE(waitForMainMenu(game)) << game.errors();
    game.click(mainMenu::game.x, mainMenu::game.y);
    ASSERT_TRUE(waitForSetupScreen(game));
    game.click(setupScreen::play.x, setupScreen::play.y);

    // Both key sets steer and fire while the two computer players play, until someone wins.
    const char* keys[] = {"Right", "f",    "Return", "space", "Down", "d",      "Return",
                          "space", "Left", "s",      "Up",    "e",    "Return", "space"};
    std::string replay;
    bool finished = false;
    for (int i = 0; i < 1500 && !finished; ++i) {
        game.pressKey(keys[i % (sizeof keys / sizeof keys[0])]);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        std::vector<std::string> replays = namesIn(dir.file("replays"), "2");
        if (replays.size() == 1) {
            replay = replays[0];
            finished = readReplay(replay).complete;
        }
    }
    ASSERT_TRUE(finished) << "no finished replay after 90 seconds: " << game.errors();
    const RecordedCommands recorded = readReplay(replay);
    for (int p = 0; p < 2; ++p) {
        EXPECT_GT(recorded.moves[p], 0) << "keyboard player " << p;
        EXPECT_GT(recorded.shots[p], 0) << "keyboard player " << p;
    }
    ASSERT_TRUE(game.waitForPixel(3, 40, winnerPixel, tolerance, 10000)) << "no winner screen";
    const std::vector<uint8_t> liveArena = lastArena(dir.file("live"));
    ASSERT_FALSE(liveArena.empty());
    waitUntilTheResultsListen();
    game.pressKey("Return");
    ASSERT_TRUE(waitForSetupScreen(game));
    game.click(setupScreen::cancel.x, setupScreen::cancel.y);
    ASSERT_TRUE(waitForMainMenu(game));
    game.click(mainMenu::quit.x, mainMenu::quit.y);
    ASSERT_EQ(game.waitForExit(), 0) << game.errors();
    const std::string live = summaryIn(game.output(), "RPL : replays/");
    ASSERT_NE(live, "") << game.output();

    // The headless check gives the same ticks, scores and state hash.
    const std::string tool = run(std::string(TAVRIN_TOOLS_DIR) + "/tavrin-replay " + replay);
    EXPECT_EQ(summaryOfTool(tool), live) << tool;

    // Watching it shows the same last arena, then the winner screen, then the game ends.
    GameProcess watch;
    ASSERT_TRUE(watch.start(dir.path(), x.display(), {"-n", "-r", replay},
                            recorderEnvironment(dir.file("watched"))));
    ASSERT_TRUE(watch.waitForWindow()) << watch.errors();
    ASSERT_TRUE(waitForWinnerScreen(watch, pixelOfFrame(liveArena, 3, 40))) << watch.errors();
    const std::vector<uint8_t> watchedArena = lastArena(dir.file("watched"));
    EXPECT_TRUE(watchedArena == liveArena) << "the last arenas differ";
    if (watchedArena != liveArena) {
        writeBinaryFile("e2e-failure-live-arena.bmp", std::vector<uint8_t>(liveArena));
        writeBinaryFile("e2e-failure-watched-arena.bmp", watchedArena);
    }
    waitUntilTheResultsListen();
    watch.pressKey("Return");
    EXPECT_EQ(watch.waitForExit(), 0) << watch.errors();
    EXPECT_EQ(summaryIn(watch.output(), "RPL : watched "), live) << watch.output();
    EXPECT_EQ(namesIn(dir.file("replays"), "").size(), 3u) << "watching records nothing";
}

// Whether the process is still running (not ended and waiting to be reaped).
bool stillRunning(pid_t pid) {
    std::FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!stat) return false;
    char state = 'Z';
    const int read = std::fscanf(stat, "%*d (%*[^)]) %c", &state);
    std::fclose(stat);
    return read == 1 && state != 'Z' && state != 'X';
}

// A replay cut off mid-match plays to its last complete tick and says so on screen; the notice
// stays while the fast-forward key is still held and its repeats come in, and goes at a fresh
// press.
TEST_F(ReplayTest, ACutReplaySaysSoUntilAFreshPress) {
    ASSERT_TRUE(x.start(24));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readBinaryFile(std::string(TAVRIN_SOURCE_DIR) + "/tests/replay/regression/open.rpl",
                               &bytes));
    // Off the end of the ticks, well past the header: the first 282 of its 542 ticks are whole.
    ASSERT_GT(bytes.size(), 600u);
    bytes.resize(bytes.size() - 200);
    ASSERT_TRUE(writeBinaryFile(dir.file("cut.rpl"), bytes));
    GameProcess game;
    ASSERT_TRUE(game.start(dir.path(), x.display(), {"-n", "-r", "cut.rpl"}));
    ASSERT_TRUE(game.waitForWindow()) << game.errors();
    game.keyDown("Right");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (game.errors().find("the replay is cut off") == std::string::npos &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(game.errors().find("RPL : cut.rpl: the replay is cut off; played to its last "
                                 "complete tick"),
              std::string::npos)
        << game.errors();
    // Held on past the notice: the key's repeats must not end it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(stillRunning(game.processId())) << "the held key dismissed the notice";
    game.keyUp("Right");
    game.pressKey("Return");
    EXPECT_EQ(game.waitForExit(), 0) << game.errors();
}

// A damaged replay says so in the window where the damage turns out and waits there for a press;
// the game then ends with status 1, as tavrin-replay does. A tick record damaged mid-replay, and
// an end record naming another winner than the match it plays (which the tool always refused).
TEST_F(ReplayTest, ADamagedReplaySaysSoInTheWindowAndEndsLikeTheTool) {
    ASSERT_TRUE(x.start(24));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readBinaryFile(std::string(TAVRIN_SOURCE_DIR) + "/tests/replay/regression/open.rpl",
                               &bytes));
    std::vector<uint8_t> midway = bytes;
    midway[midway.size() - 200] = 0xFE;
    ASSERT_TRUE(writeBinaryFile(dir.file("midway.rpl"), midway));
    std::vector<uint8_t> end = bytes;
    ASSERT_EQ(end[end.size() - 6], 0xFF) << "the end record";
    end.back() = static_cast<uint8_t>(end.back() == 0 ? 1 : 0);
    ASSERT_TRUE(writeBinaryFile(dir.file("end.rpl"), end));
    for (const char* name : {"midway.rpl", "end.rpl"}) {
        const std::string tool =
            run(std::string(TAVRIN_TOOLS_DIR) + "/tavrin-replay " + dir.file(name) + " 2>&1");
        const size_t toolLine = tool.find("RPL : ");
        ASSERT_NE(toolLine, std::string::npos) << tool;
        GameProcess game;
        ASSERT_TRUE(game.start(dir.path(), x.display(), {"-n", "-r", name}));
        ASSERT_TRUE(game.waitForWindow()) << game.errors();
        game.keyDown("Right");
        const std::string line = std::string("RPL : ") + name + ": ";
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (game.errors().find(line) == std::string::npos &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        game.keyUp("Right");
        // The tool's verdict, but for the file's path.
        const size_t verdictAt = tool.find(": ", toolLine + 6) + 2;
        const std::string verdict = tool.substr(verdictAt, tool.find('\n', verdictAt) - verdictAt);
        EXPECT_NE(game.errors().find(verdict), std::string::npos)
            << name << ": the game says " << game.errors() << " the tool " << tool;
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        ASSERT_TRUE(stillRunning(game.processId())) << name << ": the window vanished";
        game.pressKey("Return");
        // After the notice, the winner screen of the end record's match (if it got that far),
        // which listens only after its first moments.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        waitUntilTheResultsListen();
        game.pressKey("Return");
        EXPECT_EQ(game.waitForExit(), 1) << name << ": " << game.errors();
    }
}

// The winner screen of a watched replay ends when the window is closed or at SIGTERM, as the
// rest of the replay does; a live match's winner screen still waits for Return.
TEST_F(ReplayTest, AWatchedReplaysWinnerScreenEndsAtACloseRequest) {
    ASSERT_TRUE(x.start(24));
    takeWinnerPixel();
    for (const bool bySignal : {false, true}) {
        GameProcess game;
        ASSERT_TRUE(game.start(dir.path(), x.display(),
                               {"-n", "-r", std::string(TAVRIN_SOURCE_DIR) +
                                                "/tests/replay/regression/open.rpl"}));
        ASSERT_TRUE(game.waitForWindow()) << game.errors();
        game.keyDown("Right");
        // The loading screen shows the background where the arena's border comes, the match
        // the border, then the winner screen the background again.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (game.waitForPixel(3, 40, winnerPixel, tolerance, 200) &&
               std::chrono::steady_clock::now() < until) {
        }
        ASSERT_TRUE(waitForWinnerScreenPixel(game)) << game.errors();
        game.keyUp("Right");
        if (bySignal)
            kill(game.processId(), SIGTERM);
        else
            game.closeWindow();
        EXPECT_EQ(game.waitForExit(5000), 0) << (bySignal ? "SIGTERM: " : "close: ")
                                             << game.errors();
    }
}

TEST_F(ReplayTest, ADamagedReplayIsRefusedBeforeAnyWindow) {
    ASSERT_TRUE(writeTextFile(dir.file("bad.rpl"), "TAVRPLAY\x02"));
    GameProcess game;
    ASSERT_TRUE(game.start(dir.path(), "", {"-n", "-r", "bad.rpl"}));
    EXPECT_EQ(game.waitForExit(), 1);
    EXPECT_EQ(game.errors(), "RPL : bad.rpl: the file ends inside the format version at byte 8\n");
}

// How often text stands in the log.
int countIn(const std::string& log, const std::string& text) {
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
}

bool waitForListing(GameProcess& game, int count) {
    for (int i = 0; i < 600; ++i) {
        if (countIn(game.output(), "RPL : replays listed: ") >= count) {
            // The rows are logged before the screen is drawn; give the drawing its moment.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The rows of the newest listing in the log.
std::vector<std::string> lastListing(const std::string& log) {
    const size_t end = log.rfind("RPL : replays listed: ");
    std::vector<std::string> rows;
    if (end == std::string::npos) return rows;
    const int count = std::atoi(log.c_str() + end + 22);
    size_t at = end;
    for (int k = 0; k < count && at > 0; ++k) {
        const size_t start = log.rfind("RPL : listed ", at - 1);
        if (start == std::string::npos) break;
        rows.insert(rows.begin(), log.substr(start + 13, log.find('\n', start) - start - 13));
        at = start;
    }
    return rows;
}

bool fileThere(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The Replays screen reached from the main menu only: a match just played is listed with its
// winner, watched to its winner screen and back to the list, kept through the pruning of a full
// folder, listed beside damaged files with their reasons, and deleted after the question.
TEST_F(ReplayTest, TheReplaysScreenListsWatchesKeepsAndDeletesMatchesFromTheMenus) {
    ASSERT_TRUE(x.start(24));
    takeWinnerPixel();
    // Three points win: the two computer players end the match soon.
    const int32_t values[13] = {30, 10, 5, 20, 15, 10, 15, 3, 1, 2, 3, 3, 1};
    std::vector<uint8_t> optionBytes;
    for (int32_t v : values)
        for (int i = 0; i < 4; i++)
            optionBytes.push_back(static_cast<uint8_t>(uint32_t(v) >> (8 * i)));
    ASSERT_TRUE(writeBinaryFile(dir.file("options.ctl"), optionBytes));
    GameProcess game;
    ASSERT_TRUE(game.start(dir.path(), x.display(), {"-n"}));
    ASSERT_TRUE(game.waitForWindow()) << game.errors();
    ASSERT_TRUE(waitForMainMenu(game)) << game.errors();
    game.click(mainMenu::game.x, mainMenu::game.y);
    ASSERT_TRUE(waitForSetupScreen(game));
    game.click(setupScreen::play.x, setupScreen::play.y);
    std::string played;
    for (int i = 0; i < 1800 && played.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::vector<std::string> replays = namesIn(dir.file("replays"), "2");
        if (replays.size() == 1 && readReplay(replays[0]).complete) played = replays[0];
    }
    ASSERT_FALSE(played.empty()) << "no finished match after 90 seconds: " << game.errors();
    const std::string name = played.substr(played.rfind('/') + 1);
    ASSERT_TRUE(game.waitForPixel(3, 40, winnerPixel, tolerance, 10000)) << "no winner screen";
    waitUntilTheResultsListen();
    game.pressKey("Return");
    ASSERT_TRUE(waitForSetupScreen(game));
    game.click(setupScreen::cancel.x, setupScreen::cancel.y);
    ASSERT_TRUE(waitForMainMenu(game));

    // The Replays button: half width in the right half of the band under Quit, the main menu's
    // bevel (light top-left corner, dark bottom-right one) with its caption inside.
    game.moveTo(5, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const Screenshot menu = game.screenshot();
    EXPECT_TRUE(menu.at(330, 414).r <= 8 && menu.at(330, 414).b >= 247);
    EXPECT_LE(menu.at(529, 449).b, 8);
    int caption = 0;
    for (int px = 335; px < 525; ++px)
        for (int py = 418; py < 446; ++py)
            caption += menu.at(px, py).r > 200 && menu.at(px, py).g > 200;
    EXPECT_GT(caption, 100) << "the caption";

    // Listed: date and time, length, level, the players with the winner marked.
    game.click(mainMenu::replays.x, mainMenu::replays.y);
    ASSERT_TRUE(waitForListing(game, 1)) << game.output();
    std::vector<std::string> rows = lastListing(game.output());
    ASSERT_EQ(rows.size(), 1u) << game.output();
    const std::string stamp = name.substr(0, 4) + "-" + name.substr(4, 2) + "-" +
                              name.substr(6, 2) + " " + name.substr(9, 2) + ":" +
                              name.substr(11, 2);
    EXPECT_EQ(rows[0].rfind(stamp + "  ", 0), 0u) << rows[0];
    // The winner first, marked: the player with the highest score in the log's summary (a score
    // may be below zero).
    const std::string summary = summaryIn(game.output(), "RPL : replays/");
    std::vector<int> scores;
    for (size_t at = summary.find("scores ") + 7;
         at < summary.size() && (std::isdigit(summary[at]) || summary[at] == '-');
         at = summary.find(' ', at) + 1)
        scores.push_back(std::atoi(summary.c_str() + at));
    ASSERT_EQ(scores.size(), 4u) << summary;
    const int winner =
        static_cast<int>(std::max_element(scores.begin(), scores.end()) - scores.begin());
    EXPECT_NE(rows[0].find("  Player " + std::to_string(winner + 1) + "*, "), std::string::npos)
        << "the winner first, marked: " << rows[0];
    EXPECT_NE(rows[0].find(":", stamp.size()), std::string::npos) << "a length: " << rows[0];

    // Watched with the label strip over the bottom border, to the winner screen, back to the list.
    game.click(replaysScreen::watch.x, replaysScreen::watch.y);
    bool arena = false;
    for (int i = 0; i < 400 && !arena; ++i) {
        Rgb c = game.windowPixel(3, 40);
        arena = std::abs(c.r - winnerPixel.r) > tolerance ||
                std::abs(c.g - winnerPixel.g) > tolerance ||
                std::abs(c.b - winnerPixel.b) > tolerance;
        if (!arena) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_TRUE(arena) << "Watch shows no arena";
    // The strip: black ground with the small font's light text, from the first tick on (the
    // get-ready count comes before it).
    ASSERT_TRUE(waitForCountdownEnd(game)) << "no get-ready count";
    int black = 0, bright = 0;
    for (int i = 0; i < 40 && (black <= 300 || bright <= 40); ++i) {
        const Screenshot shot = game.screenshot();
        black = bright = 0;
        for (int px = 250; px < 390; ++px)
            for (int py = 468; py < 480; ++py) {
                const Rgb c = shot.at(px, py);
                black += c.r < 8 && c.g < 8 && c.b < 8;
                bright += c.r > 150 && c.g > 150 && c.b > 150;
            }
    }
    EXPECT_GT(black, 300) << "the label strip's ground";
    EXPECT_GT(bright, 40) << "the label strip's text";
    ASSERT_TRUE(game.waitForPixel(3, 40, winnerPixel, tolerance, 60000)) << "no winner screen";
    waitUntilTheResultsListen();
    game.pressKey("Return");
    ASSERT_TRUE(waitForListing(game, 2)) << game.output();
    // The match watched is the match played: same ticks, scores and state hash.
    const std::string live = summaryIn(game.output(), "RPL : replays/" + name);
    ASSERT_NE(live, "") << game.output();
    EXPECT_EQ(summaryIn(game.output(), "RPL : watched replays/" + name), live) << game.output();

    // Kept: into kept/, where the pruning after the next match does not reach.
    game.click(replaysScreen::keep.x, replaysScreen::keep.y);
    ASSERT_TRUE(waitForListing(game, 3)) << game.output();
    EXPECT_TRUE(fileThere(dir.file("replays/kept/" + name)));
    EXPECT_FALSE(fileThere(played));
    rows = lastListing(game.output());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0].find(" kept  "), std::string::npos) << rows[0];
    // A full folder of 100 younger replays of the game's naming (damaged ones), then a match.
    const std::string second = name.substr(0, 15);
    for (int n = 2; n <= 101; ++n)
        ASSERT_TRUE(writeTextFile(dir.file("replays/" + second + "-" + std::to_string(n) + ".rpl"),
                                  "not a replay"));
    game.click(replaysScreen::back.x, replaysScreen::back.y);
    ASSERT_TRUE(waitForMainMenu(game));
    game.click(mainMenu::game.x, mainMenu::game.y);
    ASSERT_TRUE(waitForSetupScreen(game));
    game.click(setupScreen::play.x, setupScreen::play.y);
    for (int i = 0; i < 200 && fileThere(dir.file("replays/" + second + "-2.rpl")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fileThere(dir.file("replays/" + second + "-2.rpl"))) << "the oldest is pruned";
    EXPECT_TRUE(fileThere(dir.file("replays/" + second + "-3.rpl")));
    EXPECT_TRUE(fileThere(dir.file("replays/kept/" + name))) << "the kept replay survives";
    game.pressKey("Escape");
    ASSERT_TRUE(waitForPauseMenu(game));
    game.click(pauseMenu::quit.x, pauseMenu::quit.y);
    ASSERT_TRUE(waitForSetupScreen(game));
    game.click(setupScreen::cancel.x, setupScreen::cancel.y);
    ASSERT_TRUE(waitForMainMenu(game));

    // The list: the quit match first, the damaged files with their reason, the kept one last.
    game.click(mainMenu::replays.x, mainMenu::replays.y);
    ASSERT_TRUE(waitForListing(game, 4)) << game.output();
    rows = lastListing(game.output());
    ASSERT_EQ(rows.size(), 101u);
    EXPECT_EQ(rows[0].find("*"), std::string::npos) << "a quit match has no winner: " << rows[0];
    EXPECT_EQ(rows[1], second + "-101.rpl: not a replay (no TAVRPLAY mark) at byte 0");
    EXPECT_EQ(rows[100].rfind(stamp + "  ", 0), 0u) << rows[100];
    std::string quit;
    for (const std::string& path : namesIn(dir.file("replays"), "2"))
        if (path.find(second) == std::string::npos) quit = path;
    ASSERT_FALSE(quit.empty());

    // A damaged one (the second row) cannot be watched: a notice says why, then the list again.
    game.click(replaysScreen::row(1).x, replaysScreen::row(1).y);
    game.click(replaysScreen::watch.x, replaysScreen::watch.y);
    ASSERT_TRUE(waitForDialog(game));
    EXPECT_NE(game.errors().find("RPL : replays/" + second + "-101.rpl: not a replay"),
              std::string::npos)
        << game.errors();
    game.pressKey("Return");
    ASSERT_TRUE(waitForListing(game, 5)) << game.output();
    EXPECT_TRUE(fileThere(dir.file("replays/" + second + "-101.rpl")));

    // Deleted only after the question says so.
    game.click(replaysScreen::row(0).x, replaysScreen::row(0).y);
    game.click(replaysScreen::remove.x, replaysScreen::remove.y);
    ASSERT_TRUE(waitForDialog(game));
    game.click(replaysScreen::cancel.x, replaysScreen::cancel.y);
    ASSERT_TRUE(waitForListing(game, 6)) << game.output();
    EXPECT_TRUE(fileThere(quit)) << "cancelled";
    game.click(replaysScreen::remove.x, replaysScreen::remove.y);
    ASSERT_TRUE(waitForDialog(game));
    game.click(replaysScreen::confirm.x, replaysScreen::confirm.y);
    ASSERT_TRUE(waitForListing(game, 7)) << game.output();
    EXPECT_FALSE(fileThere(quit)) << "deleted";
    EXPECT_EQ(lastListing(game.output()).size(), 100u);
    // Escape goes back as Back does.
    game.pressKey("Escape");
    ASSERT_TRUE(waitForMainMenu(game));
    game.click(mainMenu::quit.x, mainMenu::quit.y);
    EXPECT_EQ(game.waitForExit(), 0) << game.errors();
}

}  // namespace
