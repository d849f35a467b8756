// ReplaySimulator: the match loop without window, pictures or timing.
#include "replay/ReplaySimulator.h"

#include "game/MatchState.h"
#include "replay/ReplayMatch.h"
#include "replay/ReplayPlayback.h"
#include "replay/StateHash.h"

namespace {

// Replays a recorded match through the game's own rules and reports whether file and simulation
// agree. simulateReplay sets the match up from the header, then alternates between fetching a
// tick's commands and playing them until someone wins or the records run out. checkTheEnd then
// compares both endings; a replay cut short before a winner leaves the problem text empty.
void checkTheEnd(const ReplayReader& reader, ReplayRun* run) {
    if (run->end == replayDamaged) {
        run->problem = reader.error();
        return;
    }
    // A quit is winner -1 on both sides, so it passes too.
    if (run->end == replayFinished && reader.endWinner() != run->winner)
        run->problem = "the replay ends with winner " + std::to_string(reader.endWinner()) +
                       ", the simulation with " + std::to_string(run->winner);
    else if (run->winner >= 0 && run->end == replayTickRead)
        run->problem = "player " + std::to_string(run->winner) + " won after tick " +
                       std::to_string(run->ticks) + " but the replay goes on";
}

}  // namespace

void simulateReplay(ReplayReader& reader, int every, ReplayRun* run) {
    *run = ReplayRun();
    MatchState match;
    setUpReplayMatch(reader.header(), match, nullptr, nullptr, nullptr);
    if (every > 0) run->checks.push_back(ReplayCheck{0, matchStateHash(match)});
    ReplayPlayback playback(reader, match);
    TickCommands commands;
    const TickCommands none;
    while (run->winner < 0) {
        commands.clear();
        if (playback.commandsForTick(run->ticks, none, &commands) == tickOver) break;
        // Asked after the fetch and before ticks goes up, so the entry carries the zero-based
        // number of the tick about to be played.
        if (reader.handOver() != 0)
            run->handOvers.push_back(ReplayHandOver{run->ticks, reader.handOver()});
        run->winner = playTick(match, commands, nullptr);
        ++run->ticks;
        // Testing every first keeps a zero out of the modulo. With every = 50, hashes follow ticks
        // 50, 100 and so on.
        if (every > 0 && run->ticks % every == 0)
            run->checks.push_back(ReplayCheck{run->ticks, matchStateHash(match)});
    }
    if (run->winner >= 0) {
        // The end record comes right after the winning tick.
        commands.clear();
        // A tick found here is not played; it only shows that the file goes on after the win.
        if (playback.commandsForTick(run->ticks, none, &commands) == tickReady)
            run->end = replayTickRead;
        else
            run->end = playback.outcome();
    } else {
        run->end = playback.outcome();
    }
    checkTheEnd(reader, run);
    for (int i = 0; i < match.playerCount; ++i) run->scores.push_back(match.players[i].score);
    run->hash = matchStateHash(match);
    // Scores and hash are read from the match, so the teardown has to come last.
    match.teardownMatch();
}
