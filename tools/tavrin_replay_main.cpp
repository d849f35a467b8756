// tavrin-replay: simulates a replay headless and prints its ticks, final scores and state hash.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "replay/ReplayReader.h"
#include "replay/ReplaySimulator.h"
#include "tools/HelpOption.h"

namespace {

// Arguments are parsed first, then the replay is opened, simulated to its end in one call and
// printed from the finished run. Results go to stdout and problems to stderr. The exit status is 1
// for bad usage, an unreadable file or a reported problem, but 0 for a replay that is merely cut
// off.
constexpr int checkEvery = 100;

const char* const usageText = "usage: tavrin-replay FILE [--ticks]\n";

int usage() {
    std::fputs(usageText, stderr);
    return 1;
}

void printRun(const ReplayReader& reader, const ReplayRun& run, bool ticks) {
    if (ticks)
        for (const ReplayCheck& check : run.checks)
            std::printf("tick %d hash %016" PRIx64 "\n", check.tick, check.hash);
    const std::vector<ReplayPlayer>& players = reader.header().players;
    for (const ReplayHandOver& handOver : run.handOvers)
        for (size_t i = 0; i < players.size(); ++i)
            if (handOver.players & 1u << i)
                std::printf("hand-over tick %d player %zu %s\n", handOver.tick, i + 1,
                            players[i].name.c_str());
    std::printf("ticks %d\n", run.ticks);
    for (size_t i = 0; i < run.scores.size(); ++i)
        std::printf("player %zu %s score %d\n", i + 1, reader.header().players[i].name.c_str(),
                    run.scores[i]);
    // The winner is a zero-based index, and a negative value means nobody won.
    if (run.winner >= 0)
        std::printf("winner %d\n", run.winner + 1);
    else
        std::printf("no winner\n");
    std::printf("hash %016" PRIx64 "\n", run.hash);
}

}  // namespace

int main(int argc, char** argv) {
    const char* file = nullptr;
    bool ticks = false;
    // Help is looked for in a pass of its own, so it wins even after arguments that would be
    // refused.
    for (int i = 1; i < argc; ++i) {
        if (asksForHelp(argv[i])) {
            std::fputs(usageText, stdout);
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ticks") == 0)
            ticks = true;
        else if (!file)
            file = argv[i];
        else
            return usage();
    }
    if (!file) return usage();
    ReplayReader reader;
    if (!reader.open(file)) {
        std::fprintf(stderr, "RPL : %s\n", reader.error().c_str());
        return 1;
    }
    ReplayRun run;
    simulateReplay(reader, ticks ? checkEvery : 0, &run);
    // Damage ends the run before anything reaches stdout; other problems are reported after the
    // results.
    if (run.end == replayDamaged) {
        std::fprintf(stderr, "RPL : %s\n", run.problem.c_str());
        return 1;
    }
    printRun(reader, run, ticks);
    if (!run.problem.empty()) {
        std::fprintf(stderr, "RPL : %s\n", run.problem.c_str());
        return 1;
    }
    if (run.end == replayCut)
        std::fprintf(stderr,
                     "RPL : %s: the replay is cut off; played to its last complete tick, %d\n",
                     file, run.ticks);
    return 0;
}
