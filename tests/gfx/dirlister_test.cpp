// Tests of the directory lister: sorted order, case-blind extensions, regular files only.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gfx/Vrek_DirLister.h"
#include "tests/support/ScopedTempDir.h"

namespace {

// Checks that a lister hands out the names with one extension, one per next() call, and ends with
// null. listAll drains a fresh lister into a vector, so a test can compare a whole listing at
// once; the other tests call next() themselves to watch the search state between calls. The files
// are made under bare names in a temporary directory. The last test goes beneath the lister to the
// find functions and their -1 handle.
std::vector<std::string> listAll(const char* extension) {
    Vrek_DirLister lister(extension);
    std::vector<std::string> names;
    while (const char* name = lister.next()) names.push_back(name);
    EXPECT_EQ(lister.next(), nullptr);  // exhausted stays exhausted
    return names;
}

class DirListerTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no files are written when the
    // directory could not be made.
    void SetUp() override { ASSERT_TRUE(dir.ok()); }
    ScopedTempDir dir;
};

TEST_F(DirListerTest, ListsMatchingRegularFilesInByteOrder) {
    // The dot is part of the match: "snk" and "x_snk" stay out, while ".snk" is listed although
    // nothing precedes its dot.
    for (const char* name :
         {"b.snk", "A.SNK", "c.Snk", "a.snk", "d.snk.bak", "e.thm", "snk", ".snk", "x_snk"})
        ASSERT_TRUE(writeTextFile(name, "x"));
    ASSERT_TRUE(makeDirectory("dir.snk"));
    // Links are judged by their target: link.snk reaches a regular file and is listed, the
    // dangling link and the one to a directory are not.
    ASSERT_EQ(symlink("b.snk", "link.snk"), 0);
    ASSERT_EQ(symlink("nowhere", "dead.snk"), 0);
    ASSERT_EQ(symlink("dir.snk", "dirlink.snk"), 0);
    EXPECT_EQ(listAll("snk"),
              (std::vector<std::string>{".snk", "A.SNK", "a.snk", "b.snk", "c.Snk", "link.snk"}));
    EXPECT_EQ(listAll("thm"), (std::vector<std::string>{"e.thm"}));
}

TEST_F(DirListerTest, NoMatchGivesNullAndALaterCallLooksAgain) {
    ASSERT_TRUE(writeTextFile("level.arn", "x"));
    Vrek_DirLister lister("xm");
    EXPECT_EQ(lister.next(), nullptr);
    EXPECT_EQ(lister.next(), nullptr);
    // A search without a match leaves the lister as new, which is why the next call can find
    // tune.XM, created in between.
    EXPECT_TRUE(lister.first);
    EXPECT_EQ(lister.handle, -1);
    ASSERT_TRUE(writeTextFile("tune.XM", "x"));
    const char* name = lister.next();
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "tune.XM");
    EXPECT_FALSE(lister.first);
    EXPECT_EQ(lister.next(), nullptr);
}

TEST_F(DirListerTest, PatternAndFreshStateAndUnusedListerCloses) {
    Vrek_DirLister lister("arn");
    EXPECT_STREQ(lister.pattern, "*.arn");
    EXPECT_TRUE(lister.first);
    EXPECT_EQ(lister.handle, -1);
}

TEST_F(DirListerTest, NamesAreBareAndOpenable) {
    ASSERT_TRUE(writeTextFile("one.mod", "payload"));
    std::vector<std::string> names = listAll("mod");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], "one.mod");
    EXPECT_EQ(access(names[0].c_str(), R_OK), 0);
}

TEST(FileSearchTest, FirstWithoutMatchLeavesTheRecord) {
    ScopedTempDir dir;
    ASSERT_TRUE(dir.ok());
    FileSearchRecord record;
    std::snprintf(record.name, sizeof record.name, "untouched");
    // A failed search returns -1 without touching the record. That -1 may then go to findNextFile,
    // which reports no more files, and to closeFileSearch.
    EXPECT_EQ(findFirstFile("*.none", &record), -1);
    EXPECT_STREQ(record.name, "untouched");
    EXPECT_FALSE(findNextFile(-1, &record));
    closeFileSearch(-1);
}

}  // namespace
