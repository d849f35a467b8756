// Benchmarks of the match: one tick of eight computer players, and the full redraw of an arena.
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <string>
#include <vector>

#include "game/MatchDriver.h"
#include "gfx/Vrek_Sprite.h"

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
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
