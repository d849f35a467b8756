// RollbackPlay: a networked match played ahead of the host's bundles, a frame at a time.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "game/TickCommand.h"
#include "net/NetMatchLink.h"
#include "net/RollbackMatch.h"

class MatchState;
class TickRecorder;

// Every player's commands of a bundle, in player order, for a match of playerCount players.
void bundleCommands(const NetMessage::TickBundle& bundle, int playerCount, TickCommands* out);

// What a machine does each frame of a match played with rollback. It plays the next tick as soon
// as its own players' commands for it are sent, guessing the others'; it takes the host's bundles
// as they come, confirms the ticks they carry and plays again from the first one guessed wrong.
// Only confirmed ticks count: their state hashes go to the host, their commands into the replay,
// and only a confirmed winner ends the match. When its window of unconfirmed ticks is full it
// waits for bundles, as lockstep waits for every tick.
//
// A joiner keeps its pace to the host's: the host says how early its commands come (the lead),
// and the joiner plays a tick more in a frame for every tick they came late, and leaves out a
// frame's tick for every tick beyond one they came early, so they arrive just before the host
// plays them.
class RollbackPlay {
public:
    enum class Step { ready, notReady, won };

    // All borrowed; recorder may be null. The match is set up and drawn on screen (null: no
    // pictures). The engine starts at the first prepare(), once the get-ready count is over.
    RollbackPlay(NetMatchLink& link, MatchState& match, SDL_Surface* screen, MatchStateHasher hasher,
                 TickRecorder* recorder);
    ~RollbackPlay();
    RollbackPlay(const RollbackPlay&) = delete;
    RollbackPlay& operator=(const RollbackPlay&) = delete;

    // Confirms every bundle here already; true when a correction redrew the whole screen.
    bool takeBundles();
    // The ticks to play this frame by the pace: 1, 2 to catch up with the host, 0 to let it.
    int ticksThisFrame();
    // Gets the next tick ready: ready once this machine's commands for it are sent (see
    // localCommands); notReady when the window stayed full for patienceMs; won once a confirmed
    // tick has a winner.
    Step prepare(uint32_t patienceMs);
    // This machine's players' commands for the tick prepared.
    void localCommands(TickCommands* out) const;
    // Plays the tick prepared: with the bundle when it is here already, else on guesses.
    void stepPrepared();
    // Whether the whole screen was drawn again since the last call (a correction).
    bool takeRedrawn();

    int currentTick() const;    // the next tick to play
    int confirmedTick() const;  // the first tick not confirmed
    int confirmedWinner() const;
    // The engine, once started (null before).
    const RollbackMatch* engine() const { return engine_.get(); }

private:
    void start();
    void confirmBundle(const NetMessage::TickBundle& bundle);
    void noteConfirmed(int from);
    void notePace();
    void restartPace(uint32_t now);

    NetMatchLink& link_;        // borrowed
    MatchState& match_;         // borrowed
    SDL_Surface* screen_;       // borrowed, may be null
    MatchStateHasher hasher_;
    TickRecorder* recorder_;    // borrowed, may be null
    std::unique_ptr<RollbackMatch> engine_;
    TickCommands scratch_;
    bool redrawn_;
    // The pace: the least lead the host reported since the last decision, and when that was;
    // the frames still to play an extra tick in, or to play none in.
    int leastLead_;
    bool leadKnown_;
    uint32_t lastPaceMs_;
    int extraTicks_;
    int skippedTicks_;
    uint32_t settledAtMs_;  // reports taken before this are dropped
};
