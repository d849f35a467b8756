// The committed replays of matches on the shipped levels: the rules must play each of them to
// the same state, tick by tick. TAVRIN_UPDATE_REPLAYS=1 records them anew from the built data
// (after a change of the rules that is meant to change matches).
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "replay/ReplayReader.h"
#include "replay/ReplaySimulator.h"
#include "tests/replay/ReplayTestMatch.h"
#include "tests/support/ScopedTempDir.h"

namespace {

const std::string folder = TAVRIN_SOURCE_DIR "/tests/replay/regression/";
const char* const levels[] = {"checkers", "cross", "fortress", "maze",  "open",
                              "pillars",  "rings", "rooms",    "zigzag"};
constexpr int regressionTicks = 600;

// One line per tick: the low 32 bits of the state hash after it (line 0: after the set-up).
std::string hashLines(const std::vector<uint64_t>& hashes) {
    std::string text;
    char line[16];
    for (uint64_t h : hashes) {
        std::snprintf(line, sizeof line, "%08" PRIx32 "\n", static_cast<uint32_t>(h));
        text += line;
    }
    return text;
}

void recordRegressionReplay(int k) {
    const std::string level = std::string(TAVRIN_DATA_DIR) + "/" + levels[k] + ".arn";
    ReplayHeader header = testHeader(6, 1000 + k, level.c_str());
    header.levelName = std::string(levels[k]) + ".arn";
    header.options[7] = 15;
    const std::string base = folder + levels[k];
    LiveRecording live = recordLiveMatch(header, base + ".rpl", regressionTicks,
                                         [](int t) { return scriptedCommands(t, 2); });
    ASSERT_TRUE(writeTextFile(base + ".hashes", hashLines(live.hashes)));
}

TEST(ReplayRegression, TheCommittedReplaysPlayToTheirRecordedStates) {
    const char* update = std::getenv("TAVRIN_UPDATE_REPLAYS");
    for (int k = 0; k < static_cast<int>(sizeof levels / sizeof levels[0]); ++k) {
        if (update && *update == '1') recordRegressionReplay(k);
        const std::string base = folder + levels[k];
        ReplayReader reader;
        ASSERT_TRUE(reader.open((base + ".rpl").c_str())) << reader.error();
        ReplayRun run;
        simulateReplay(reader, 1, &run);
        EXPECT_EQ(run.problem, "") << levels[k];
        std::vector<uint8_t> expected;
        ASSERT_TRUE(readBinaryFile(base + ".hashes", &expected)) << base;
        std::vector<uint64_t> hashes;
        for (const ReplayCheck& c : run.checks) hashes.push_back(c.hash);
        const std::string got = hashLines(hashes);
        const std::string want(expected.begin(), expected.end());
        if (got == want) continue;
        size_t tick = 0;
        while ((tick + 1) * 9 <= got.size() && (tick + 1) * 9 <= want.size() &&
               got.compare(tick * 9, 9, want, tick * 9, 9) == 0)
            ++tick;
        ADD_FAILURE() << levels[k] << ".rpl: the states part from tick " << tick << " on ("
                      << got.size() / 9 << " states played, " << want.size() / 9 << " recorded)";
    }
}

}  // namespace
