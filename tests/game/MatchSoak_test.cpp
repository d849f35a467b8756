// Long headless matches of eight computer players on every level, checked after every tick.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/MatchDriver.h"
#include "gfx/Vrek_Sprite.h"
#include "tests/game/GameTestBanks.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/support/TestSurface.h"

namespace {

std::vector<std::string> filesIn(const std::string& folder, const std::string& extension) {
    std::vector<std::string> files;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return files;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() > extension.size() &&
            name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
            files.push_back(folder + "/" + name);
    }
    closedir(dir);
    std::sort(files.begin(), files.end());
    return files;
}

// The shipped levels of the data folder and the test levels.
std::vector<std::string> allLevels() {
    std::vector<std::string> levels = filesIn(TAVRIN_DATA_DIR, ".arn");
    std::vector<std::string> ours = filesIn(TAVRIN_SOURCE_DIR "/tests/game/levels", ".arn");
    levels.insert(levels.end(), ours.begin(), ours.end());
    return levels;
}

// TAVRIN_SOAK_TICKS overrides the number of ticks per level (for longer runs).
int soakTicks(int fallback) {
    const char* text = std::getenv("TAVRIN_SOAK_TICKS");
    int ticks = text ? std::atoi(text) : 0;
    return ticks > 0 ? ticks : fallback;
}

class MatchSoakTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        // The shipped art when there is some, so that real frame sizes are drawn; else test banks.
        std::vector<std::string> themes = filesIn(TAVRIN_DATA_DIR, ".thm");
        std::vector<std::string> snakes = filesIn(TAVRIN_DATA_DIR, ".snk");
        theme = themes.empty() ? "t.thm" : themes[0];
        ASSERT_TRUE(writeTestTheme("t.thm"));
        ASSERT_TRUE(writeTestSnakeBank("s.snk"));
        SurfacePtr format = makeSurface(1, 1, 16);
        ASSERT_TRUE(bank.load(snakes.empty() ? "s.snk" : snakes[0].c_str(), format->format));
    }

    // Without pictures a tick costs a few microseconds, so the long runs check the rules alone;
    // the shorter runs with pictures put every drawing path under the same checks.
    void soak(const MatchSettings& settings, int ticks, int seed, bool pictures) {
        std::vector<std::string> levels = allLevels();
        ASSERT_GE(levels.size(), 5u);
        for (const std::string& level : levels) {
            MatchDriver driver;
            ASSERT_TRUE(driver.setUp(settings, level.c_str(), pictures ? theme.c_str() : nullptr,
                                     seed, 8, 0xFF, pictures ? &bank : nullptr))
                << level << ": " << driver.failure();
            driver.match().drawMatch(driver.screen());
            int ran = driver.run(ticks);
            EXPECT_EQ(ran, ticks) << level << " seed " << seed << ": " << driver.failure();
            EXPECT_FALSE(driver.failed()) << level << " seed " << seed << ": " << driver.failure();
            seed++;
        }
    }

    ScopedTempDir dir;
    std::string theme;
    Vrek_Sprite bank;
};

TEST_F(MatchSoakTest, DefaultOptionsOnEveryLevel) {
    MatchSettings settings;
    settings.pointsToWin = INT_MAX;  // nobody wins: the match runs the whole soak
    soak(settings, soakTicks(100000), 1, false);
}

TEST_F(MatchSoakTest, DefaultOptionsWithPicturesOnEveryLevel) {
    MatchSettings settings;
    settings.pointsToWin = INT_MAX;
    soak(settings, soakTicks(100000) / 10, 500, true);
}

TEST_F(MatchSoakTest, CrowdedOptionsOnEveryLevel) {
    MatchSettings settings;
    settings.pointsToWin = INT_MAX;
    settings.defaultSnakeLength = 20;
    settings.snakeLengthIncrease = 20;
    settings.mealCount = 20;
    settings.bonusCount = 20;
    settings.mealChangeTime = 0;
    settings.bonusChangeTime = 4;
    soak(settings, soakTicks(100000) / 20, 1000, true);
}

TEST_F(MatchSoakTest, OptionsOutsideTheScreenRangesStaySafe) {
    MatchSettings settings;
    settings.pointsToWin = INT_MAX;
    settings.defaultSnakeLength = 0;  // snakes that never get a segment
    settings.snakeLengthIncrease = -3;
    settings.mealCount = 100000;
    settings.bonusCount = -5;
    settings.mealChangeTime = -1;
    settings.crashPenalty = -7;
    soak(settings, soakTicks(100000) / 50, 2000, true);
    settings.defaultSnakeLength = 1;
    settings.snakeLengthIncrease = 0;
    settings.mealCount = 1;
    soak(settings, soakTicks(100000) / 50, 3000, true);
}

}  // namespace
