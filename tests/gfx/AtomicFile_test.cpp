// Tests of the safe file writer: whole replacement, kept modes, links, failures, and the
// temporaries of killed saves.
#include "gfx/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <set>
#include <string>
#include <vector>

#include "tests/support/FileSizeLimit.h"
#include "tests/support/ScopedTempDir.h"

namespace {

std::set<std::string> namesIn(const std::string& directory) {
    std::set<std::string> names;
    DIR* dir = opendir(directory.c_str());
    if (dir == nullptr) return names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.insert(name);
    }
    closedir(dir);
    return names;
}

std::string contents(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!readBinaryFile(path, &bytes)) return "<unreadable>";
    return std::string(bytes.begin(), bytes.end());
}

bool save(const char* name, const std::string& text, int* error = nullptr) {
    return writeFileAtomically(name, reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                               error);
}

mode_t modeOf(const char* name) {
    struct stat info;
    return lstat(name, &info) == 0 ? info.st_mode : 0;
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.ok()); }
    ScopedTempDir dir;
};

TEST_F(AtomicFileTest, ReplacesTheFileWholeAndKeepsItsMode) {
    ASSERT_TRUE(writeTextFile("options.ctl", std::string(500, 'o')));
    ASSERT_EQ(chmod("options.ctl", 0640), 0);
    int error = -1;
    ASSERT_TRUE(save("options.ctl", "new", &error));
    EXPECT_EQ(contents("options.ctl"), "new");
    EXPECT_EQ(modeOf("options.ctl") & 07777, 0640u);
    EXPECT_EQ(namesIn("."), std::set<std::string>{"options.ctl"});
    // A new file gets what fopen would have given it.
    const mode_t mask = umask(022);
    ASSERT_TRUE(save("fresh.arn", ""));
    umask(mask);
    EXPECT_EQ(modeOf("fresh.arn") & 07777, 0644u);
    EXPECT_EQ(contents("fresh.arn"), "");
}

TEST_F(AtomicFileTest, ALinkIsReplacedAndWhatItPointedAtStaysUntouched) {
    ASSERT_TRUE(makeDirectory("shipped"));
    ASSERT_TRUE(writeTextFile("shipped/rooms.arn", "shipped level"));
    ASSERT_EQ(symlink("shipped/rooms.arn", "rooms.arn"), 0);
    ASSERT_TRUE(save("rooms.arn", "my level"));
    EXPECT_TRUE(S_ISREG(modeOf("rooms.arn")));
    EXPECT_EQ(contents("rooms.arn"), "my level");
    EXPECT_EQ(contents("shipped/rooms.arn"), "shipped level");
    // A dangling link is replaced the same way.
    ASSERT_EQ(symlink("nowhere/x", "dangling.ctl"), 0);
    ASSERT_TRUE(save("dangling.ctl", "saved"));
    EXPECT_EQ(contents("dangling.ctl"), "saved");
}

TEST_F(AtomicFileTest, AFileInAnotherDirectoryGetsItsTemporaryThere) {
    ASSERT_TRUE(makeDirectory("levels"));
    ASSERT_TRUE(save("levels/a.arn", "a"));
    EXPECT_EQ(contents("levels/a.arn"), "a");
    EXPECT_EQ(namesIn("levels"), std::set<std::string>{"a.arn"});
    EXPECT_EQ(namesIn("."), std::set<std::string>{"levels"});
}

// Each way to fail keeps the old file and leaves nothing behind; the reason comes back.
TEST_F(AtomicFileTest, AFailedSaveKeepsTheOldFileAndReportsWhy) {
    ASSERT_TRUE(writeTextFile("keep.ctl", "old"));
    ASSERT_TRUE(makeDirectory("folder.ctl"));
    ASSERT_TRUE(makeDirectory("folder.ctl/inside"));
    int error = 0;
    {
        FileSizeLimit full(2);  // the disk is full
        EXPECT_FALSE(save("keep.ctl", "longer than two bytes", &error));
    }
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(contents("keep.ctl"), "old");
    EXPECT_FALSE(save("folder.ctl", "x", &error));  // a directory that is not empty is in the way
    EXPECT_TRUE(error == ENOTEMPTY || error == EEXIST || error == EISDIR) << error;
    EXPECT_FALSE(save("no/such/folder/x.arn", "x", &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(save("", "x", &error));
    EXPECT_EQ(error, EINVAL);
    EXPECT_FALSE(writeFileAtomically(nullptr, nullptr, 0));
    EXPECT_EQ(namesIn("."), (std::set<std::string>{"keep.ctl", "folder.ctl"}));
}

// A save killed half-way (here by the file size signal, in a child) leaves its temporary; the
// next save of that file removes it, and only it.
TEST_F(AtomicFileTest, TemporariesOfKilledSavesGoAtTheNextSaveOfTheFile) {
    const std::string big(4096, 'b');
    for (int kill = 0; kill < 5; ++kill) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit limit = {100, 100};
            setrlimit(RLIMIT_FSIZE, &limit);
            save("options.ctl", big);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the save was not killed";
    }
    // Each killed save removed the leftover of the one before it: one stray temporary remains.
    std::set<std::string> left = namesIn(".");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.begin()->rfind(".options.ctl.tavrin-tmp.", 0), 0u) << *left.begin();
    // Names a player might use, another file's leftover, and a save still running (locked).
    const char* const others[] = {"options.ctl.ABCDEF", ".options.ctl.tavrin-tmp.toolong",
                                  ".control.ctl.tavrin-tmp.ABCDEF", "options.ctl.tavrin-tmp.AB"};
    for (const char* name : others) ASSERT_TRUE(writeTextFile(name, "mine"));
    ASSERT_TRUE(writeTextFile(".options.ctl.tavrin-tmp.RUNNIN", "in progress"));
    int running = open(".options.ctl.tavrin-tmp.RUNNIN", O_RDONLY);
    ASSERT_GE(running, 0);
    ASSERT_EQ(flock(running, LOCK_EX), 0);

    ASSERT_TRUE(save("options.ctl", "saved"));
    close(running);
    std::set<std::string> expected(std::begin(others), std::end(others));
    expected.insert("options.ctl");
    expected.insert(".options.ctl.tavrin-tmp.RUNNIN");
    EXPECT_EQ(namesIn("."), expected);
    EXPECT_EQ(contents("options.ctl"), "saved");
}

TEST_F(AtomicFileTest, AVeryLongNameStillGetsALegalTemporary) {
    const std::string name(250, 'n');
    ASSERT_TRUE(save(name.c_str(), "long"));
    EXPECT_EQ(contents(name), "long");
    EXPECT_EQ(namesIn("."), std::set<std::string>{name});
}

}  // namespace
