// Benchmarks of the match: one tick of eight players, the full redraw of an arena, and rollback.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <string>
#include <vector>

#include "game/LiveTickInput.h"
#include "game/MatchDriver.h"
#include "gfx/Vrek_Sprite.h"
#include "net/RollbackMatch.h"
#include "replay/ReplayHeader.h"
#include "replay/ReplayMatch.h"
#include "replay/ReplayWriter.h"

namespace {

std::vector<std::string> filesIn(const std::string& folder, const std::string& extension) {
    std::vector<std::string> files;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name.size() > extension.size() &&
                name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
                files.push_back(name);
        }
        closedir(dir);
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string dataFile(const std::string& name) { return std::string(TAVRIN_DATA_DIR) + "/" + name; }

// The shipped art: the first theme and snake bank of the data folder.
struct Art {
    Art() {
        SDL_Surface* format =
            SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 16, 0xF800, 0x07E0, 0x001F, 0);
        std::vector<std::string> themes = filesIn(TAVRIN_DATA_DIR, ".thm");
        std::vector<std::string> snakes = filesIn(TAVRIN_DATA_DIR, ".snk");
        if (!themes.empty()) theme = dataFile(themes[0]);
        if (!snakes.empty()) snakeBank.load(dataFile(snakes[0]).c_str(), format->format);
        SDL_FreeSurface(format);
    }
    std::string theme;
    Vrek_Sprite snakeBank;
};

Art& art() {
    static Art shared;
    return shared;
}

bool setUpMatch(MatchDriver& driver, const std::string& level, bool pictures) {
    MatchSettings settings;          // the default options
    settings.pointsToWin = INT_MAX;  // no winner ends the measured match
    driver.checkEveryTick = false;
    return driver.setUp(settings, dataFile(level).c_str(), pictures ? art().theme.c_str() : nullptr,
                        1, 8, 0xFF, pictures ? &art().snakeBank : nullptr);
}

// One tick per iteration; the counter median_us is the median tick of the run.
void stepMatchBenchmark(benchmark::State& state, std::string level, bool pictures) {
    MatchDriver driver;
    if (!setUpMatch(driver, level, pictures)) {
        state.SkipWithError("set-up failed");
        return;
    }
    driver.match().drawMatch(driver.screen());
    for (int t = 0; t < 200; t++) driver.match().stepMatch(driver.screen());  // past the start
    std::vector<double> ticks;
    ticks.reserve(1 << 20);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        int winner = driver.match().stepMatch(driver.screen());
        auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(winner);
        if (ticks.size() < ticks.capacity())
            ticks.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::nth_element(ticks.begin(), ticks.begin() + ticks.size() / 2, ticks.end());
    state.counters["median_us"] = ticks.empty() ? 0.0 : ticks[ticks.size() / 2];
}

// The whole arena, panel and items, as at the start of a match.
void drawMatchBenchmark(benchmark::State& state, std::string level) {
    MatchDriver driver;
    if (!setUpMatch(driver, level, true)) {
        state.SkipWithError("set-up failed");
        return;
    }
    for (auto _ : state) {
        driver.match().drawMatch(driver.screen());
        benchmark::ClobberMemory();
    }
}

// Two keyboard players' commands: a turn every 9 ticks and a shot every 24 for each.
TickCommands humanCommands(int tick) {
    TickCommands commands;
    for (int p = 0; p < 2; p++) {
        if ((tick + 3 * p) % 9 == 0) commands.push_back(TickCommand{p, (tick / 9 + p) % 4});
        if ((tick + 5 * p) % 24 == 0) commands.push_back(TickCommand{p, commandFire});
    }
    return commands;
}

// One tick of a match with two keyboard and six computer players, the commands going through
// the live input; with `recorded` the input also feeds a replay writer (to a scratch file), so
// the two runs side by side show what recording adds to a tick. The counter median_us is the
// median tick.
void liveTickBenchmark(benchmark::State& state, std::string level, bool recorded) {
    MatchDriver driver;
    if (!setUpMatch(driver, level, true)) {
        state.SkipWithError("set-up failed");
        return;
    }
    MatchState& match = driver.match();
    for (int i = 0; i < 2; i++) match.players[i].isComputer = false;
    ReplayHeader header;
    describeMatch(match, &header);
    char scratch[] = "/tmp/tavrin-bench-XXXXXX";
    close(mkstemp(scratch));
    ReplayWriter writer;
    if (recorded && !writer.open(scratch, header)) {
        state.SkipWithError("no scratch file");
        return;
    }
    LiveTickInput live(recorded ? &writer : nullptr);
    match.drawMatch(driver.screen());
    std::vector<double> ticks;
    ticks.reserve(1 << 20);
    TickCommands commands;
    int tick = 0;
    for (auto _ : state) {
        const TickCommands local = humanCommands(tick);
        auto start = std::chrono::steady_clock::now();
        commands.clear();
        live.commandsForTick(tick, local, &commands);
        int winner = playTick(match, commands, driver.screen());
        auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(winner);
        tick++;
        if (ticks.size() < ticks.capacity())
            ticks.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    live.matchEnded(tick, -1);
    unlink(scratch);
    std::nth_element(ticks.begin(), ticks.begin() + ticks.size() / 2, ticks.end());
    state.counters["median_us"] = ticks.empty() ? 0.0 : ticks[ticks.size() / 2];
}

double medianOf(std::vector<double>& times) {
    if (times.empty()) return 0.0;
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

// Eight players with pictures, player 0 a keyboard player whose commands the others' machines
// must guess; past the start, drawn, under a rollback engine.
bool setUpRollback(MatchDriver& driver, const std::string& level) {
    if (!setUpMatch(driver, level, true)) return false;
    driver.match().players[0].isComputer = false;
    driver.match().drawMatch(driver.screen());
    for (int t = 0; t < 200; t++) driver.match().stepMatch(driver.screen());
    return true;
}

// A turn for player 0 every ninth tick: what the guess (no command) gets wrong.
TickCommands remoteTurn(int tick) {
    TickCommands commands;
    if (tick % 9 == 0) commands.push_back(TickCommand{0, (tick / 9) % 4});
    return commands;
}

// One tick as a machine plays it when every guess is right: the step, its effects record and
// the snapshot of the window; side by side with stepMatch, what rollback adds to a tick.
void rollbackTickBenchmark(benchmark::State& state, std::string level) {
    MatchDriver driver;
    if (!setUpRollback(driver, level)) {
        state.SkipWithError("set-up failed");
        return;
    }
    RollbackMatch engine(driver.match(), driver.screen(), nullptr);
    const TickCommands none;
    std::vector<double> ticks;
    ticks.reserve(1 << 20);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        engine.stepAhead(none);
        engine.confirm(none);
        auto end = std::chrono::steady_clock::now();
        if (ticks.size() < ticks.capacity())
            ticks.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    state.counters["median_us"] = medianOf(ticks);
}

// The worst correction: the whole window played ahead, then its first tick confirmed with a
// command the guess lacked: restore, play the window again with drawing, snapshot each tick.
// Only the correction is timed; median_us is its median.
void worstCorrectionBenchmark(benchmark::State& state, std::string level) {
    MatchDriver driver;
    if (!setUpRollback(driver, level)) {
        state.SkipWithError("set-up failed");
        return;
    }
    RollbackMatch engine(driver.match(), driver.screen(), nullptr);
    const TickCommands none;
    std::vector<double> corrections;
    corrections.reserve(1 << 16);
    for (auto _ : state) {
        while (engine.stepAhead(none)) {
        }
        auto start = std::chrono::steady_clock::now();
        engine.confirm(remoteTurn(0));
        for (int k = 1; k < rollbackWindow; k++) engine.confirm(none);
        const bool corrected = engine.settle();
        auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(corrected);
        if (corrections.size() < corrections.capacity())
            corrections.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    state.counters["median_us"] = medianOf(corrections);
    state.counters["window"] = rollbackWindow;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> levels = filesIn(TAVRIN_DATA_DIR, ".arn");
    for (const std::string& level : levels) {
        benchmark::RegisterBenchmark(("stepMatch/" + level).c_str(), stepMatchBenchmark, level,
                                     true)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(20000);
        benchmark::RegisterBenchmark(("stepMatch_rulesOnly/" + level).c_str(), stepMatchBenchmark,
                                     level, false)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(20000);
        benchmark::RegisterBenchmark(("drawMatch/" + level).c_str(), drawMatchBenchmark, level)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("liveTick/" + level).c_str(), liveTickBenchmark, level, false)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(20000);
        benchmark::RegisterBenchmark(("liveTick_recorded/" + level).c_str(), liveTickBenchmark,
                                     level, true)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(20000);
        benchmark::RegisterBenchmark(("rollbackTick/" + level).c_str(), rollbackTickBenchmark,
                                     level)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(20000);
        benchmark::RegisterBenchmark(("rollbackWorstCorrection/" + level).c_str(),
                                     worstCorrectionBenchmark, level)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(2000);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
