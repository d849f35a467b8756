// Tests of the replay files of played matches: their names and how many are kept.
#include "app/MatchReplays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/FileSearch.h"
#include "tests/support/ScopedTempDir.h"

namespace {

std::vector<std::string> filesIn(const char* folder) {
    std::vector<std::string> names;
    FileSearchRecord record;
    const FileSearchHandle search = findFirstFileIn(folder, "*", &record);
    if (search != -1) {
        do names.push_back(record.name);
        while (findNextFile(search, &record));
    }
    closeFileSearch(search);
    return names;
}

TEST(MatchReplays, NamesCarryTheDateAndTimeAndNeverReuseAFile) {
    ScopedTempDir dir;
    ASSERT_TRUE(makeDirectory("replays"));
    setenv("TZ", "UTC", 1);
    tzset();
    const std::time_t when = 1798102800;  // 2026-12-24 09:00:00 UTC
    EXPECT_EQ(newReplayFileName(when), "replays/20261224-090000.rpl");
    ASSERT_TRUE(writeTextFile("replays/20261224-090000.rpl", "x"));
    EXPECT_EQ(newReplayFileName(when), "replays/20261224-090000-2.rpl");
    ASSERT_TRUE(writeTextFile("replays/20261224-090000-2.rpl", "x"));
    EXPECT_EQ(newReplayFileName(when), "replays/20261224-090000-3.rpl");
}

TEST(MatchReplays, TheNewestAreKeptAndOtherFilesLeftAlone) {
    ScopedTempDir dir;
    ASSERT_TRUE(makeDirectory("r"));
    std::vector<std::string> own;
    for (int day = 10; day < 16; ++day) own.push_back("202612" + std::to_string(day) + "-101010.rpl");
    own.push_back("20261215-101010-2.rpl");
    for (const std::string& name : own) ASSERT_TRUE(writeTextFile("r/" + name, "x"));
    for (const char* other : {"from-a-friend.rpl", "notes.txt", "2026121-101010.rpl"})
        ASSERT_TRUE(writeTextFile(std::string("r/") + other, "x"));
    pruneReplays("r", 3);
    // The second replay of a second is the newer one.
    EXPECT_EQ(filesIn("r"),
              (std::vector<std::string>{"2026121-101010.rpl", "20261214-101010.rpl",
                                        "20261215-101010-2.rpl", "20261215-101010.rpl",
                                        "from-a-friend.rpl", "notes.txt"}));
    pruneReplays("r", 3);
    EXPECT_EQ(filesIn("r").size(), 6u) << "nothing more goes while there are no more than 3";
    pruneReplays("r", 1);
    EXPECT_EQ(filesIn("r"), (std::vector<std::string>{"2026121-101010.rpl", "20261215-101010-2.rpl",
                                                      "from-a-friend.rpl", "notes.txt"}));
}

}  // namespace
