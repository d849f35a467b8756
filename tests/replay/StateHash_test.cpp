// Tests of the state hash and of a match set up again from its replay header.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/Corpse.h"
#include "game/MatchDriver.h"
#include "tests/replay/ReplayTestMatch.h"

namespace {

// Checks from two sides that the state hash can stand for a match. One test alters single parts of
// a running match and demands a new hash each time. The other describes a match in a replay
// header, sets it up again and demands equal hashes from the set-up through 300 ticks of the same
// commands.
const char* const pillars = TAVRIN_SOURCE_DIR "/tests/game/levels/pillars.arn";

TEST(StateHash, EveryPartOfTheRulesStateChangesIt) {
    MatchDriver driver;
    MatchSettings settings;
    settings.pointsToWin = 1000;
    ASSERT_TRUE(driver.setUp(settings, pillars, nullptr, 17, 4, 0xC, nullptr));
    // The arguments are tick, player and command: player 0 turns at tick 0 and fires at tick 3.
    driver.addCommand(0, 0, commandRight);
    driver.addCommand(3, 0, commandFire);
    driver.run(60);
    MatchState& m = driver.match();
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes pile up on one match, since each is compared with the hash just before it.
    // matchRand takes no match, so the generator's state lies outside m and the hash must cover it
    // all the same.
    const Change changes[] = {
        {"an option", [&] { m.pointsPerMeal++; }},
        {"a cell", [&] { m.map->cells[LevelMap::cellIndex(40, 20)] ^= 1; }},
        {"the generator", [&] { matchRand(); }},
        {"a score", [&] { m.players[2].score++; }},
        {"ammo", [&] { m.players[1].ammo++; }},
        {"a queued command", [&] { m.queueCommand(1, commandUp); }},
        {"a segment", [&] { m.players[2].snake.segments.back().y++; }},
        {"a direction", [&] { m.players[3].snake.direction ^= 1; }},
        {"a meal", [&] { m.meals->positions[0].x++; }},
        {"a timer", [&] { m.bonusTimer++; }},
        {"a shot", [&] { m.shots.addShot(5, 5, 1, 0, 0, 0); }},
        {"the remains",
         [&] {
             CellPos at[1] = {{30, 30}};
             m.corpses.pushFront(new Corpse(std::vector<CellPos>(at, at + 1),
                                            std::vector<int>(1, 0), 0, m.map, nullptr, 5));
         }},
    };
    for (const Change& c : changes) {
        const uint64_t before = matchStateHash(m);
        // Hashing twice also shows that taking the hash does not itself alter the state, for
        // instance by drawing from the generator.
        EXPECT_EQ(matchStateHash(m), before) << "the same state, the same hash";
        c.apply();
        EXPECT_NE(matchStateHash(m), before) << c.what;
    }
}

TEST(ReplayMatch, AMatchDescribedAndSetUpAgainIsTheSameMatch) {
    // The game's own set-up, then the one a replay makes from its description.
    MatchSettings settings;
    settings.pointsToWin = 1000;
    settings.mealCount = 7;
    MatchDriver driver;
    ASSERT_TRUE(driver.setUp(settings, pillars, nullptr, 2026, 5, 0x1C, nullptr));
    ReplayHeader header;
    describeMatch(driver.match(), &header);
    header.options[0] = 12;
    // 0x1C in the set-up above has bits 2, 3 and 4 set, the same players that are marked as
    // computers here.
    for (ReplayPlayer& p : header.players) p.computer = p.slot >= 2;
    EXPECT_EQ(header.players.size(), 5u);
    // Taken before the first step, because this is the state that the second set-up has to reach.
    const uint64_t original = matchStateHash(driver.match());
    std::vector<uint64_t> live;
    for (int t = 0; t < 300; ++t) {
        for (const TickCommand& c : scriptedCommands(t, 2))
            driver.addCommand(t, c.player, c.command);
        driver.step();
        live.push_back(matchStateHash(driver.match()));
    }
    ASSERT_FALSE(driver.failed()) << driver.failure();

    MatchState again;
    // The generator is shared by both matches, so the driver's run must be over before this
    // set-up. That is why its hashes were kept in live instead of stepping the two side by side.
    setUpReplayMatch(header, again, nullptr, nullptr, nullptr);
    EXPECT_EQ(matchStateHash(again), original);
    for (int t = 0; t < 300; ++t) {
        playTick(again, scriptedCommands(t, 2), nullptr);
        // live has no entry for the set-up, so index t is already the state after tick t.
        ASSERT_EQ(matchStateHash(again), live[static_cast<size_t>(t)]) << "tick " << t;
    }
    again.teardownMatch();
}

}  // namespace
