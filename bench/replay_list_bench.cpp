// Benchmark of the Replays screen's list: 100 replays of five-minute eight-player matches read
// into the catalog, beside opening their headers alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/LiveTickInput.h"
#include "game/MatchDriver.h"
#include "gfx/FileSearch.h"
#include "replay/ReplayCatalog.h"
#include "replay/ReplayHeader.h"
#include "replay/ReplayMatch.h"
#include "replay/ReplayReader.h"
#include "replay/ReplayWriter.h"

namespace {

constexpr int replayCount = 100;
constexpr int fiveMinutes = 5 * 60 * 12;  // ticks at the default speed

// A five-minute match of four scripted keyboard and four computer players on the maze level.
bool recordMatch(const char* file) {
    MatchSettings settings;
    settings.pointsToWin = 10000;  // nobody wins: the match lasts its five minutes
    MatchDriver driver;
    const std::string path = std::string(TAVRIN_DATA_DIR) + "/maze.arn";
    if (!driver.setUp(settings, path.c_str(), nullptr, 5, 8, 0xF0, nullptr)) return false;
    ReplayHeader header;
    describeMatch(driver.match(), &header);
    header.options[0] = 12;
    header.levelName = "maze.arn";
    ReplayWriter writer;
    if (!writer.open(file, header)) return false;
    LiveTickInput live(&writer);
    TickCommands local, commands;
    for (int t = 0; t < fiveMinutes; t++) {
        local.clear();
        for (int p = 0; p < 4; p++) {
            if ((t + 3 * p) % 9 == 0) local.push_back(TickCommand{p, (t / 9 + p) % 4});
            if ((t + p) % 13 == 0) local.push_back(TickCommand{p, commandFire});
        }
        commands.clear();
        live.commandsForTick(t, local, &commands);
        playTick(driver.match(), commands, nullptr);
    }
    live.matchEnded(fiveMinutes, 3);
    return true;
}

// A scratch folder of 100 copies under the game's own names; "" when it cannot be made.
std::string makeFolder() {
    char folder[] = "/tmp/tavrin-list-bench-XXXXXX";
    if (!mkdtemp(folder)) return "";
    const std::string first = std::string(folder) + "/20261224-090000.rpl";
    if (!recordMatch(first.c_str())) return "";
    FILE* in = std::fopen(first.c_str(), "rb");
    std::vector<char> bytes(1 << 20);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    std::fclose(in);
    for (int k = 1; k < replayCount; ++k) {
        char name[64];
        std::snprintf(name, sizeof name, "/20261224-0900%02d-%d.rpl", k % 60, k);
        FILE* out = std::fopen((folder + std::string(name)).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    std::fprintf(stderr, "%d replays of %zu bytes in %s\n", replayCount, bytes.size(), folder);
    return folder;
}

const std::string& folder() {
    static const std::string made = makeFolder();
    return made;
}

// The whole list as the screen reads it: every header, every record walked to the end.
void listBenchmark(benchmark::State& state) {
    if (folder().empty()) {
        state.SkipWithError("cannot make the replays");
        return;
    }
    for (auto _ : state) {
        ReplayCatalog catalog;
        catalog.read(folder().c_str());
        if (catalog.listings().size() != replayCount || !catalog.listings()[0].finished) {
            state.SkipWithError("the list is wrong");
            break;
        }
        benchmark::DoNotOptimize(catalog.listings().data());
    }
}

// The same files opened with their headers read and nothing more: what the walk adds.
void headersBenchmark(benchmark::State& state) {
    if (folder().empty()) {
        state.SkipWithError("cannot make the replays");
        return;
    }
    for (auto _ : state) {
        std::vector<std::string> names;
        FileSearchRecord record;
        const FileSearchHandle search = findFirstFileIn(folder().c_str(), "*.rpl", &record);
        if (search != -1) {
            do names.push_back(record.name);
            while (findNextFile(search, &record));
        }
        closeFileSearch(search);
        int opened = 0;
        for (const std::string& name : names) {
            ReplayReader reader;
            opened += reader.open((folder() + "/" + name).c_str());
        }
        if (opened != replayCount) {
            state.SkipWithError("the headers are wrong");
            break;
        }
    }
}

}  // namespace

BENCHMARK(listBenchmark)->Unit(benchmark::kMillisecond);
BENCHMARK(headersBenchmark)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The scratch replays go with the run.
    if (!folder().empty()) std::system(("rm -rf '" + folder() + "'").c_str());
    return 0;
}
