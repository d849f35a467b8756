// Tests of scripts/play.sh, the start from a source tree: the game gets -s0 as from the installed
// launcher, unless the player chose a scale. The script runs in a copy of the tree whose set-up,
// build and game are stand-ins, so only its own choices are checked.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/ScopedTempDir.h"

namespace {

void writeScript(const std::string& path, const std::string& body) {
    std::ofstream(path) << "#!/usr/bin/env bash\n" << body;
    chmod(path.c_str(), 0755);
}

// The game's arguments when play.sh is started with `arguments`.
std::string gameArguments(const std::string& tree, const std::string& arguments) {
    const std::string command = "bash " + tree + "/scripts/play.sh " + arguments + " >/dev/null";
    if (std::system(command.c_str()) != 0) return "play.sh failed";
    std::ifstream got(tree + "/build/data/arguments");
    std::stringstream text;
    text << got.rdbuf();
    return text.str();
}

TEST(PlayScript, StartsTheGameWithScaleZeroUnlessAScaleIsGiven) {
    ScopedTempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string tree = dir.path();
    ASSERT_EQ(mkdir((tree + "/scripts").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((tree + "/build").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((tree + "/build/data").c_str(), 0755), 0);
    std::ifstream source(std::string(TAVRIN_SOURCE_DIR) + "/scripts/play.sh");
    std::stringstream script;
    script << source.rdbuf();
    ASSERT_FALSE(script.str().empty());
    std::ofstream(tree + "/scripts/play.sh") << script.str();
    writeScript(tree + "/scripts/setup.sh", "exit 0\n");
    writeScript(tree + "/scripts/build.sh", "exit 0\n");
    writeScript(tree + "/build/tavrin", "echo \"$*\" > arguments\n");
    const struct {
        const char* given;
        const char* passed;
    } cases[] = {
        {"", "-s0\n"},
        {"-n -l1", "-s0 -n -l1\n"},
        {"-s2", "-s2\n"},
        {"-n -S3", "-n -S3\n"},
        {"-s9", "-s9\n"},  // a scale the game refuses is reported by it, not replaced
    };
    for (const auto& c : cases) EXPECT_EQ(gameArguments(tree, c.given), c.passed) << c.given;
}

}  // namespace
