// Tests of the replay list: its order, what each row says, damaged files with their reasons,
// keeping and deleting.
#include "replay/ReplayCatalog.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <string>
#include <vector>

#include "replay/ReplayWriter.h"
#include "tests/replay/ReplayTestMatch.h"
#include "tests/support/ScopedTempDir.h"

namespace {

// A replay of `ticks` ticks without commands at 10 ticks a second; winner -2 leaves it cut.
void writeReplay(const std::string& path, int ticks, int winner, const char* level = "meadow.arn",
                 int formatVersion = replayNewestFormatVersion) {
    // Starts from the shared three-player header and changes only what a test needs. An ASSERT
    // that fails here leaves only this helper, and the calling test runs on.
    ReplayHeader header = testHeader(3, 7);
    header.formatVersion = formatVersion;
    // Option 0 is the game speed in ticks a second, so a listed length is the tick count divided
    // by 10.
    header.options[0] = 10;
    header.levelName = level;
    ReplayWriter writer;
    ASSERT_TRUE(writer.open(path.c_str(), header));
    for (int t = 0; t < ticks; ++t) writer.recordTick(t, TickCommands());
    // A winner of -1 still writes an end record, for a match that ended with nobody winning. Only
    // -2 skips it, as if the game had stopped in mid-match.
    if (winner >= -1) writer.recordEnd(ticks, winner);
}

std::vector<uint8_t> bytesOf(const std::string& path) {
    std::vector<uint8_t> bytes;
    // EXPECT instead of ASSERT, because gtest's ASSERT macros return without a value and so need a
    // void function.
    EXPECT_TRUE(readBinaryFile(path, &bytes));
    return bytes;
}

void setFileTime(const std::string& path, std::time_t when) {
    utimbuf times = {when, when};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

// Keeps the order of the listings, so comparing the result checks the sorting as well as the
// names.
std::vector<std::string> namesOf(const ReplayCatalog& catalog) {
    std::vector<std::string> names;
    for (const ReplayListing& l : catalog.listings()) names.push_back(l.name);
    return names;
}

class ReplayCatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Replay names hold a date and time without a zone. Fixing the zone lets the tests compare
        // with exact epoch seconds on any machine, and tzset makes the C library take it up.
        setenv("TZ", "UTC", 1);
        tzset();
        ASSERT_TRUE(makeDirectory("replays"));
    }
    ScopedTempDir dir;
};

TEST_F(ReplayCatalogTest, ListsNewestFirstKeptOnesAndOthersByTheirTime) {
    writeReplay("replays/20261224-090000.rpl", 10, 0);
    writeReplay("replays/20261224-090000-2.rpl", 10, 0);
    // All three share one second, so the number at the end decides: 10 counts as newer than 2,
    // where comparing the names as text would put "-2" after "-10".
    writeReplay("replays/20261224-090000-10.rpl", 10, 0);
    writeReplay("replays/20261223-235959.rpl", 10, 0);
    ASSERT_TRUE(makeDirectory("replays/kept"));
    writeReplay("replays/kept/20261224-080000.rpl", 10, 0);
    // A friend's file counts by its modification time: 2026-12-24 08:30 UTC.
    writeReplay("replays/from-a-friend.rpl", 10, 0);
    // This comes to 1798101600, 1200 seconds before the 09:00 replays and 2400 after the kept one
    // of 08:00, so the file must sort between them.
    setFileTime("replays/from-a-friend.rpl", 1798100000 + 1800 - 200);
    ASSERT_TRUE(writeTextFile("replays/notes.txt", "not listed"));
    ReplayCatalog catalog;
    ASSERT_TRUE(catalog.read("replays"));
    EXPECT_EQ(namesOf(catalog),
              (std::vector<std::string>{"20261224-090000-10.rpl", "20261224-090000-2.rpl",
                                        "20261224-090000.rpl", "from-a-friend.rpl",
                                        "20261224-080000.rpl", "20261223-235959.rpl"}));
    // The kept replay stands at its own time among the others, not in a group apart.
    const ReplayListing& kept = catalog.listings()[4];
    EXPECT_TRUE(kept.kept);
    EXPECT_EQ(kept.path, "replays/kept/20261224-080000.rpl");
    // The file was written only a moment ago, so this time has to come from its name.
    EXPECT_EQ(catalog.listings()[2].when, 1798102800);  // 2026-12-24 09:00:00 UTC
    EXPECT_FALSE(catalog.listings()[0].kept);
}

TEST_F(ReplayCatalogTest, ARowHasTheLevelThePlayersTheWinnerAndTheLength) {
    writeReplay("replays/20261224-090000.rpl", 754, 2, "pillars.arn");
    writeReplay("replays/20261224-100000.rpl", 33, -1);
    writeReplay("replays/20261224-110000.rpl", 60, -2);
    ReplayCatalog catalog;
    ASSERT_TRUE(catalog.read("replays"));
    ASSERT_EQ(catalog.listings().size(), 3u);
    // The newest comes first, so the rows run opposite to the order of writing. A missing end
    // record is no damage: the row stays readable, unfinished and without a problem.
    const ReplayListing& cut = catalog.listings()[0];
    EXPECT_TRUE(cut.readable);
    EXPECT_FALSE(cut.finished);
    EXPECT_EQ(cut.problem, "");
    EXPECT_EQ(cut.ticks, 60);
    EXPECT_EQ(cut.lengthSeconds, 6);
    const ReplayListing& quit = catalog.listings()[1];
    EXPECT_TRUE(quit.finished);
    EXPECT_EQ(quit.winner, -1);
    // 33 ticks at 10 a second are 3.3 seconds, and the part of a second is dropped.
    EXPECT_EQ(quit.lengthSeconds, 3);
    const ReplayListing& won = catalog.listings()[2];
    EXPECT_TRUE(won.readable && won.finished);
    EXPECT_EQ(won.problem, "");
    EXPECT_EQ(won.level, "pillars.arn");
    EXPECT_EQ(won.players, (std::vector<std::string>{"P1", "P2", "P3"}));
    EXPECT_EQ(won.winner, 2);
    EXPECT_EQ(won.ticks, 754);
    EXPECT_EQ(won.lengthSeconds, 75);  // 754 ticks of 100 ms
}

TEST_F(ReplayCatalogTest, AFileThatCannotBeReadIsListedWithItsReason) {
    // The oldest format has no checksums, so the bytes patched below reach the check each case is
    // about instead of failing a checksum first.
    writeReplay("good.rpl", 40, 1, "meadow.arn", replayFormatVersion);
    const std::vector<uint8_t> good = bytesOf("good.rpl");
    std::vector<uint8_t> version = good;
    version[8] = 99;
    std::vector<uint8_t> records = good;
    // The end record takes six bytes: its 0xFF mark, four for the tick count and one for the
    // winner. The seventh from the end is therefore the last byte of the tick records.
    records[records.size() - 7] = 0xFE;  // a hand-over where version 1 has none
    writeReplay("newest.rpl", 40, 1);
    std::vector<uint8_t> block = bytesOf("newest.rpl");
    block[block.size() - 7] ^= 0x40;  // inside the last block's records
    std::vector<uint8_t> header = bytesOf("newest.rpl");
    // The format version at bytes 8 and 9 stays intact, so the file is still read as one with a
    // header checksum.
    header[12] ^= 0x01;  // inside the game version
    const std::vector<uint8_t> headerCut(good.begin(), good.begin() + 40);
    // A file is readable when its header is sound. Damage among the ticks keeps the row readable
    // but gives it a problem, and the reason need only be a part of that text.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool readable;
        const char* reason;
    };
    const Case cases[] = {
        {"empty.rpl", {}, false, "not a replay (no TAVRPLAY mark) at byte 0"},
        {"text.rpl",
         {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'},
         false,
         "not a replay (no TAVRPLAY mark) at byte 0"},
        {"version.rpl", version, false, "format version 99"},
        {"short.rpl", headerCut, false, "the file ends inside"},
        {"records.rpl", records, true, "the unknown tick record 254"},
        {"block.rpl", block, true, "the checksum of the block at byte"},
        {"header.rpl", header, false, "the header's checksum does not match"},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(writeBinaryFile(std::string("replays/") + c.name, c.bytes));
    ReplayCatalog catalog;
    ASSERT_TRUE(catalog.read("replays"));
    // good.rpl and newest.rpl lie outside the replays folder and add no rows.
    ASSERT_EQ(catalog.listings().size(), 7u);
    for (const Case& c : cases) {
        bool found = false;
        // These names carry no date, so the rows sort by modification times that may be equal.
        // Each case is looked up by name, not by position.
        for (const ReplayListing& l : catalog.listings()) {
            if (l.name != c.name) continue;
            found = true;
            EXPECT_EQ(l.readable, c.readable) << c.name;
            EXPECT_NE(l.problem.find(c.reason), std::string::npos) << c.name << ": " << l.problem;
            EXPECT_EQ(l.problem.find("replays/"), std::string::npos)
                << "no file name in the reason";
            // Holds for records.rpl too, whose end record is intact: the damage comes before it.
            EXPECT_FALSE(l.finished) << c.name;
        }
        EXPECT_TRUE(found) << c.name;
    }
}

TEST_F(ReplayCatalogTest, KeepMovesAReplayToTheKeptFolderAndDeleteRemovesIt) {
    writeReplay("replays/20261224-090000.rpl", 10, 0);
    writeReplay("replays/20261224-100000.rpl", 10, 0);
    ReplayCatalog catalog;
    ASSERT_TRUE(catalog.read("replays"));
    std::string error;
    ASSERT_TRUE(keepReplay(catalog.listings()[1], "replays", &error)) << error;
    // Keeping works on the files and is not given the catalog, so the folder is read again to see
    // the move.
    ASSERT_TRUE(catalog.read("replays"));
    ASSERT_EQ(namesOf(catalog),
              (std::vector<std::string>{"20261224-100000.rpl", "20261224-090000.rpl"}));
    EXPECT_TRUE(catalog.listings()[1].kept);
    EXPECT_TRUE(catalog.listings()[1].finished) << "a kept replay still reads";
    // A second file of the same name is not kept over the first.
    writeReplay("replays/20261224-090000.rpl", 10, 0);
    ASSERT_TRUE(catalog.read("replays"));
    ASSERT_EQ(catalog.listings().size(), 3u);
    // Both files have the same name and time, so either may come first; the kept flag tells which
    // is the new one. It is a copy, independent of later reads.
    const ReplayListing again =
        catalog.listings()[1].kept ? catalog.listings()[2] : catalog.listings()[1];
    EXPECT_FALSE(keepReplay(again, "replays", &error));
    EXPECT_NE(error.find("kept replay has this name"), std::string::npos) << error;

    ASSERT_TRUE(deleteReplay(catalog.listings()[0], &error)) << error;
    ASSERT_TRUE(catalog.read("replays"));
    // The kept replay and its namesake remain, which also shows that the refused keep removed
    // neither.
    EXPECT_EQ(catalog.listings().size(), 2u);
    // Filling in the path alone is enough to reach the system's error for a file that is not
    // there.
    ReplayListing gone;
    gone.path = "replays/gone.rpl";
    EXPECT_FALSE(deleteReplay(gone, &error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

TEST_F(ReplayCatalogTest, AMissingFolderGivesAnEmptyList) {
    ReplayCatalog catalog;
    // The result tells of the failure, while the list can still be walked as an empty one.
    EXPECT_FALSE(catalog.read("nowhere"));
    EXPECT_TRUE(catalog.listings().empty());
}

}  // namespace
