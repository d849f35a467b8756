// The computer players' skill measured: 200 headless matches of one beginner (BeginnerBot) against
// one computer player, on easy and on normal, with the default options on the open level. Prints
// the beginner's win rate on each skill. Run: build/bench/skill_bench [matches]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/BeginnerBot.h"
#include "game/MatchDriver.h"

namespace {

// Ten minutes at the default speed; a match still running then counts as nobody's.
constexpr int tickLimit = 12 * 600;

struct Tally {
    int beginner = 0;
    int computer = 0;
    int undecided = 0;
    long ticks = 0;
};

// One match of seed `seed`: the winner's index, or -1 when it was not over in time.
int playMatch(ComputerSkill skill, int seed, long* ticks) {
    MatchDriver driver;
    driver.checkEveryTick = false;
    const std::string level = std::string(TAVRIN_DATA_DIR) + "/open.arn";
    if (!driver.setUp(MatchSettings{}, level.c_str(), nullptr, seed, 2, 0x2, nullptr)) {
        std::fprintf(stderr, "the match of seed %d cannot be set up\n", seed);
        std::exit(1);
    }
    driver.match().computerSkill = skill;
    const BeginnerBot beginner(0);
    for (int t = 0; t < tickLimit; ++t) {
        const int command = beginner.commandFor(driver.match(), t);
        if (command >= 0) driver.match().queueCommand(0, command);
        const int winner = driver.step();
        if (winner >= 0) {
            *ticks += t + 1;
            return winner;
        }
    }
    *ticks += tickLimit;
    return -1;
}

Tally playMatches(ComputerSkill skill, int matches) {
    Tally tally;
    for (int seed = 1; seed <= matches; ++seed) {
        const int winner = playMatch(skill, seed, &tally.ticks);
        if (winner == 0)
            ++tally.beginner;
        else if (winner == 1)
            ++tally.computer;
        else
            ++tally.undecided;
    }
    return tally;
}

void report(const char* name, const Tally& t, int matches) {
    std::printf("%-7s beginner won %3d, computer won %3d, undecided %d of %d: beginner win rate "
                "%.1f %%, mean match %.1f s at speed 12\n",
                name, t.beginner, t.computer, t.undecided, matches, 100.0 * t.beginner / matches,
                t.ticks / 12.0 / matches);
}

}  // namespace

int main(int argc, char** argv) {
    const int matches = argc > 1 ? std::atoi(argv[1]) : 200;
    if (matches < 1) return 2;
    report("easy", playMatches(skillEasy, matches), matches);
    report("normal", playMatches(skillNormal, matches), matches);
    return 0;
}
