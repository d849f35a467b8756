// Tests of the hand-over record of online replays: a player handed to the computer mid-match is
// handed over at the same tick when the replay plays, damaged records are refused, and a match on
// one machine is written in version 1 as before.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "replay/HandOverRecorder.h"
#include "replay/ReplayReader.h"
#include "replay/ReplayRecords.h"
#include "replay/ReplaySimulator.h"
#include "tests/replay/ReplayTestMatch.h"
#include "tests/support/ScopedTempDir.h"

namespace {

// Records a scripted match while handing players to the computer at chosen ticks, then plays the
// written file back and demands the same state hash after each tick. recordOnlineMatch is the live
// side: within a tick it sets the flags, records, and then plays, and the comparisons rest on that
// order. ReplayReader and simulateReplay are the playback side. Other tests put handmade tick
// bytes behind an encoded header to see damage refused, and check what a version 1 file can hold.
constexpr int humans = 3;
constexpr int matchTicks = 400;
// No command in these ticks: a hand-over there falls inside a run of empty ticks.
constexpr int silentFrom = 200;
// The end is exclusive: tick 259 is the last silent one, so a hand-over at tick 230 has empty
// ticks on both sides.
constexpr int silentTo = 260;

// Three players on three machines and a computer player, on a level with walls to hit.
ReplayHeader onlineHeader() {
    // testHeader makes players 0 and 1 humans and 2 and 3 computers. Player 2 is turned into a
    // human below, which gives the three humans that onlineCommands scripts.
    ReplayHeader header = testHeader(4, 31, TAVRIN_SOURCE_DIR "/tests/game/levels/pillars.arn");
    // Version 1 refuses the remote device set below and cannot hold a hand-over, so the header has
    // to carry the online version.
    header.formatVersion = replayOnlineFormatVersion;
    header.options[7] = replayMaxOptionValue;  // nobody wins: the match runs its ticks
    header.players[2].computer = false;
    header.players[1].device = replayDeviceRemote;
    header.players[2].device = replayDeviceRemote;
    return header;
}

// Depends on nothing but the tick, so a recording can be repeated exactly. At tick 137, for
// instance, the script holds one command: player 2 fires, because 137 % 17 is 1.
TickCommands onlineCommands(int tick) {
    if (tick >= silentFrom && tick < silentTo) return {};
    return scriptedCommands(tick, humans);
}

// The players are a bit mask, bit p for player p: 0x5 hands over players 0 and 2 together.
struct Step {
    int tick;
    uint32_t players;
};

// Plays the header's match as an online match does: before a step's tick the players are
// handed to the computer, then the tick's commands (theirs too) are queued and recorded.
LiveRecording recordOnlineMatch(const ReplayHeader& header, const std::string& file,
                                const std::vector<Step>& steps) {
    LiveRecording out;
    ReplayWriter writer;
    EXPECT_TRUE(writer.open(file.c_str(), header));
    MatchState match;
    setUpReplayMatch(header, match, nullptr, nullptr, nullptr);
    HandOverRecorder recorder(writer, match);
    // Entry 0 is the state after the set-up, so the state after tick t stands at index t + 1. The
    // tests below count on that offset.
    out.hashes.push_back(matchStateHash(match));
    while (out.ticks < matchTicks && out.winner < 0) {
        // All steps are looked at on each tick, so their order does not matter here. The shift
        // binds before the &, so the test reads step.players & (1u << p).
        for (const Step& step : steps)
            for (int p = 0; p < match.playerCount; ++p)
                if (step.tick == out.ticks && (step.players & 1u << p))
                    match.players[p].isComputer = true;
        const TickCommands commands = onlineCommands(out.ticks);
        // Must stand between the flag changes and playTick. The call names no hand-over, so the
        // recorder can learn of one just from the match it was built with.
        recorder.recordTick(out.ticks, commands);
        out.winner = playTick(match, commands, nullptr);
        ++out.ticks;
        out.hashes.push_back(matchStateHash(match));
    }
    // A match that ran out of ticks is ended with winner -1.
    recorder.recordEnd(out.ticks, out.winner);
    for (int i = 0; i < match.playerCount; ++i) out.scores.push_back(match.players[i].score);
    match.teardownMatch();
    return out;
}

// A failed read is reported but does not stop the test, so a caller must check the size before
// indexing.
std::vector<uint8_t> bytesOf(const std::string& file) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(readBinaryFile(file, &bytes));
    return bytes;
}

TEST(ReplayHandOver, APlayerHandedToTheComputerIsHandedOverAtTheSameTickInPlayback) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // Player 3 belongs to the computer from the start, so no mask has bit 3, and no case hands the
    // same player over twice: the reader refuses both.
    const Case cases[] = {
        {"mid-match", {{137, 0x2}}},
        {"before the first tick", {{0, 0x1}}},
        {"two at once on a tick that ends a write", {{replayFlushTicks - 1, 0x5}}},
        {"inside a run of ticks without commands", {{230, 0x4}}},
        {"one after the other", {{60, 0x1}, {61, 0x4}, {300, 0x2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedTempDir dir;
        const LiveRecording live = recordOnlineMatch(onlineHeader(), "online.rpl", c.steps);
        // An early winner would end the recording before the later hand-overs, such as the one at
        // tick 300, and the case would prove nothing.
        ASSERT_EQ(live.ticks, matchTicks);
        ReplayReader reader;
        ASSERT_TRUE(reader.open("online.rpl")) << reader.error();
        ReplayRun run;
        // With 1 as the second argument the run holds a check for the set-up and one for each
        // tick: 401 for 400 ticks, as many as live.hashes.
        simulateReplay(reader, 1, &run);
        EXPECT_EQ(run.problem, "");
        EXPECT_EQ(run.end, replayFinished);
        EXPECT_EQ(run.ticks, live.ticks);
        EXPECT_EQ(run.scores, live.scores);
        ASSERT_EQ(run.checks.size(), live.hashes.size());
        // Index t is the state after t ticks, so a hand-over missed at tick 137 is reported here
        // as 138.
        for (size_t t = 0; t < live.hashes.size(); ++t)
            ASSERT_EQ(run.checks[t].hash, live.hashes[t]) << "states part at tick " << t;
        EXPECT_EQ(run.hash, live.hashes.back());
        ASSERT_EQ(run.handOvers.size(), c.steps.size());
        // Compared by position, so a case must list its steps in rising order of ticks, with one
        // step for a tick.
        for (size_t k = 0; k < c.steps.size(); ++k) {
            EXPECT_EQ(run.handOvers[k].tick, c.steps[k].tick);
            EXPECT_EQ(run.handOvers[k].players, c.steps[k].players);
        }
    }
}

// The counterpart of the test above: the commands are played while the hand-over is ignored. If
// the states stayed equal, the equality above would say nothing about hand-overs.
TEST(ReplayHandOver, APlaybackWithoutTheHandOverPartsFromTheMatchAtItsTick) {
    ScopedTempDir dir;
    const int tick = 137;
    const LiveRecording live = recordOnlineMatch(onlineHeader(), "online.rpl", {{tick, 0x2}});
    ReplayReader reader;
    ASSERT_TRUE(reader.open("online.rpl")) << reader.error();
    MatchState match;
    setUpReplayMatch(reader.header(), match, nullptr, nullptr, nullptr);
    TickCommands commands;
    int parted = -1;
    // nextTick comes first in the condition, so after the first difference one more tick is read
    // but not played. parted stays -1 if the states never differ.
    for (int t = 0; reader.nextTick(&commands) == replayTickRead && parted < 0; ++t) {
        playTick(match, commands, nullptr);
        // For t = 137 this compares with live.hashes[138], the state after that tick.
        if (matchStateHash(match) != live.hashes[static_cast<size_t>(t) + 1]) parted = t;
    }
    match.teardownMatch();
    EXPECT_EQ(parted, tick) << "the hand-over decides the match from its tick on";
}

TEST(ReplayHandOver, AMatchOnOneMachineIsWrittenInVersionOneWithoutHandOvers) {
    ScopedTempDir dir;
    ReplayHeader header = onlineHeader();
    header.formatVersion = replayFormatVersion;
    // Version 1 refuses the remote devices that onlineHeader sets, so the humans move to device 0
    // and the computer player keeps 2.
    for (ReplayPlayer& p : header.players) p.device = p.computer ? 2 : 0;
    ::testing::internal::CaptureStderr();
    // Both steps still change the live match. The log compared below holds one line for the two of
    // them, so the message must not be repeated.
    const LiveRecording live = recordOnlineMatch(header, "local.rpl", {{50, 0x1}, {90, 0x2}});
    const std::string log = ::testing::internal::GetCapturedStderr();
    const std::vector<uint8_t> bytes = bytesOf("local.rpl");
    ASSERT_GT(bytes.size(), 10u);
    // The version stands at offset 8, low byte first, which is why the damage test can turn its
    // files into version 1 by changing that one byte.
    EXPECT_EQ(bytes[8], 1);
    EXPECT_EQ(bytes[9], 0);
    EXPECT_EQ(log, "RPL : local.rpl: a version 1 replay cannot hold a hand-over to the computer\n");
    // The file holds every tick; without the hand-overs it parts from the match, as before.
    ReplayReader reader;
    ASSERT_TRUE(reader.open("local.rpl")) << reader.error();
    ReplayRun run;
    simulateReplay(reader, 0, &run);
    EXPECT_EQ(run.problem, "");
    EXPECT_EQ(run.ticks, live.ticks);
    EXPECT_TRUE(run.handOvers.empty());
    EXPECT_NE(run.hash, live.hashes.back());
}

TEST(ReplayHandOver, DamagedHandOversAreRefusedWithWhatAndWhere) {
    ReplayHeader header = testHeader(3, 4);  // players 0 and 1 humans, 2 the computer's
    header.formatVersion = replayOnlineFormatVersion;
    std::vector<uint8_t> base;
    encodeReplayHeader(header, &base);
    // Positions count from the start of the file. The record's first byte is at base.size(), so
    // this points at the mask behind it.
    const std::string at = " at byte " + std::to_string(base.size() + 1);
    // The message leaves out the file name, and it stays empty for a cut file, which is not
    // reported as an error.
    struct Case {
        std::vector<uint8_t> ticks;
        ReplayTickResult result;
        int ticksRead;
        std::string message;  // for damage
    };
    // The refused masks in turn: 0x00 names nobody, 0x08 names player 3 of a match with players 0
    // to 2, and 0x04 names the computer's own player. In the fourth case 0x01 is accepted and its
    // tick read, which makes the computer's set 0x04 | 0x01 = 0x05, so 0x03 fails for player 0.
    const Case cases[] = {
        {{0xFE, 0x00, 0x00},
         replayDamaged,
         0,
         "a hand-over to the computer of players 0x00 (the computer's already: 0x04; 3 players)" +
             at},
        {{0xFE, 0x08, 0x00},
         replayDamaged,
         0,
         "a hand-over to the computer of players 0x08 (the computer's already: 0x04; 3 players)" +
             at},
        {{0xFE, 0x04, 0x00},
         replayDamaged,
         0,
         "a hand-over to the computer of players 0x04 (the computer's already: 0x04; 3 players)" +
             at},
        {{0xFE, 0x01, 0x00, 0xFE, 0x03, 0x00},
         replayDamaged,
         1,
         "a hand-over to the computer of players 0x03 (the computer's already: 0x05; 3 players) at "
         "byte " +
             std::to_string(base.size() + 4)},
        {{0xFE, 0x01, 0xFF, 0, 0, 0, 0, 0xFF},
         replayDamaged,
         0,
         "a hand-over to the computer without a tick after it at byte " +
             std::to_string(base.size() + 2)},
        {{0xFE, 0x01, 0xFE, 0x02, 0x00},
         replayDamaged,
         0,
         "a hand-over to the computer without a tick after it at byte " +
             std::to_string(base.size() + 2)},
        // Cut inside the hand-over or the tick after it: played to the tick before.
        {{0x00, 0xFE}, replayCut, 1, ""},
        {{0x00, 0xFE, 0x01}, replayCut, 1, ""},
        {{0xFE, 0x01, 0xC0, 0x01}, replayCut, 0, ""},
        {{0xFE, 0x01, 0xFD, 0x40}, replayCut, 0, ""},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = base;
        bytes.insert(bytes.end(), c.ticks.begin(), c.ticks.end());
        ReplayReader reader;
        // Opening has to succeed even with damaged ticks: the damage is met when nextTick reaches
        // it.
        ASSERT_TRUE(reader.openBytes(bytes.data(), bytes.size(), "h.rpl")) << reader.error();
        TickCommands got;
        ReplayTickResult r;
        while ((r = reader.nextTick(&got)) == replayTickRead) {
        }
        // Without a message the error must be wholly empty, not a bare file name.
        const std::string expected = c.message.empty() ? "" : "h.rpl: " + c.message;
        EXPECT_EQ(r, c.result) << expected;
        EXPECT_EQ(reader.ticksRead(), c.ticksRead) << expected;
        EXPECT_EQ(reader.error(), expected);
        // The same bytes in a version 1 file are no hand-over at all.
        bytes[8] = replayFormatVersion;
        ReplayReader old;
        ASSERT_TRUE(old.openBytes(bytes.data(), bytes.size(), "h.rpl")) << old.error();
        while ((r = old.nextTick(&got)) == replayTickRead) {
        }
        // The two cases that begin with an empty tick are left out here. In the others the first
        // byte is 0xFE, the 254 of the message.
        if (c.ticks[0] == replayHandOver) {
            EXPECT_NE(old.error().find("unknown tick record 254"), std::string::npos)
                << old.error();
        }
    }
}

TEST(ReplayHandOver, ARemotePlayerIsKnownOnlyToVersionTwo) {
    ReplayHeader header = testHeader(2, 4);
    header.players[1].device = replayDeviceRemote;
    for (const int version : {replayFormatVersion, replayOnlineFormatVersion}) {
        header.formatVersion = version;
        std::vector<uint8_t> bytes;
        encodeReplayHeader(header, &bytes);
        // An end after no ticks and without a winner completes the file, so the player is the one
        // thing left to refuse.
        encodeReplayEnd(0, -1, &bytes);
        ReplayReader reader;
        const bool opened = reader.openBytes(bytes.data(), bytes.size(), "r.rpl");
        EXPECT_EQ(opened, version == replayOnlineFormatVersion) << reader.error();
        if (!opened) {
            // rfind with position 0 can match at the start alone, so this asks whether the error
            // begins with the text.
            EXPECT_EQ(reader.error().rfind("r.rpl: a player with slot 1, device 5, steering 1", 0),
                      0u)
                << reader.error();
        }
    }
    // The header still has the online version from the last round of the loop, so this shows that
    // the version which takes device 5 refuses device 6.
    header.players[1].device = replayDeviceRemote + 1;
    std::vector<uint8_t> bytes;
    encodeReplayHeader(header, &bytes);
    ReplayReader reader;
    EXPECT_FALSE(reader.openBytes(bytes.data(), bytes.size(), "r.rpl"));
}

}  // namespace
