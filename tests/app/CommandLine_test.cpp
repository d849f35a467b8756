// Tests of the command line: which arguments switch which feature, and what is printed.
#include "app/CommandLine.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/AppGlobals.h"

namespace {

// Feeds argument lists to parseCommandLine and checks the globals it sets and the text it writes
// to standard output. parse() resets the display, sound, language and scale globals, runs the
// parser with file descriptor 1 sent to a temporary file, and returns a Parsed snapshot that the
// tests compare with their expected values. The network and replay globals are not reset by
// parse(), so the tests that depend on them set them by hand.
struct Parsed {
    bool fullscreen;
    bool noAudio;
    int language;
    std::string printed;
    // Tells a null target from an empty one, since join is an empty string in both cases.
    bool joining;
    std::string join;  // a copy of the join target
    int scale;
};

// Runs the parser on a fresh set of defaults and collects what it printed on standard output.
Parsed parse(std::vector<std::string> words) {
    // The globals outlive a call, so without this reset a -f from one case would still count in
    // the next. The scale starts at -1 because 0 is a value that -S0 can set.
    fullscreen = false;
    noAudio = false;
    languageIndex = 0;
    displayScale = -1;
    std::vector<char*> argv;
    // The pointers lead into the by-value parameter, so the strings last until this function
    // returns. No null pointer is added after the last word: the count alone marks the end.
    for (std::string& w : words) argv.push_back(w.data());
    // Text still buffered from before must go to the real output now, or it would end up in the
    // capture.
    std::fflush(stdout);
    FILE* capture = std::tmpfile();
    // A second descriptor keeps the real output open while descriptor 1 points to the temporary
    // file.
    int saved = dup(1);
    dup2(fileno(capture), 1);
    parseCommandLine(static_cast<int>(argv.size()), argv.data());
    // Pushes the parser's text out while descriptor 1 is still the capture. After the next line it
    // would go to the real output and be missing from the result.
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::string printed;
    // The duplicated descriptor shares its file position with the capture, which now stands behind
    // the written text.
    std::rewind(capture);
    for (int c; (c = std::fgetc(capture)) != EOF;) printed += static_cast<char>(c);
    std::fclose(capture);
    // netJoinTarget points into the arguments, which end with this function.
    return {fullscreen, noAudio, languageIndex, printed, netJoinTarget != nullptr,
            netJoinTarget ? netJoinTarget : "", displayScale};
}

struct Case {
    // Becomes the last part of the test's name, so it must be unique among the rows and use only
    // characters that GoogleTest allows in a name.
    const char* name;
    std::vector<std::string> arguments;
    bool fullscreen;
    bool noAudio;
    int language;
    const char* printed;
    // Rows that leave this out expect the reset value, which also shows that a refused -s leaves
    // the scale alone.
    int scale = -1;
};

class CommandLineTest : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineTest, SecondCharacterDecides) {
    const Case& c = GetParam();
    // The program name comes first, as in a real argv, so the case's own words start at index 1.
    std::vector<std::string> words{"tavrin"};
    words.insert(words.end(), c.arguments.begin(), c.arguments.end());
    Parsed p = parse(words);
    EXPECT_EQ(p.fullscreen, c.fullscreen);
    EXPECT_EQ(p.noAudio, c.noAudio);
    EXPECT_EQ(p.language, c.language);
    EXPECT_EQ(p.printed, c.printed);
    EXPECT_EQ(p.scale, c.scale);
}

// Language takes the one character after the letter, whatever it is: -l35 gives 3, and -Lx gives
// 'x' - '0' = 120 - 48 = 72. Scale is strict: -s22, -s9 and -sx are reported, and -s5 after -s2
// leaves 2 in place. Words without a dash, a lone dash and an empty word are passed over silently.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(Case{"F", {"-F"}, true, false, 0, ""},
                      Case{"f", {"-f"}, true, false, 0, ""},
                      Case{"fullscreen", {"-fullscreen"}, true, false, 0, ""},
                      Case{"fx", {"-fx"}, true, false, 0, ""},
                      Case{"N", {"-N"}, false, true, 0, ""},
                      Case{"nosound", {"-nosound"}, false, true, 0, ""},
                      Case{"BareL", {"-L"}, false, false, 0, ""},
                      Case{"L3", {"-L3"}, false, false, 3, ""},
                      Case{"l35", {"-l35"}, false, false, 3, ""},
                      Case{"Lx", {"-Lx"}, false, false, 'x' - '0', ""},
                      Case{"LaterLWins", {"-L2", "-L1"}, false, false, 1, ""},
                      Case{"NotOptions", {"q", "-", ""}, false, false, 0, ""},
                      Case{"Unknown", {"-q"}, false, false, 0, "CMD : Command -q not recognised\n"},
                      Case{"Mixed", {"-f", "-n", "-l2", "-zz"}, true, true, 2,
                           "CMD : Command -zz not recognised\n"},
                      Case{"s3", {"-s3"}, false, false, 0, "", 3},
                      Case{"S0FitsTheDesktop", {"-S0"}, false, false, 0, "", 0},
                      Case{"s4", {"-s4"}, false, false, 0, "", 4},
                      Case{"LaterScaleWins", {"-s2", "-s1"}, false, false, 0, "", 1},
                      Case{"s9", {"-s9"}, false, false, 0, "CMD : Command -s9 not recognised\n"},
                      Case{"sx", {"-sx"}, false, false, 0, "CMD : Command -sx not recognised\n"},
                      Case{"BareS", {"-s"}, false, false, 0, "CMD : Command -s not recognised\n"},
                      Case{"TwoDigits", {"-s22"}, false, false, 0,
                           "CMD : Command -s22 not recognised\n"},
                      Case{"BadScaleKeepsAGoodOne", {"-s2", "-s5"}, false, false, 0,
                           "CMD : Command -s5 not recognised\n", 2}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(CommandLineHelp, UsageNamesTheProgramAndParsingGoesOn) {
    Parsed p = parse({"./tavrin", "-?", "-n"});
    EXPECT_EQ(p.printed,
              "Usage : ./tavrin [options]\n\n"
              "options :\n\n"
              "\t-F or -f        : fullscreen\n"
              "\t-N or -n        : no audio\n"
              "\t-L[k] or -l[k]  : set language to k\n"
              "\t-R FILE or -r FILE : watch the replay FILE, then end\n"
              "\t-S[k] or -s[k]  : scale the picture k times (1 to 4; 0 fits the desktop)\n"
              "\t-H or -h or -?  : this help screen\n"
              "\t--host[=PORT]   : host online play (port 26420)\n"
              "\t--join=HOST[:PORT] or --join=CODE : join online play\n"
              "\t--no-portmap    : do not ask the router to forward the hosted port\n"
              "\t--lockstep      : hosted matches wait for every tick's commands (no rollback)\n\n");
    // The -n stands after -?, so this shows that printing the help does not end the parsing.
    EXPECT_TRUE(p.noAudio);
    // Both calls use the same program name because the usage text contains it.
    EXPECT_EQ(parse({"x", "-H"}).printed, parse({"x", "-h"}).printed);
}

TEST(CommandLineNet, HostAndJoinOptions) {
    struct Case {
        std::vector<std::string> arguments;
        int hostPort;
        const char* joinTarget;  // null: not joining
        const char* printed;
    };
    // A port of -1 and a null target are the values set before each case, so they mean that the
    // option changed nothing. The port range is tried at its edges: 65535 is taken, 0 and 65536
    // are refused, and 12a is refused as a whole instead of being read as 12.
    const Case cases[] = {
        {{"--host"}, 26420, nullptr, ""},
        {{"--host=5000"}, 5000, nullptr, ""},
        {{"--host=65535"}, 65535, nullptr, ""},
        {{"--host=0"}, -1, nullptr, "CMD : --host=0 needs a port from 1 to 65535\n"},
        {{"--host=65536"}, -1, nullptr, "CMD : --host=65536 needs a port from 1 to 65535\n"},
        {{"--host=12a"}, -1, nullptr, "CMD : --host=12a needs a port from 1 to 65535\n"},
        {{"--host="}, -1, nullptr, "CMD : --host= needs a port from 1 to 65535\n"},
        {{"--join=example.org"}, -1, "example.org", ""},
        {{"--join=127.0.0.1:4000"}, -1, "127.0.0.1:4000", ""},
        {{"--join="}, -1, nullptr, "CMD : --join= needs a host and maybe a port from 1 to 65535\n"},
        {{"--join=:4000"}, -1, nullptr, "CMD : --join=:4000 needs a host and maybe a port from 1 to 65535\n"},
        {{"--join=h:"}, -1, nullptr, "CMD : --join=h: needs a host and maybe a port from 1 to 65535\n"},
        // A join code, and the same code with its check symbol wrong.
        {{"--join=A9HW-7HJ6-ZBN"}, -1, "A9HW-7HJ6-ZBN", ""},
        {{"--join=A9HW-7HJ6-ZBP"}, -1, nullptr,
         "CMD : --join=A9HW-7HJ6-ZBP needs a host and maybe a port from 1 to 65535\n"},
        // The old rule still holds for everything else that starts with a dash.
        {{"--hostile"}, -1, nullptr, "CMD : Command --hostile not recognised\n"},
        {{"--n"}, -1, nullptr, "CMD : Command --n not recognised\n"},
    };
    for (const Case& c : cases) {
        // parse() reads netJoinTarget after the run, so a pointer left by an earlier case would
        // lead into strings that no longer exist.
        netHostPort = -1;
        netJoinTarget = nullptr;
        std::vector<std::string> words{"tavrin"};
        words.insert(words.end(), c.arguments.begin(), c.arguments.end());
        const Parsed p = parse(words);
        EXPECT_EQ(netHostPort, c.hostPort) << c.arguments[0];
        EXPECT_EQ(p.joining, c.joinTarget != nullptr) << c.arguments[0];
        EXPECT_EQ(p.join, c.joinTarget ? c.joinTarget : "") << c.arguments[0];
        EXPECT_EQ(p.printed, c.printed);
    }
    std::string host;
    int port = 0;
    ASSERT_TRUE(parseJoinTarget("friend.example:26421", &host, &port));
    EXPECT_EQ(host, "friend.example");
    EXPECT_EQ(port, 26421);
    // The port still holds 26421 from the call before, so this also proves that a missing port is
    // filled in with the default.
    ASSERT_TRUE(parseJoinTarget("10.1.2.3", &host, &port));
    EXPECT_EQ(port, 26420);
    // The code stands for the address and port it was made of, in either case.
    ASSERT_TRUE(parseJoinTarget("a9hw-7hj6-zbn", &host, &port));
    EXPECT_EQ(host, "198.51.100.7");
    EXPECT_EQ(port, 26420);
}

TEST(CommandLineNet, NoPortmapTurnsTheRouterMappingOff) {
    netPortMapping = true;
    EXPECT_EQ(parse({"tavrin", "--host"}).printed, "");
    EXPECT_TRUE(netPortMapping);
    EXPECT_EQ(parse({"tavrin", "--no-portmap", "--host"}).printed, "");
    EXPECT_FALSE(netPortMapping);
    EXPECT_EQ(netHostPort, 26420);
    // Later tests in the same process share these globals, so both go back to their starting
    // values.
    netPortMapping = true;
    netHostPort = -1;
}

TEST(CommandLineReplay, TheFileFollowsTheOptionOrIsPartOfIt) {
    struct ReplayCase {
        std::vector<std::string> words;
        const char* replay;
        bool fullscreen;
    };
    const ReplayCase cases[] = {
        {{"tavrin", "-r", "match.rpl"}, "match.rpl", false},
        {{"tavrin", "-R", "a b.rpl", "-f"}, "a b.rpl", true},
        {{"tavrin", "-rmine.rpl"}, "mine.rpl", false},
        // The word after -r is the file, even when it looks like an option.
        {{"tavrin", "-r", "-f"}, "-f", false},
    };
    for (const ReplayCase& c : cases) {
        // The parser keeps a pointer into the arguments: they live through the checks.
        std::vector<std::string> words = c.words;
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        // This loop calls the parser directly, so it has to do the resets itself. In the last row
        // fullscreen must stay false, which a leftover true from the second row would spoil.
        replayToWatch = nullptr;
        fullscreen = false;
        parseCommandLine(static_cast<int>(argv.size()), argv.data());
        ASSERT_NE(replayToWatch, nullptr) << c.replay;
        EXPECT_STREQ(replayToWatch, c.replay);
        EXPECT_EQ(fullscreen, c.fullscreen) << c.replay;
    }
    // Drops the pointer into the last row's words, so that the null check below tests this call:
    // -r is the last word and has no file after it.
    replayToWatch = nullptr;
    Parsed p = parse({"tavrin", "-f", "-r"});
    EXPECT_EQ(replayToWatch, nullptr);
    EXPECT_TRUE(p.fullscreen);
    EXPECT_EQ(p.printed, "CMD : Command -r needs a replay file\n");
}

}  // namespace
