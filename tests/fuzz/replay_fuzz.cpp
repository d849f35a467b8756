// Fuzz target for replay files: the reader on any bytes, then a short match from what it took.
// Before fuzzing it checks that this build plays a committed replay to its recorded state, so
// the clang build is held to the same hash as the others.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/MatchState.h"
#include "game/TickInput.h"
#include "replay/ReplayMatch.h"
#include "replay/ReplayReader.h"
#include "replay/ReplaySimulator.h"
#include "replay/StateHash.h"

namespace {

constexpr int fuzzTicks = 40;  // enough to start snakes, fire and eat; short enough to be quick

// The last line of the committed hash list: the low 32 bits of the final state's hash.
bool recordedFinalHash(const std::string& file, uint32_t* hash) {
    FILE* in = std::fopen(file.c_str(), "r");
    if (!in) return false;
    char line[32];
    bool found = false;
    while (std::fgets(line, sizeof line, in)) found = std::sscanf(line, "%" SCNx32, hash) == 1;
    std::fclose(in);
    return found;
}

void checkDeterminism() {
    const std::string base = TAVRIN_SOURCE_DIR "/tests/replay/regression/maze";
    ReplayReader reader;
    uint32_t expected = 0;
    if (!reader.open((base + ".rpl").c_str()) || !recordedFinalHash(base + ".hashes", &expected)) {
        std::fprintf(stderr, "replay_fuzz: cannot read the committed replay %s\n", base.c_str());
        std::abort();
    }
    ReplayRun run;
    simulateReplay(reader, 0, &run);
    if (static_cast<uint32_t>(run.hash) != expected || !run.problem.empty()) {
        std::fprintf(stderr,
                     "replay_fuzz: this build plays %s.rpl to %08" PRIx32 ", not %08" PRIx32 "\n",
                     base.c_str(), static_cast<uint32_t>(run.hash), expected);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    checkDeterminism();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReplayReader reader;
    if (!reader.openBytes(data, size, "fuzz.rpl")) return 0;
    MatchState match;
    setUpReplayMatch(reader.header(), match, nullptr, nullptr, nullptr);
    TickCommands commands;
    for (int t = 0; t < fuzzTicks && reader.nextTick(&commands) == replayTickRead; ++t) {
        handPlayersToComputer(match, reader.handOver());
        if (playTick(match, commands, nullptr) >= 0) break;
    }
    while (reader.nextTick(&commands) == replayTickRead) {
    }
    matchStateHash(match);
    match.teardownMatch();
    return 0;
}
