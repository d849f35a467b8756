// Tests of the computer skill in replays: recorded from version 4 on, played as it was recorded,
// and "normal" for an older replay.
#include <gtest/gtest.h>

#include <vector>

#include "game/MatchState.h"
#include "replay/ReplayBlocks.h"
#include "replay/ReplayHeader.h"
#include "replay/ReplayMatch.h"
#include "replay/ReplayReader.h"
#include "replay/ReplayRecords.h"

namespace {

// The skill goes into the header whatever the version, so a test can ask for a skill that an older
// format does not carry.
ReplayHeader twoPlayerHeader(int version, int skill) {
    ReplayHeader header;
    header.formatVersion = version;
    header.gameVersion = "1.0";
    header.options[0] = 12;
    // Every cell is free, so the match can be set up without a level file.
    for (int i = 0; i < arenaCellCount; ++i) header.cells[i] = cellFree;
    header.players.resize(2);
    header.players[1].computer = true;
    header.players[1].device = 2;
    header.computerSkill = skill;
    return header;
}

// A replay of no ticks as the writer makes it: from version 3 on with the header's checksum and the
// end record in a block. *skillAt is where the skill byte of a version 4 header stands.
std::vector<uint8_t> replayBytes(const ReplayHeader& header, size_t* skillAt = nullptr) {
    std::vector<uint8_t> bytes;
    encodeReplayHeader(header, &bytes);
    // Taken before anything is appended: the skill is the last byte of the encoded version 4
    // header, so a header of n bytes has it at n - 1. For older versions this position holds
    // something else.
    if (skillAt) *skillAt = bytes.size() - 1;
    std::vector<uint8_t> end;
    // No ticks played and no winner (-1).
    encodeReplayEnd(0, -1, &end);
    if (header.formatVersion < replayChecksumFormatVersion) {
        bytes.insert(bytes.end(), end.begin(), end.end());
        return bytes;
    }
    // The checksum must come first, because its result is the chain value that the block with the
    // end record continues from.
    const uint64_t chain = appendReplayHeaderChecksum(&bytes);
    appendReplayBlocks(chain, end.data(), end.size(), &bytes);
    return bytes;
}

TEST(ReplaySkill, VersionFourKeepsTheSkillAndOlderVersionsPlayAsNormal) {
    // `skill` is what the header is given, `read` what must come back. The older versions are
    // given easy, since normal would come back as normal even if the reader ignored the version.
    const struct {
        int version;
        int skill;
        int read;
    } cases[] = {{4, skillEasy, skillEasy}, {4, skillNormal, skillNormal},
                 {1, skillEasy, skillNormal}, {2, skillEasy, skillNormal},
                 {3, skillEasy, skillNormal}};
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = replayBytes(twoPlayerHeader(c.version, c.skill));
        ReplayReader reader;
        ASSERT_TRUE(reader.openBytes(bytes.data(), bytes.size(), "s.rpl")) << reader.error();
        EXPECT_EQ(reader.header().computerSkill, c.read) << "version " << c.version;
        TickCommands ticks;
        // With no ticks recorded, the first request already meets the end record.
        EXPECT_EQ(reader.nextTick(&ticks), replayFinished) << "version " << c.version;
        MatchState match;
        setUpReplayMatch(reader.header(), match, nullptr, nullptr, nullptr);
        EXPECT_EQ(match.computerSkill, c.read) << "version " << c.version;
        match.teardownMatch();
    }
}

TEST(ReplaySkill, AnUnknownSkillIsRefusedWhereItStands) {
    size_t at = 0;
    std::vector<uint8_t> bytes = replayBytes(twoPlayerHeader(4, skillEasy), &at);
    // Makes sure `at` really points at the skill before that byte is overwritten.
    ASSERT_EQ(bytes[at], skillEasy);
    // The header checksum still belongs to the old byte, yet the error expected below names the
    // skill and its position.
    bytes[at] = 7;
    ReplayReader reader;
    EXPECT_FALSE(reader.openBytes(bytes.data(), bytes.size(), "s.rpl"));
    EXPECT_EQ(reader.error(),
              "s.rpl: the unknown computer skill 7 at byte " + std::to_string(at));
}

TEST(ReplaySkill, AMatchIsDescribedInTheNewestVersionWithItsSkill) {
    MatchState match;
    match.computerSkill = skillEasy;
    ReplayHeader header;
    describeMatch(match, &header);
    EXPECT_EQ(header.formatVersion, replaySkillFormatVersion);
    EXPECT_EQ(header.computerSkill, skillEasy);
}

}  // namespace
