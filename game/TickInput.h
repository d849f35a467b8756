// TickInput: where the match loop gets the commands it queues before each tick.
#pragma once

#include <SDL.h>

#include "game/TickCommand.h"

class MatchState;

// What an input answers for a tick.
enum TickInputResult {
    tickReady,     // the commands are given: queue them and step the tick
    tickNotReady,  // not yet (a remote player's commands are still on their way): ask again later
    tickOver,      // the match ends here, before this tick
    tickWon,       // the match was won already: winner() tells by whom (a match played ahead
                   // learns its winner only when the winning tick is confirmed)
};

// What an input does with one event of the window.
enum TickEventResult {
    tickEventNotMine,    // the loop reads it as the players' keys and sticks
    tickEventTaken,      // the input used it (the controls of a replay being watched)
    tickEventEndsMatch,  // the input ends the match
};

// The match loop gathers the commands of the local players for a tick from the events, then asks
// the match's input which commands to queue before stepping that tick. The live input gives the
// local ones back (and records them), a replay gives its recorded ones, a networked match
// gives everybody's once they have arrived. The rules only ever see what the input returns, so
// every kind plays the same match from the same commands.
class TickInput {
public:
    virtual ~TickInput() = default;

    // The commands to queue before tick `tick` (0 = the first) into *out, which arrives empty.
    // `local` holds the local players' commands gathered since the last call, in queue order;
    // they are handed over once, whatever the answer: an input that is not ready keeps them
    // for the tick it sends them with.
    virtual TickInputResult commandsForTick(int tick, const TickCommands& local,
                                            TickCommands* out) = 0;
    // Steps the match by one tick with the commands given for it; the winner's index, or -1.
    // An input that plays the match itself (ahead, on guesses) steps it its own way.
    virtual int stepTick(MatchState& match, const TickCommands& commands, SDL_Surface* screen);
    // After tickWon: the winner.
    virtual int winner() const { return -1; }
    // Tick `tick` has been stepped with the commands given for it; winner is its result (-1 none).
    virtual void tickStepped(int tick, const MatchState& match, int winner) {
        (void)tick;
        (void)match;
        (void)winner;
    }
    // The match is over after `ticks` ticks: a player won (winner >= 0) or it was quit (-1).
    // Comes before the winner screen.
    virtual void matchEnded(int ticks, int winner) {
        (void)ticks;
        (void)winner;
    }
    // Sees every window event before the players' controls do.
    virtual TickEventResult handleEvent(const SDL_Event& event) {
        (void)event;
        return tickEventNotMine;
    }
    // How many ticks the loop steps in the next frame: 1, 0 while paused, more to fast-forward.
    virtual int ticksThisFrame() { return 1; }
};

// Queues the commands of one tick into the match in their order.
void queueTickCommands(MatchState& match, const TickCommands& commands);
// Queues one tick's commands and steps it; the winner's index, or -1.
int playTick(MatchState& match, const TickCommands& commands, SDL_Surface* screen);
