// A seeded match of computer players replayed headless and compared with its recorded course.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "game/MatchDriver.h"
#include "tests/game/GameTestBanks.h"
#include "tests/support/ScopedTempDir.h"

namespace {

// The path is joined from string literals at compile time, so the macro must expand to a quoted
// string. It points into the source tree, where update mode rewrites the file in place.
const char* const recordFile = TAVRIN_SOURCE_DIR "/tests/game/fixtures/seeded_match.txt";

// Gives one line of text for the current tick. The record is compared byte for byte, so a change
// of wording or spacing here calls for a new record file.
std::string describe(MatchDriver& driver) {
    std::ostringstream out;
    out << "tick " << driver.tick() << ":";
    const MatchState& m = driver.match();
    for (int i = 0; i < m.playerCount; i++) {
        const PlayerState& p = m.players[i];
        const Snake& s = p.snake;
        out << " | P" << i << " score " << p.score << " ammo " << p.ammo << " length " << s.length;
        // A snake of length 0 has no head segment to read, so its spawn point is printed instead.
        if (s.length > 0)
            out << " head " << s.segments[0].x << "," << s.segments[0].y;
        else
            out << (s.absent ? " absent" : " waits ") << s.spawnX << "," << s.spawnY;
    }
    out << "\n";
    return out.str();
}

// Four computer players with the default options on the pillared level, until a winner.
std::string playRecordedMatch(int seed, std::string* failure) {
    MatchSettings settings;
    settings.pointsToWin = 40;
    MatchDriver driver;
    if (!driver.setUp(settings, fixtureLevel("pillars.arn").c_str(), nullptr, seed, 4, 0xF,
                      nullptr)) {
        *failure = "set-up: " + driver.failure();
        return "";
    }
    std::string record = describe(driver);
    // Marks are matched by equality and in turn, so they must stay in ascending order.
    const int marks[] = {1, 10, 50, 100, 250, 500, 1000, 2000, 4000};
    int winner = -1;
    int mark = 0;
    // The tick limit ends a match that nobody wins; its record then closes with "winner -1".
    while (winner < 0 && driver.tick() < 20000 && !driver.failed()) {
        winner = driver.step();
        if (mark < 9 && driver.tick() == marks[mark]) {
            record += describe(driver);
            mark++;
        }
    }
    *failure = driver.failure();
    // The end state is added even when its tick was a mark: a win at tick 500 lists that tick
    // twice.
    record += describe(driver);
    record += "winner " + std::to_string(winner) + "\n";
    return record;
}

TEST(MatchRecordTest, SeededComputerMatchFollowsItsRecord) {
    std::string failure;
    std::string record = playRecordedMatch(20261222, &failure);
    // Checked before update mode, so that a failed run cannot overwrite the record.
    ASSERT_EQ(failure, "");
    const char* update = std::getenv("TAVRIN_UPDATE_RECORD");
    if (update && *update == '1') {
        ASSERT_TRUE(writeTextFile(recordFile, record));
        return;
    }
    std::vector<uint8_t> expected;
    ASSERT_TRUE(readBinaryFile(recordFile, &expected))
        << "run with TAVRIN_UPDATE_RECORD=1 to create it";
    EXPECT_EQ(record, std::string(expected.begin(), expected.end()));
}

TEST(MatchRecordTest, SameSeedSameMatchOtherSeedOtherMatch) {
    std::string failure;
    std::string a = playRecordedMatch(7, &failure);
    std::string b = playRecordedMatch(7, &failure);
    std::string c = playRecordedMatch(8, &failure);
    EXPECT_EQ(a, b);
    // A different course for seed 8 shows that the seed really reaches the match.
    EXPECT_NE(a, c);
}

TEST(MatchRecordTest, ScriptedHumanPlayersReplayTheSame) {
    auto play = [](std::string* out) {
        MatchDriver driver;
        MatchSettings settings;
        settings.pointsToWin = 1000;
        // Three players with mask 0x4: bit 2 makes player 2 the computer, leaving 0 and 1 to the
        // script.
        if (!driver.setUp(settings, fixtureLevel("open.arn").c_str(), nullptr, 99, 3, 0x4, nullptr))
            return false;
        // Player 0 starts right and circles; player 1 fires at every chance.
        driver.addCommand(0, 0, commandTurnRight);
        // The turns alternate: left at tick 5, right at 11, left at 17.
        for (int t = 5; t < 400; t += 6)
            driver.addCommand(t, 0, t % 12 == 5 ? commandTurnLeft : commandTurnRight);
        for (int t = 0; t < 400; t++) driver.addCommand(t, 1, t % 3 == 0 ? commandFire : commandUp);
        driver.run(400);
        *out = describe(driver) + driver.failure();
        return !driver.failed();
    };
    std::string first, second;
    ASSERT_TRUE(play(&first)) << first;
    ASSERT_TRUE(play(&second)) << second;
    EXPECT_EQ(first, second);
}

}  // namespace
