// Tests of the replay files of played matches: their names and how many are kept.
#include "app/MatchReplays.h"
#include "app/MatchSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "gfx/FileSearch.h"
#include "gfx/List.h"
#include "gfx/Vrek_Sprite.h"
#include "replay/ContentHash.h"
#include "replay/ReplayCatalog.h"
#include "replay/ReplayHeader.h"
#include "tests/support/ScopedTempDir.h"

namespace {

// Lists the plain files in a folder; the tests compare the result with sorted lists, so they rely
// on the search giving names in byte order. The first find already fills the record, so it is
// stored before the next is asked for. A failed search (-1) gives an empty list.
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
    // File names carry local time, so the zone is fixed before the first name is made; tzset makes
    // the C library take up the change.
    setenv("TZ", "UTC", 1);
    tzset();
    const std::time_t when = 1798102800;  // 2026-12-24 09:00:00 UTC
    EXPECT_EQ(newReplayFileName(when), "replays/20261224-090000.rpl");
    ASSERT_TRUE(writeTextFile("replays/20261224-090000.rpl", "x"));
    // The first file of a second has no suffix, so the count starts at 2.
    EXPECT_EQ(newReplayFileName(when), "replays/20261224-090000-2.rpl");
    ASSERT_TRUE(writeTextFile("replays/20261224-090000-2.rpl", "x"));
    EXPECT_EQ(newReplayFileName(when), "replays/20261224-090000-3.rpl");
}

TEST(MatchReplays, TheNewestAreKeptAndOtherFilesLeftAlone) {
    ScopedTempDir dir;
    ASSERT_TRUE(makeDirectory("r"));
    std::vector<std::string> own;
    // Days 10 to 15 give six names and the "-2" below a seventh, so keeping 3 must remove days 10
    // to 13.
    for (int day = 10; day < 16; ++day)
        own.push_back("202612" + std::to_string(day) + "-101010.rpl");
    own.push_back("20261215-101010-2.rpl");
    for (const std::string& name : own) ASSERT_TRUE(writeTextFile("r/" + name, "x"));
    // These do not have the form of a generated name, the last because its date has only seven
    // digits, so they neither count towards the limit nor get removed.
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
    // In byte order "-2.rpl" comes before ".rpl", since '-' is less than '.'. Sorting by plain
    // name would therefore keep the wrong file here.
    pruneReplays("r", 1);
    EXPECT_EQ(filesIn("r"), (std::vector<std::string>{"2026121-101010.rpl", "20261215-101010-2.rpl",
                                                      "from-a-friend.rpl", "notes.txt"}));
}

TEST(MatchReplays, AKeptReplaySurvivesPruning) {
    ScopedTempDir dir;
    ASSERT_TRUE(makeDirectory("replays"));
    for (int day = 10; day < 16; ++day)
        ASSERT_TRUE(writeTextFile("replays/202612" + std::to_string(day) + "-101010.rpl", "x"));
    ReplayCatalog catalog;
    ASSERT_TRUE(catalog.read("replays"));
    ASSERT_EQ(catalog.listings().size(), 6u);
    // The oldest, kept: the pruning that follows a new match leaves it alone.
    std::string error;
    // Keeping moves the file into the "kept" subfolder, so five replays remain for the pruning and
    // days 14 and 15 survive it.
    ASSERT_TRUE(keepReplay(catalog.listings().back(), "replays", &error)) << error;
    pruneReplays("replays", 2);
    EXPECT_EQ(filesIn("replays"),
              (std::vector<std::string>{"20261214-101010.rpl", "20261215-101010.rpl"}));
    EXPECT_EQ(filesIn("replays/kept"), (std::vector<std::string>{"20261210-101010.rpl"}));
    // Even a limit of 0 does not reach into the subfolder.
    pruneReplays("replays", 0);
    EXPECT_EQ(filesIn("replays/kept"), (std::vector<std::string>{"20261210-101010.rpl"}));
}

// Uses EXPECT because gtest's ASSERT macros return without a value and cannot stand in a function
// that returns one.
uint64_t hashOf(const char* name) {
    uint64_t hash = 0;
    EXPECT_TRUE(fileContentHash(name, &hash)) << name;
    return hash;
}

// Lines of standard error.
int lineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(MatchReplays, BanksThatAreMissingOrDifferAreReplacedByTheFirst) {
    ScopedTempDir dir;
    // Each file's content includes its own name, so no two hashes agree by accident.
    for (const char* name : {"a.thm", "b.thm", "x.snk", "y.snk"})
        ASSERT_TRUE(writeTextFile(name, std::string("content of ") + name));
    // As start-up leaves them: element 0 of the list is the first bank.
    Vrek_Sprite x, y;
    List banks;
    banks.pushFront(&x);
    // Pushed last, y becomes element 0, matching "y.snk" at the front of snakeBankFiles; the two
    // lists must stay in step.
    banks.pushFront(&y);
    snakeBanks = &banks;
    snakeBankFiles = {"y.snk", "x.snk"};

    ReplayHeader header;
    header.themeName = "b.thm";
    header.themeHash = hashOf("b.thm");
    testing::internal::CaptureStderr();
    EXPECT_EQ(replayTheme(header), "b.thm");
    // Flipping one bit makes the hash differ while the named file still exists.
    header.themeHash ^= 1;
    EXPECT_EQ(replayTheme(header), "a.thm");
    header.themeName = "../b.thm";
    header.themeHash = hashOf("b.thm");
    EXPECT_EQ(replayTheme(header), "a.thm") << "only a bare file name is looked up";
    // The matching theme is silent; the two replaced ones write a line each.
    EXPECT_EQ(lineCount(testing::internal::GetCapturedStderr()), 2);

    // In order: a match, a wrong hash, a missing file, a path instead of a bare name, and a match
    // that is itself the first bank.
    const struct {
        std::string bank;
        uint64_t hash;
        Vrek_Sprite* shown;
    } players[] = {
        {"x.snk", hashOf("x.snk"), &x},
        {"x.snk", hashOf("y.snk"), &y},
        {"z.snk", 0, &y},
        {dir.path() + "/x.snk", hashOf("x.snk"), &y},
        {"y.snk", hashOf("y.snk"), &y},
    };
    header.players.clear();
    for (const auto& p : players) {
        ReplayPlayer player;
        player.snakeBank = p.bank;
        player.snakeHash = p.hash;
        header.players.push_back(player);
    }
    testing::internal::CaptureStderr();
    const std::vector<Vrek_Sprite*> shown = replaySnakeBanks(header);
    const std::string errors = testing::internal::GetCapturedStderr();
    // Must hold before the loop, which indexes both arrays by the same i.
    ASSERT_EQ(shown.size(), 5u);
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], players[i].shown) << players[i].bank;
    // Four players show y, but the last one asked for it, so only three are reported.
    EXPECT_EQ(lineCount(errors), 3) << errors;
    EXPECT_NE(errors.find("RPL : snake z.snk of  is missing or differs; the replay shows y.snk\n"),
              std::string::npos)
        << errors;
    // The list and sprites are locals of this test, so the global must not go on pointing at them.
    snakeBanks = nullptr;
    snakeBankFiles.clear();
}

}  // namespace
