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
    EXPECT_EQ(error, 0);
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
    ASSERT_EQ(chmod("shipped/rooms.arn", 0600), 0);
    ASSERT_EQ(symlink("shipped/rooms.arn", "rooms.arn"), 0);
    // The new file gets a new file's mode: neither the link's 0777 nor its target's.
    const mode_t mask = umask(022);
    const bool saved = save("rooms.arn", "my level");
    umask(mask);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(S_ISREG(modeOf("rooms.arn")));
    EXPECT_EQ(modeOf("rooms.arn") & 07777, 0644u);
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

// In a directory the player may write but not read (0300), the rename works but the directory
// cannot be opened to flush it: the save says it replaced the file, and why that may not last.
// Root reads every directory, so as root the save runs in a child that became nobody.
TEST_F(AtomicFileTest, ASaveThatCannotBeMadeDurableSaysItReplacedTheFile) {
    ASSERT_TRUE(makeDirectory("writeonly"));
    ASSERT_TRUE(writeTextFile("writeonly/keep.ctl", "old"));
    const uid_t nobody = 65534;
    if (geteuid() == 0) {
        ASSERT_EQ(chown("writeonly", nobody, nobody), 0);
    }
    ASSERT_EQ(chmod("writeonly", 0300), 0);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int answer[2] = {-1, -1};
        // Into the directory first: nobody may not pass the folders above it.
        const bool inside = chdir("writeonly") == 0;
        const bool dropped = geteuid() != 0 || (setgid(nobody) == 0 && setuid(nobody) == 0);
        if (inside && dropped) {
            answer[0] = save("keep.ctl", "new", &answer[1]) ? 1 : 0;
        }
        const ssize_t sent = write(pipeEnds[1], answer, sizeof answer);
        _exit(sent == sizeof answer ? 0 : 1);
    }
    close(pipeEnds[1]);
    int answer[2] = {-1, -1};
    const ssize_t got = read(pipeEnds[0], answer, sizeof answer);
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    chmod("writeonly", 0700);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof answer));
    EXPECT_EQ(answer[0], 1) << "the file was replaced, so the save must not say it kept the old one";
    EXPECT_EQ(answer[1], EACCES);
    EXPECT_EQ(contents("writeonly/keep.ctl"), "new");
    EXPECT_EQ(namesIn("writeonly"), std::set<std::string>{"keep.ctl"});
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
