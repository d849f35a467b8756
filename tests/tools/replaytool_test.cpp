// Tests of tavrin-replay: what it prints for a committed replay, and its one line for a cut, a
// damaged, a missing or no file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/ScopedTempDir.h"

namespace {

const std::string tool = std::string(TAVRIN_TOOLS_DIR) + "/tavrin-replay";
const std::string maze = TAVRIN_SOURCE_DIR "/tests/replay/regression/maze";

// What one run of a tool left behind: its exit status, or -1 when there is none to read, and the
// whole text of its two output streams.
struct Result {
    int status;
    std::string out;
    std::string err;
};

// Runs the program through the shell with both streams sent to files, then reads them back. The
// file names are relative and each run overwrites them, so a test makes its ScopedTempDir first.
// The arguments go into the command unquoted: "a.rpl b.rpl" reaches the tool as two.
Result runTool(const std::string& arguments, const std::string& program = tool) {
    Result r;
    const std::string command = program + " " + arguments + " >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    // system() returns a wait status, not the exit code: exit 1 has to be unpacked before it
    // compares equal to 1.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::vector<uint8_t> bytes;
    if (readBinaryFile("out.txt", &bytes)) r.out.assign(bytes.begin(), bytes.end());
    if (readBinaryFile("err.txt", &bytes)) r.err.assign(bytes.begin(), bytes.end());
    return r;
}

// Line k of the committed hash list (one per tick).
std::string recordedHash(size_t tick) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(readBinaryFile(maze + ".hashes", &bytes));
    // An entry takes 9 bytes, 8 hash digits and a separator, so tick 100 is read from bytes 900 to
    // 907. The list must reach the asked tick: 600 needs at least 5408 bytes.
    return std::string(bytes.begin() + static_cast<long>(9 * tick),
                       bytes.begin() + static_cast<long>(9 * tick + 8));
}

TEST(ReplayTool, PrintsTicksScoresAndTheHashOfTheRecordedStates) {
    ScopedTempDir dir;
    Result r = runTool(maze + ".rpl --ticks");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The hash every 100 ticks, from tick 0, ends in the same low 32 bits as the record's.
    for (size_t tick = 0; tick <= 600; tick += 100) {
        // The text after the number keeps a tick from matching a longer one: "tick 100 hash " is
        // not found in "tick 1000 hash ".
        const std::string line = "tick " + std::to_string(tick) + " hash ";
        const size_t at = r.out.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        // The 8 digits skipped are the high half of the printed hash; the list holds just the low
        // half.
        EXPECT_EQ(r.out.substr(at + line.size() + 8, 8), recordedHash(tick)) << line;
    }
    EXPECT_NE(r.out.find("\nticks 600\nplayer 1 P1 score "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nplayer 6 P6 score "), std::string::npos) << r.out;
    // The newline tells the closing hash line from the tick lines, where a number stands before
    // "hash". It counts in the 6 characters skipped below.
    const size_t hash = r.out.rfind("\nhash ");
    ASSERT_NE(hash, std::string::npos);
    EXPECT_EQ(r.out.substr(hash + 6 + 8, 8), recordedHash(600));
    // The summary's "ticks 600" does not match, as an "s" follows "tick" there instead of a space.
    EXPECT_EQ(runTool(maze + ".rpl").out.find("tick "), std::string::npos) << "only with --ticks";
}

TEST(ReplayTool, BadFilesGiveOneLineAndStatusOneACutFilePlaysOn) {
    ScopedTempDir dir;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readBinaryFile(maze + ".rpl", &bytes));
    ASSERT_TRUE(writeBinaryFile("cut.rpl", std::vector<uint8_t>(bytes.begin(), bytes.end() - 40)));
    ASSERT_TRUE(
        writeBinaryFile("short.rpl", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 60)));
    // Byte 8 holds the format version. It is changed only after the two shortened copies are
    // written, so those fail or play on for their length alone.
    bytes[8] = 9;
    ASSERT_TRUE(writeBinaryFile("v9.rpl", bytes));
    struct Case {
        std::string arguments;
        int status;
        std::string err;  // the start of the one line
    };
    const Case cases[] = {
        {"short.rpl", 1, "RPL : short.rpl: the file ends inside the options at byte 58\n"},
        {"v9.rpl", 1, "RPL : v9.rpl: format version 9, this game reads versions 1 to 4 at byte 8\n"},
        {"none.rpl", 1, "RPL : none.rpl: cannot open it: No such file or directory\n"},
        {"", 1, "usage: tavrin-replay FILE [--ticks]\n"},
        {"a.rpl b.rpl", 1, "usage: tavrin-replay FILE [--ticks]\n"},
    };
    for (const Case& c : cases) {
        Result r = runTool(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments;
        EXPECT_EQ(r.err, c.err) << c.arguments;
        EXPECT_EQ(r.out, "") << c.arguments;
    }
    Result cut = runTool("cut.rpl");
    EXPECT_EQ(cut.status, 0);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; the tick number that follows is left open.
    EXPECT_EQ(cut.err.rfind(
                  "RPL : cut.rpl: the replay is cut off; played to its last complete tick, ", 0),
              0u)
        << cut.err;
    EXPECT_NE(cut.out.find("\nhash "), std::string::npos);
}

TEST(ReplayTool, NamesAPlayerHandedToTheComputerAndRefusesADamagedHandOver) {
    ScopedTempDir dir;
    // An online match of three players, Joe (player 2) handed to the computer before tick 70.
    const std::string online = TAVRIN_SOURCE_DIR "/tests/replay/online/handover.rpl";
    Result r = runTool(online);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("hand-over tick 70 player 2 Joe\nticks 150\n"), std::string::npos)
        << r.out;
    // The same record handing over player 3, the computer's from the start.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readBinaryFile(online, &bytes));
    // Offset of the hand-over record in the committed file. The check of its 0xFE mark stops the
    // test if a newly recorded file has moved it.
    const size_t record = 472;
    ASSERT_EQ(bytes[record], 0xFE);
    // The byte after the mark is a set of players, one bit each from player 1 up: 0x04 is player
    // 3. The error therefore names byte 473, one past the record's start.
    bytes[record + 1] = 0x04;
    ASSERT_TRUE(writeBinaryFile("bad.rpl", bytes));
    r = runTool("bad.rpl");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "RPL : bad.rpl: a hand-over to the computer of players 0x04 (the computer's "
              "already: 0x04; 3 players) at byte 473\n");
}

// Both tools answer a help request with their usage on standard output and status 0, wherever
// it stands; it is never taken for a file name.
TEST(ToolHelp, BothToolsPrintTheirUsageForHelp) {
    ScopedTempDir dir;
    const std::string bank = std::string(TAVRIN_TOOLS_DIR) + "/tavrin-bank";
    struct Case {
        std::string program;
        std::string arguments;
        std::string usage;
    };
    // Help is asked for alone, after a file name or command, and between two arguments. No
    // some.rpl is created, so opening it first would give an error instead.
    const Case cases[] = {
        {tool, "--help", "usage: tavrin-replay FILE [--ticks]\n"},
        {tool, "-h", "usage: tavrin-replay FILE [--ticks]\n"},
        {tool, "some.rpl --help", "usage: tavrin-replay FILE [--ticks]\n"},
        {bank, "--help", "Usage: tavrin-bank COMMAND ...\n"},
        {bank, "info --help", "Usage: tavrin-bank COMMAND ...\n"},
        {bank, "unpack --help out", "Usage: tavrin-bank COMMAND ...\n"},
    };
    for (const Case& c : cases) {
        const Result r = runTool(c.arguments, c.program);
        EXPECT_EQ(r.status, 0) << c.program << " " << c.arguments;
        // Only the start is compared, so further usage lines may follow.
        EXPECT_EQ(r.out.rfind(c.usage, 0), 0u) << c.program << " " << c.arguments << ": " << r.out;
        EXPECT_EQ(r.err, "") << c.program << " " << c.arguments;
    }
}

}  // namespace
