// Tests of the joiner's private directory: names that cannot collide, an unusable /tmp, and the
// directories of killed joiners.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/ReceivedFiles.h"
#include "game/LevelMap.h"
#include "tests/support/ScopedTempDir.h"

namespace {

NetMessage::Bank bank(const std::string& name, uint8_t fill, size_t size) {
    NetMessage::Bank b;
    b.fileName = name;
    b.bytes.assign(size, fill);
    return b;
}

// A match start whose theme and snakes have the names a host gives banks that are not plain
// ("bank.spr" for all of them) and a snake bank called like the level.
NetMessage::MatchStart collidingStart() {
    NetMessage::MatchStart start;
    for (int c = 0; c < netLevelCells; ++c) start.level[c] = static_cast<int8_t>(c % 3 == 0 ? 1 : 0);
    start.theme = bank("bank.spr", 0x11, 300);
    start.banks.push_back(bank("bank.spr", 0x22, 200));
    start.banks.push_back(bank("level.arn", 0x33, 100));
    start.banks.push_back(bank("bank.spr", 0x44, 50));
    return start;
}

std::vector<uint8_t> contents(const std::string& path) {
    std::vector<uint8_t> bytes;
    readBinaryFile(path, &bytes);
    return bytes;
}

bool exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

TEST(ReceivedFiles, EveryFileKeepsItsOwnNameWhateverTheHostCallsIt) {
    ScopedTempDir base;
    ASSERT_TRUE(base.ok());
    const NetMessage::MatchStart start = collidingStart();
    std::string directory;
    {
        ReceivedFiles files(base.path());
        ASSERT_TRUE(files.ok());
        directory = files.directory();
        ASSERT_TRUE(files.receive(start));
        // The theme, each snake bank and the level are distinct files holding what was sent.
        EXPECT_EQ(contents(files.themePath()), start.theme.bytes);
        for (size_t k = 0; k < start.banks.size(); ++k)
            EXPECT_EQ(contents(files.bankPath(k)), start.banks[k].bytes) << "bank " << k;
        EXPECT_EQ(files.bankPath(start.banks.size()), "");
        LevelMap level;
        ASSERT_TRUE(level.loadLevel(files.levelPath().c_str()));
        for (int c = 0; c < netLevelCells; ++c)
            ASSERT_EQ(level.cells[c], start.level[c]) << "the level was overwritten at cell " << c;
        // All of them in the private directory, readable by this user alone.
        for (const std::string& path : {files.themePath(), files.levelPath(), files.bankPath(1)})
            EXPECT_EQ(path.compare(0, directory.size() + 1, directory + "/"), 0) << path;
        struct stat info;
        ASSERT_EQ(stat(directory.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    EXPECT_FALSE(exists(directory)) << "the directory outlives the match";
}

// With /tmp unusable nothing is written and nothing outside is removed: the test runs in a
// child process under a root of its own, with a file "/level.arn" and "/tmp" a plain file.
TEST(ReceivedFiles, WithoutTheDirectoryNothingOutsideIsTouched) {
    if (geteuid() != 0) GTEST_SKIP() << "needs chroot";
    ScopedTempDir root;
    ASSERT_TRUE(root.ok());
    ASSERT_TRUE(writeTextFile(root.path() + "/tmp", "not a directory"));
    for (const char* name : {"level.arn", "theme.spr", "snake0.spr", "bank.spr"})
        ASSERT_TRUE(writeTextFile(root.path() + "/" + name, "keep me"));
    const NetMessage::MatchStart start = collidingStart();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (chroot(root.path().c_str()) != 0 || chdir("/") != 0) _exit(10);
        {
            ReceivedFiles files;
            if (files.ok()) _exit(11);
            if (files.receive(start)) _exit(12);
            if (!files.levelPath().empty() || !files.themePath().empty() || !files.bankPath(0).empty())
                _exit(13);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (const char* name : {"level.arn", "theme.spr", "snake0.spr", "bank.spr"})
        EXPECT_TRUE(exists(root.path() + "/" + name)) << name << " was removed";
}

// A process id that no process has: a child's, once it has ended.
pid_t deadPid() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

TEST(ReceivedFiles, OnlyTheDirectoriesOfThisUsersEndedGamesAreRemoved) {
    ScopedTempDir base;
    ASSERT_TRUE(base.ok());
    const std::string dead = std::to_string(deadPid());
    const std::string b = base.path() + "/";
    // A killed joiner's directory with its files: removed.
    const std::string stale = b + "tavrin-net-" + dead + "-a1b2c3";
    ASSERT_TRUE(makeDirectory(stale));
    ASSERT_TRUE(writeTextFile(stale + "/level.arn", "x"));
    ASSERT_TRUE(writeTextFile(stale + "/snake0.spr", "x"));
    // A live game's (this one's): kept.
    ReceivedFiles live(base.path());
    ASSERT_TRUE(live.ok());
    ASSERT_TRUE(live.receive(collidingStart()));
    // Not ours, or not such a directory: kept.
    const std::string otherUser = b + "tavrin-net-" + dead + "-d4e5f6";
    ASSERT_TRUE(makeDirectory(otherUser));
    const bool chowned = geteuid() == 0 && chown(otherUser.c_str(), 65534, 65534) == 0;
    const std::string target = b + "target";
    ASSERT_TRUE(makeDirectory(target));
    ASSERT_TRUE(writeTextFile(target + "/keep", "x"));
    const std::string link = b + "tavrin-net-" + dead + "-g7h8i9";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    const std::vector<std::string> kept = {b + "tavrin-net-Qw3rTy", b + "tavrin-net-" + dead,
                                           b + "tavrin-net-" + dead + "-abc",
                                           b + "tavrin-other-" + dead + "-j0k1l2",
                                           b + "tavrin-net-0-m3n4o5"};
    for (const std::string& dir : kept) ASSERT_TRUE(makeDirectory(dir)) << dir;
    const std::string plainFile = b + "tavrin-net-" + dead + "-p6q7r8";
    ASSERT_TRUE(writeTextFile(plainFile, "x"));

    EXPECT_EQ(removeStaleReceivedFiles(base.path()), 1);
    EXPECT_FALSE(exists(stale));
    EXPECT_TRUE(exists(live.levelPath()));
    EXPECT_TRUE(exists(live.bankPath(0)));
    if (chowned) {
        EXPECT_TRUE(exists(otherUser)) << "another user's directory was removed";
    }
    EXPECT_TRUE(exists(link));
    EXPECT_TRUE(exists(target + "/keep")) << "a link was followed";
    for (const std::string& dir : kept) EXPECT_TRUE(exists(dir)) << dir;
    EXPECT_TRUE(exists(plainFile));
}

}  // namespace
