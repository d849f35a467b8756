// Benchmark of the headless replay simulation: ticks a second of a long eight-player replay.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "game/LiveTickInput.h"
#include "game/MatchDriver.h"
#include "replay/ReplayHeader.h"
#include "replay/ReplayMatch.h"
#include "replay/ReplayReader.h"
#include "replay/ReplaySimulator.h"
#include "replay/ReplayWriter.h"

namespace {

constexpr int replayTicks = 100000;

// Records a match of two scripted keyboard and six computer players on a shipped level, long
// enough that nobody wins, into a scratch file.
bool recordLongReplay(const std::string& level, const char* file) {
    MatchSettings settings;
    settings.pointsToWin = 10000;  // the most a replay allows; nobody gets there
    MatchDriver driver;
    const std::string path = std::string(TAVRIN_DATA_DIR) + "/" + level;
    if (!driver.setUp(settings, path.c_str(), nullptr, 5, 8, 0xFC, nullptr)) return false;
    ReplayHeader header;
    describeMatch(driver.match(), &header);
    header.options[0] = 12;
    ReplayWriter writer;
    if (!writer.open(file, header)) return false;
    LiveTickInput live(&writer);
    TickCommands local, commands;
    for (int t = 0; t < replayTicks; t++) {
        local.clear();
        for (int p = 0; p < 2; p++)
            if ((t + 3 * p) % 9 == 0) local.push_back(TickCommand{p, (t / 9 + p) % 4});
        commands.clear();
        live.commandsForTick(t, local, &commands);
        playTick(driver.match(), commands, nullptr);
    }
    live.matchEnded(replayTicks, -1);
    return true;
}

// One iteration simulates the whole replay; the counter ticks_per_s is the rate.
void simulateBenchmark(benchmark::State& state, std::string level) {
    char file[] = "/tmp/tavrin-replay-bench-XXXXXX";
    close(mkstemp(file));
    if (!recordLongReplay(level, file)) {
        state.SkipWithError("recording failed");
        return;
    }
    long long ticks = 0;
    for (auto _ : state) {
        ReplayReader reader;
        if (!reader.open(file)) {
            state.SkipWithError("cannot read the replay");
            break;
        }
        ReplayRun run;
        simulateReplay(reader, 0, &run);
        ticks += run.ticks;
        benchmark::DoNotOptimize(run.hash);
    }
    unlink(file);
    state.counters["ticks_per_s"] =
        benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv) {
    for (const char* level : {"open.arn", "maze.arn", "rooms.arn"})
        benchmark::RegisterBenchmark((std::string("simulateReplay/") + level).c_str(),
                                     simulateBenchmark, std::string(level))
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
