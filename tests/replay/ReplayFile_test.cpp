// Tests of the replay file: a recorded match plays back the same, stays small, survives a cut at
// any byte, and every kind of damage is refused with what and where.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "replay/ReplayBlocks.h"
#include "replay/ReplayReader.h"
#include "replay/ReplayRecords.h"
#include "replay/ReplaySimulator.h"
#include "tests/replay/ReplayTestMatch.h"
#include "tests/support/ScopedTempDir.h"

namespace {

// Opens a recorded file and simulates it to its end; every goes straight to simulateReplay, and
// with 1 the caller gets a check for each tick. EXPECT is used because the ASSERT macros cannot
// return from a function with a result.
ReplayRun simulateFile(const std::string& file, int every = 0) {
    ReplayRun run;
    ReplayReader reader;
    EXPECT_TRUE(reader.open(file.c_str())) << reader.error();
    simulateReplay(reader, every, &run);
    return run;
}

std::vector<uint8_t> bytesOf(const std::string& file) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(readBinaryFile(file, &bytes));
    return bytes;
}

// The header with its checksum from version 3 on.
size_t headerSize(const ReplayHeader& header) {
    std::vector<uint8_t> bytes;
    encodeReplayHeader(header, &bytes);
    const bool checksummed = header.formatVersion >= replayChecksumFormatVersion;
    return bytes.size() + (checksummed ? replayChecksumBytes : 0);
}

TEST(ReplayFile, AWonMatchPlaysBackTickForTickWithItsScoresAndWinner) {
    ScopedTempDir dir;
    ReplayHeader header = testHeader(4, 99, TAVRIN_SOURCE_DIR "/tests/game/levels/pillars.arn");
    header.options[7] = 6;  // points to win, so the match ends
    LiveRecording live =
        recordLiveMatch(header, "won.rpl", 20000, [](int t) { return scriptedCommands(t, 2); });
    // A winner proves the match ended by itself within the 20000 ticks, so the comparisons below
    // cover a real ending.
    ASSERT_GE(live.winner, 0);
    ReplayRun run = simulateFile("won.rpl", 1);
    EXPECT_EQ(run.problem, "");
    EXPECT_EQ(run.end, replayFinished);
    EXPECT_EQ(run.ticks, live.ticks);
    EXPECT_EQ(run.winner, live.winner);
    EXPECT_EQ(run.scores, live.scores);
    // The sizes must agree before the loop, which indexes both lists with the same t.
    ASSERT_EQ(run.checks.size(), live.hashes.size());
    // Comparing tick by tick names the first tick where playback leaves the live match, which the
    // final hash alone could not do.
    for (size_t t = 0; t < live.hashes.size(); ++t)
        ASSERT_EQ(run.checks[t].hash, live.hashes[t]) << "states part at tick " << t;
    EXPECT_EQ(run.hash, live.hashes.back());
}

TEST(ReplayFile, CommandsOfEveryShapeComeBackInTheirOrder) {
    ScopedTempDir dir;
    ReplayHeader header = testHeader(8, 3);
    // Points to win are set out of reach, so that the match does not end before all 700 ticks are
    // recorded.
    header.options[7] = 10000;
    // Ticks with one command, a long run of empty ticks, 126 and 127 (the long record) and 300
    // commands, every player and every command.
    auto script = [](int t) {
        TickCommands c;
        const int sizes[] = {1, 0, 126, 127, 300, 7};
        // Ticks 6 to 399 are empty, then tick 400 brings two commands, so the reader must come out
        // of a long quiet run at exactly the right tick. Ticks 401 to 699 are empty again, up to
        // the end.
        const int n = t < 6 ? sizes[t] : (t == 400 ? 2 : 0);
        // The player changes fastest: k = 0 to 7 gives command 0 to players 0 to 7, k = 8 gives
        // command 1 to player 0, and k = 55 gives command 6 to player 7. All 56 pairs thus occur
        // within the tick of 126 commands.
        for (int k = 0; k < n; ++k) c.push_back(TickCommand{k % 8, (k / 8) % 7});
        return c;
    };
    LiveRecording live = recordLiveMatch(header, "shapes.rpl", 700, script);
    ReplayReader reader;
    ASSERT_TRUE(reader.open("shapes.rpl")) << reader.error();
    TickCommands got;
    for (int t = 0; t < 700; ++t) {
        ASSERT_EQ(reader.nextTick(&got), replayTickRead) << "tick " << t;
        // The script depends on t alone, so calling it again yields the expected commands without
        // storing them.
        ASSERT_EQ(got, script(t)) << "tick " << t;
    }
    EXPECT_EQ(reader.nextTick(&got), replayFinished);
    // The recording stopped with nobody having won, which the end record gives back as -1.
    EXPECT_EQ(reader.endWinner(), -1);
    EXPECT_EQ(reader.ticksRead(), live.ticks);
}

TEST(ReplayFile, AFiveMinuteEightPlayerMatchTakesAFewKilobytes) {
    ScopedTempDir dir;
    ReplayHeader header = testHeader(8, 5, TAVRIN_SOURCE_DIR "/tests/game/levels/maze.arn");
    header.options[7] = 10000;
    for (ReplayPlayer& p : header.players) p.computer = p.slot >= 4;
    const int fiveMinutes = 5 * 60 * 12;
    // Four human players, each pressing a key about twice a second: a turn now and then, a shot
    // every other second.
    auto players = [](int t) {
        TickCommands c;
        for (int p = 0; p < 4; ++p) {
            if ((t + 3 * p) % 9 == 0) c.push_back(TickCommand{p, (t / 9 + p) % 4});
            if ((t + 5 * p) % 24 == 0) c.push_back(TickCommand{p, commandFire});
        }
        return c;
    };
    recordLiveMatch(header, "long.rpl", fiveMinutes, players);
    ReplayReader reader;
    ASSERT_TRUE(reader.open("long.rpl")) << reader.error();
    EXPECT_TRUE(std::equal(header.cells, header.cells + arenaCellCount, reader.header().cells))
        << "the maze comes back cell for cell";
    EXPECT_LT(bytesOf("long.rpl").size(), 8000u);
    // Quiet ticks cost well under a byte each: without checksums a byte every 128 ticks, with
    // them about nine bytes every write of 25 ticks.
    recordLiveMatch(header, "quiet.rpl", 1000, [](int) { return TickCommands(); });
    EXPECT_LT(bytesOf("quiet.rpl").size() - headerSize(header), 1000u * 9 / replayFlushTicks + 20);
    header.formatVersion = replayFormatVersion;
    recordLiveMatch(header, "quiet1.rpl", 1000, [](int) { return TickCommands(); });
    EXPECT_LT(bytesOf("quiet1.rpl").size() - headerSize(header), 60u);
}

// Without checksums and with them (where a cut inside a write plays to the write before it).
class ReplayCut : public ::testing::TestWithParam<int> {};

TEST_P(ReplayCut, ACutAtAnyByteOfTheTicksPlaysToTheLastCompleteTick) {
    ScopedTempDir dir;
    ReplayHeader header = testHeader(3, 11);
    header.formatVersion = GetParam();
    header.options[7] = 10000;
    recordLiveMatch(header, "full.rpl", 300, [](int t) { return scriptedCommands(t, 2); });
    const std::vector<uint8_t> bytes = bytesOf("full.rpl");
    const size_t start = headerSize(header);
    // Where each complete tick ends, read from the whole file.
    std::vector<size_t> ticksAt(bytes.size() + 1, 0);
    int lastTicks = -1;
    for (size_t cut = start; cut <= bytes.size(); ++cut) {
        ReplayReader reader;
        ASSERT_TRUE(reader.openBytes(bytes.data(), cut, "cut.rpl")) << reader.error();
        TickCommands got;
        ReplayTickResult r;
        while ((r = reader.nextTick(&got)) == replayTickRead) {
        }
        if (cut == bytes.size()) {
            EXPECT_EQ(r, replayFinished);
            EXPECT_EQ(reader.ticksRead(), 300);
        } else {
            ASSERT_EQ(r, replayCut) << "cut at " << cut << ": " << reader.error();
            ASSERT_GE(reader.ticksRead(), lastTicks) << "cut at " << cut;
            ASSERT_LE(reader.ticksRead(), 300);
            lastTicks = reader.ticksRead();
        }
    }
    EXPECT_EQ(lastTicks, 300) << "a cut inside the end record still has every tick";
    for (size_t cut = 0; cut < start; cut += 7) {
        ReplayReader reader;
        EXPECT_FALSE(reader.openBytes(bytes.data(), cut, "short.rpl")) << "cut at " << cut;
        EXPECT_NE(reader.error().find("short.rpl: "), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, ReplayCut,
                         ::testing::Values(replayFormatVersion, replayChecksumFormatVersion));

TEST(ReplayFile, AKilledMatchLeavesEveryFlushedTickReadable) {
    ScopedTempDir dir;
    ReplayHeader header = testHeader(2, 1);
    header.options[7] = 10000;
    ReplayWriter writer;
    ASSERT_TRUE(writer.open("live.rpl", header));
    // Two full flush intervals and three ticks more: those last three are still in the writer's
    // hands when the file is read.
    for (int t = 0; t < 2 * replayFlushTicks + 3; ++t) writer.recordTick(t, scriptedCommands(t, 2));
    // The writer is still open, as in a process killed now: the file holds what was flushed.
    ReplayReader reader;
    // The reader must open the file while writer is in scope and not closed, or the test would no
    // longer stand for a killed process.
    ASSERT_TRUE(reader.open("live.rpl")) << reader.error();
    TickCommands got;
    int t = 0;
    ReplayTickResult r;
    while ((r = reader.nextTick(&got)) == replayTickRead) {
        ASSERT_EQ(got, scriptedCommands(t, 2)) << "tick " << t;
        ++t;
    }
    EXPECT_EQ(r, replayCut);
    // Exactly the flushed ticks come back; the three after the second flush do not. The result is
    // a cut because no end record was written.
    EXPECT_EQ(t, 2 * replayFlushTicks);
}

TEST(ReplayFile, AReplayThatCannotBeWrittenLetsTheMatchGoOn) {
    ScopedTempDir dir;
    ReplayHeader header = testHeader(2, 1);
    ReplayWriter missing;
    EXPECT_FALSE(missing.open("no/such/folder/x.rpl", header));
    // After a failed open both record calls must do no harm, because the match goes on calling
    // them.
    missing.recordTick(0, scriptedCommands(0, 2));
    missing.recordEnd(1, -1);
    ReplayWriter full;
    // On Linux, /dev/full opens normally but refuses written data as if the disk were full. Where
    // it cannot be opened, this half of the test is skipped.
    if (std::FILE* probe = std::fopen("/dev/full", "wb")) {
        std::fclose(probe);
        full.open("/dev/full", header);
        // Three flush intervals make sure that buffered data is really sent to the device, where
        // the failure shows.
        for (int t = 0; t < 3 * replayFlushTicks; ++t) full.recordTick(t, scriptedCommands(t, 2));
        EXPECT_FALSE(full.isOpen()) << "a failed write closes the replay";
    }
}

// Patches applied to a recorded replay, with the message and byte the reader must give.
struct Damage {
    // Names the case in the failure output.
    const char* what;
    size_t at;  // offset of the patched byte (from the end when fromEnd)
    bool fromEnd;
    // Written over the good bytes from the offset on, so the file keeps its length.
    std::vector<uint8_t> bytes;
    // The start of the error after the file name; the end record cases stop before the offset,
    // which depends on the recording's size.
    const char* message;
    bool atOpen;  // refused by open, else by a later tick
};

TEST(ReplayFile, DamageIsRefusedWithWhatAndWhere) {
    ScopedTempDir dir;
    ReplayHeader header = testHeader(2, 4);
    header.formatVersion = replayFormatVersion;  // the offsets below are those of version 1
    header.levelName = "";
    header.gameVersion = "1.0";
    header.themeName = "t.thm";
    for (ReplayPlayer& p : header.players) p.name = "A", p.snakeBank = "s.snk";
    header.options[7] = 10000;
    recordLiveMatch(header, "good.rpl", 40, [](int t) { return scriptedCommands(t, 2); });
    const std::vector<uint8_t> good = bytesOf("good.rpl");
    // Offsets: magic 0, version 8, game version 10 (4 bytes), seed 14, options 18 (14 words),
    // level name 74, layout 75, run count 76, runs 78.
    const Damage cases[] = {
        {"magic", 0, false, {'X'}, "not a replay (no TAVRPLAY mark) at byte 0", true},
        {"version",
         8,
         false,
         {5, 0},
         "format version 5, this game reads versions 1 to 4 at byte 8",
         true},
        {"control character",
         11,
         false,
         {7},
         "a control character in the game version at byte 11",
         true},
        {"speed 0", 18, false, {0, 0, 0, 0}, "option 0 is 0 at byte 18", true},
        {"huge option", 22, false, {0xFF, 0xFF, 0, 0}, "option 1 is 65535 at byte 22", true},
        {"layout", 75, false, {7}, "the unknown level layout 7 at byte 75", true},
        {"no runs", 76, false, {0, 0}, "0 runs of cells in the level at byte 76", true},
        {"too few runs",
         76,
         false,
         {1, 0},
         "the level holds 51 of the arena's 4480 cells at byte 79",
         true},
        {"cell number",
         78,
         false,
         {255},
         "a run of 1 cells numbered 5 after 0 cells at byte 78",
         true},
        {"end ticks", 5, true, {41}, "the end names 41 ticks after 40 at byte ", false},
        {"end winner", 1, true, {5}, "the end names player 5 the winner at byte ", false},
    };
    for (const Damage& d : cases) {
        std::vector<uint8_t> bytes = good;
        const size_t at = d.fromEnd ? bytes.size() - d.at : d.at;
        for (size_t k = 0; k < d.bytes.size(); ++k) bytes[at + k] = d.bytes[k];
        ReplayReader reader;
        const bool opened = reader.openBytes(bytes.data(), bytes.size(), "bad.rpl");
        if (d.atOpen) {
            EXPECT_FALSE(opened) << d.what;
        } else {
            ASSERT_TRUE(opened) << d.what << ": " << reader.error();
            TickCommands got;
            while (reader.nextTick(&got) == replayTickRead) {
            }
        }
        EXPECT_EQ(reader.error().rfind(std::string("bad.rpl: ") + d.message, 0), 0u)
            << d.what << ": " << reader.error();
    }
}

TEST(ReplayFile, TickRecordsOutsideTheMatchAreRefused) {
    ScopedTempDir dir;
    ReplayHeader header = testHeader(2, 4);
    header.formatVersion = replayFormatVersion;  // records without blocks
    std::vector<uint8_t> base;
    encodeReplayHeader(header, &base);
    struct Case {
        std::vector<uint8_t> ticks;
        const char* message;
    };
    const Case cases[] = {
        {{0x80 | (2 << 3) | 1}, "a command 1 for player 2 of 2"},
        {{0xC0, 1, 7}, "a command 7 for player 0 of 2"},
        {{0xFE}, "the unknown tick record 254"},
        {{0x00, 0xFF, 1, 0, 0, 0, 0xFF, 0x00}, "1 bytes after the end"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = base;
        bytes.insert(bytes.end(), c.ticks.begin(), c.ticks.end());
        ReplayReader reader;
        ASSERT_TRUE(reader.openBytes(bytes.data(), bytes.size(), "t.rpl")) << reader.error();
        TickCommands got;
        ReplayTickResult r;
        while ((r = reader.nextTick(&got)) == replayTickRead) {
        }
        EXPECT_EQ(r, replayDamaged) << c.message;
        EXPECT_NE(reader.error().find(c.message), std::string::npos) << reader.error();
    }
    // Nine players.
    std::vector<uint8_t> nine;
    ReplayHeader many = testHeader(8, 4);
    encodeReplayHeader(many, &nine);
    ReplayReader reader;
    const size_t skillBytes = many.formatVersion >= replaySkillFormatVersion ? 1 : 0;
    const size_t countAt = nine.size() - skillBytes - 8 * (1 + 2 + 4 + 1 + 11 + 8) - 1;
    nine[countAt] = 9;
    EXPECT_FALSE(reader.openBytes(nine.data(), nine.size(), "n.rpl"));
    EXPECT_EQ(reader.error(),
              "n.rpl: 9 players, at most 8 can play at byte " + std::to_string(countAt));
}

TEST(ReplayFile, AFileThatIsNoReplayOrMissingSaysSo) {
    ScopedTempDir dir;
    ReplayReader missing;
    EXPECT_FALSE(missing.open("nothing.rpl"));
    // Only the beginning is compared, which leaves open what follows in the message.
    EXPECT_EQ(missing.error().rfind("nothing.rpl: cannot open it", 0), 0u) << missing.error();
    ASSERT_TRUE(writeTextFile("text.rpl", "hello"));
    ReplayReader text;
    EXPECT_FALSE(text.open("text.rpl"));
    // The text is shorter than the eight-byte mark, yet it must be reported as no replay, not as a
    // replay cut short.
    EXPECT_EQ(text.error(), "text.rpl: not a replay (no TAVRPLAY mark) at byte 0");
}

// A won match in the newest version (checksummed): whatever byte is damaged (the level, the game version, the level
// name, a tick record, the end record, a checksum or a block length), the replay is refused at
// open or its playback ends damaged; it never plays to an end as if nothing had happened. The
// verdict is the one of ReplayPlayback, which the window and tavrin-replay share.
TEST(ReplayFile, EveryDamagedByteOfAChecksummedReplayIsCaught) {
    ScopedTempDir dir;
    ReplayHeader header = testHeader(4, 99, TAVRIN_SOURCE_DIR "/tests/game/levels/pillars.arn");
    ASSERT_EQ(header.formatVersion, replayNewestFormatVersion) << "what every match is written in";
    ASSERT_GE(header.formatVersion, replayChecksumFormatVersion);
    header.options[7] = 6;
    const LiveRecording live =
        recordLiveMatch(header, "won.rpl", 5000, [](int t) { return scriptedCommands(t, 2); });
    ASSERT_GE(live.winner, 0);
    ASSERT_GT(live.ticks, 3 * replayFlushTicks) << "several writes, so several blocks";
    const std::vector<uint8_t> good = bytesOf("won.rpl");
    const size_t headerEnd = headerSize(header);
    for (size_t at = 0; at < good.size(); ++at) {
        for (const uint8_t flip : {0x01, 0x80, 0xFF}) {
            std::vector<uint8_t> bytes = good;
            bytes[at] ^= flip;
            ReplayReader reader;
            if (!reader.openBytes(bytes.data(), bytes.size(), "bad.rpl")) {
                ASSERT_LT(at, headerEnd) << "refused at open for a byte after the header";
                continue;
            }
            // The version field is the one byte no checksum can cover: a version 3 file read as
            // version 1 or 2 goes wrong in its records instead.
            const bool versionChanged = reader.header().formatVersion != header.formatVersion;
            ASSERT_TRUE(at >= headerEnd || versionChanged) << "a damaged header byte " << at;
            ReplayRun run;
            simulateReplay(reader, 0, &run);
            ASSERT_NE(run.problem, "") << "byte " << at << " ^ " << int(flip) << " went unseen";
            if (!versionChanged) {
                ASSERT_EQ(run.end, replayDamaged) << "byte " << at;
                ASSERT_EQ(run.problem.rfind("bad.rpl: ", 0), 0u) << run.problem;
            }
        }
    }
}

// A damaged block ends the replay where it starts: every tick before it plays, and the reader
// says which block, at its position in the file.
TEST(ReplayFile, ADamagedBlockPlaysTheTicksBeforeItAndSaysWhere) {
    ScopedTempDir dir;
    ReplayHeader header = testHeader(2, 7);
    header.options[7] = 10000;
    recordLiveMatch(header, "full.rpl", 4 * replayFlushTicks, [](int t) {
        return scriptedCommands(t, 2);
    });
    std::vector<uint8_t> bytes = bytesOf("full.rpl");
    // The third block: skip two frames from the end of the header.
    size_t block = headerSize(header);
    for (int k = 0; k < 2; ++k)
        block += replayBlockFrameBytes + (bytes[block] | (bytes[block + 1] << 8));
    bytes[block + 5] ^= 0x10;  // a record inside it
    ReplayReader reader;
    ASSERT_TRUE(reader.openBytes(bytes.data(), bytes.size(), "b.rpl")) << reader.error();
    TickCommands got;
    int t = 0;
    ReplayTickResult r;
    while ((r = reader.nextTick(&got)) == replayTickRead) {
        ASSERT_EQ(got, scriptedCommands(t, 2)) << "tick " << t;
        ++t;
    }
    EXPECT_EQ(r, replayDamaged);
    EXPECT_EQ(t, 2 * replayFlushTicks);
    EXPECT_EQ(reader.error(), "b.rpl: the checksum of the block at byte " + std::to_string(block) +
                                  " does not match: its records are damaged");
    // Its length and the length's complement disagree.
    bytes = bytesOf("full.rpl");
    bytes[block + 1] ^= 0x01;
    ASSERT_TRUE(reader.openBytes(bytes.data(), bytes.size(), "b.rpl"));
    while ((r = reader.nextTick(&got)) == replayTickRead) {
    }
    EXPECT_EQ(r, replayDamaged);
    EXPECT_EQ(reader.error(), "b.rpl: a damaged block length at byte " + std::to_string(block));
}

}  // namespace
