// ReplayPlayback: recorded commands tick by tick, paused, normal or fast.
#include "replay/ReplayPlayback.h"

#include "replay/ReplayMatch.h"

// Feeds a match from a ReplayReader, one tick per call, and turns keys into pause, fast-forward
// and end. Whatever stops the ticks is kept in outcome_; after a win matchEnded reads one record
// more, replaces outcome_ with its result and fills problem_ if the two disagree. Reader and match
// are held by reference and must outlive this object.
ReplayPlayback::ReplayPlayback(ReplayReader& reader, MatchState& match)
    : reader_(reader), match_(match), paused_(false), fast_(false), outcome_(replayTickRead) {}

// The reader's own position decides which tick comes out, not the tick number, so this must be
// called exactly once per tick and in order.
TickInputResult ReplayPlayback::commandsForTick(int tick, const TickCommands& local,
                                                TickCommands* out) {
    (void)tick;
    (void)local;
    const ReplayTickResult read = reader_.nextTick(out);
    if (read == replayTickRead) {
        // This has to happen before the tick is played, as the recorded match did it; a mask of 0
        // changes nothing.
        handPlayersToComputer(match_, reader_.handOver());
        return tickReady;
    }
    outcome_ = read;
    return tickOver;
}

TickEventResult ReplayPlayback::handleEvent(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN) {
        const SDLKey key = event.key.keysym.sym;
        if (key == SDLK_ESCAPE) return tickEventEndsMatch;
        if (key == SDLK_SPACE) {
            paused_ = !paused_;
            pauseChanged();
        }
        if (key == SDLK_RIGHT) fast_ = true;
        return tickEventTaken;
    }
    if (event.type == SDL_KEYUP) {
        if (event.key.keysym.sym == SDLK_RIGHT) fast_ = false;
        return tickEventTaken;
    }
    // Closing the window ends watching (a live match keeps going: nobody should lose one so).
    if (event.type == SDL_QUIT) return tickEventEndsMatch;
    if (event.type == SDL_JOYAXISMOTION || event.type == SDL_JOYBUTTONDOWN) return tickEventTaken;
    return tickEventNotMine;
}

// Pause wins over fast-forward: Right held while paused still gives 0 ticks.
int ReplayPlayback::ticksThisFrame() { return paused_ ? 0 : fast_ ? replayFastForwardTicks : 1; }

void ReplayPlayback::matchEnded(int ticks, int winner) {
    // Without a winner nothing more is read, and outcome_ stays as commandsForTick left it.
    if (winner >= 0) {
        TickCommands after;
        outcome_ = reader_.nextTick(&after);
        const std::string file = reader_.fileName() + ": ";
        if (outcome_ == replayTickRead)
            problem_ = file + "player " + std::to_string(winner) + " won after tick " +
                       std::to_string(ticks) + " but the replay goes on";
        else if (outcome_ == replayFinished && reader_.endWinner() != winner)
            problem_ = file + "the replay ends with winner " + std::to_string(reader_.endWinner()) +
                       ", the match it plays with " + std::to_string(winner);
    }
    // Outside the winner test, because the damage may already have been met by commandsForTick.
    if (outcome_ == replayDamaged) problem_ = reader_.error();
}
