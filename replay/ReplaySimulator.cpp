// ReplaySimulator: the match loop without window, pictures or timing.
#include "replay/ReplaySimulator.h"

#include "game/MatchState.h"
#include "replay/ReplayMatch.h"
#include "replay/ReplayPlayback.h"
#include "replay/StateHash.h"

// Feeds the recorded commands through the match rules tick by tick until a tick yields a winner or
// the playback reports the end, so a cut or damaged replay still gives the scores and hash it
// reached.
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
        // The count goes up only after playTick, so a hand-over that comes with the 41st tick is
        // stored as tick 40.
        if (reader.handOver() != 0)
            run->handOvers.push_back(ReplayHandOver{run->ticks, reader.handOver()});
        run->winner = playTick(match, commands, nullptr);
        ++run->ticks;
        if (every > 0 && run->ticks % every == 0)
            run->checks.push_back(ReplayCheck{run->ticks, matchStateHash(match)});
    }
    // The same verdict as the window's: the record after a winning tick must be the end.
    playback.matchEnded(run->ticks, run->winner);
    // Read after matchEnded, so that its check of the record after a winning tick counts in both.
    run->end = playback.outcome();
    run->problem = playback.problem();
    for (int i = 0; i < match.playerCount; ++i) run->scores.push_back(match.players[i].score);
    run->hash = matchStateHash(match);
    match.teardownMatch();
}
