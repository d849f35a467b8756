// Benchmarks of the match: one tick of eight computer players, and the full redraw of an arena.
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
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
