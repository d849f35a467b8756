// RollbackMatch: a match played ahead on guesses that goes back when confirmed commands differ.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "game/MatchSnapshot.h"
#include "game/MatchState.h"
#include "game/TickCommand.h"
#include "sound/sound.h"

class MatchState;

// The match state hash every machine compares every 30 ticks.
using MatchStateHasher = uint64_t (*)(const MatchState& match);

// Unconfirmed ticks a machine may play ahead of the last confirmed one. Eight ticks are 667 ms at
// the default speed: more than the round trip of any link online play is meant for, and the
// worst correction (eight ticks played again) stays far below a tick's time. The engine keeps
// room for the largest window a match may name; a match plays with its own, at most this.
constexpr int rollbackWindow = 8;
constexpr int rollbackMaxWindow = 12;

// The match of one machine. It steps a tick as soon as the local players' commands for it are
// known, guessing that every other player gives none (a snake goes on as it is going), and keeps
// a snapshot after every tick it stepped. The confirmed commands of each tick (every player's, as
// the host bundles them) come in tick order; when they differ from what was played, the match
// goes back to the state before that tick and plays again up to the current tick, drawing as it
// goes, so the picture is the one the confirmed commands give.
//
// Effects are counted per tick instead of played by the match: a tick played the first time plays
// its effects, a tick played again plays only those it has more of than were heard, so nothing is
// heard twice and an effect the guess missed is heard when the correction is shown.
class RollbackMatch {
public:
    // match is set up and drawn on screen (which may be null for a match without pictures);
    // both borrowed. sounds is the effect table to play from, or null for silence. The match's
    // score log should be null: ticks played again would log their changes again. window is
    // the ticks it may play ahead, 1 to rollbackMaxWindow; hasher (may be null) hashes the
    // state after each check tick.
    RollbackMatch(MatchState& match, SDL_Surface* screen, Mix_Chunk* const* sounds,
                  int window = rollbackWindow, MatchStateHasher hasher = nullptr);
    ~RollbackMatch();
    RollbackMatch(const RollbackMatch&) = delete;
    RollbackMatch& operator=(const RollbackMatch&) = delete;

    // Whether one more tick may be stepped: the window is not full and no winner is shown (a
    // correction due may change both; stepAhead makes it first).
    bool canStepAhead() const;
    // Steps tick currentTick() with the local players' commands and the guess for the others,
    // after any correction still due. False, with nothing done, when it cannot step ahead.
    bool stepAhead(const TickCommands& local);
    // Steps tick currentTick() with every player's commands known for sure, when every tick
    // before it is confirmed already (a bundle that came before its tick was played).
    bool stepConfirmed(const TickCommands& all, uint8_t computerMask);
    // Every player's commands for tick confirmedTick(), in player order, and the players the
    // computer steers from that tick on. False (and ignored) when that tick has not been stepped
    // yet. A difference from what was played is corrected by the next settle() or stepAhead().
    bool confirm(const TickCommands& all, uint8_t computerMask = 0);
    // Plays the ticks again from the first wrongly guessed one, if any; true when it did (the
    // whole screen has been redrawn and should be shown).
    bool settle();

    // Ticks count from the state the engine was made with (tick 0).
    int confirmedTick() const { return confirmed_; }  // the first tick not confirmed
    int currentTick() const { return current_; }      // the next tick to step
    // The state before tick confirmedTick(): every tick before it played with confirmed commands.
    // Valid after settle().
    const MatchSnapshot& confirmedState() const { return snapshotOf(confirmed_); }
    // The commands tick `tick` was last played with, and the players the computer steered then;
    // for currentTick() - window <= tick < currentTick().
    const TickCommands& commandsOf(int tick) const { return commands_[tick % window_]; }
    uint8_t computerMaskOf(int tick) const { return records_[tick % window_].computerMask; }
    // The state hash after check tick `tick` as last played (0 without a hasher), in the same range.
    uint64_t hashOf(int tick) const { return records_[tick % window_].hash; }
    int window() const { return window_; }
    // The winner of a confirmed tick, or -1 while no confirmed tick has one.
    int confirmedWinner() const;
    int corrections() const { return corrections_; }
    // The corrections that moved the snake of `player` on screen, and the largest such move in
    // cells: how far its head went (or its length, when it came or went).
    int snakeCorrections(int player) const { return snakeCorrections_[player]; }
    int largestCorrectionCells() const { return largestCells_; }
    // How many times the effect has been played since the start.
    int effectsPlayed(int effect) const { return played_[effect]; }

private:
    struct TickRecord {
        int heard[soundEffectCount];  // effects of the tick played so far, by effect
        int winner;
        uint8_t computerMask;  // the players the computer steered in the tick
        uint64_t hash;         // of the state after a check tick
    };
    MatchSnapshot& snapshotOf(int tick) { return snapshots_[tick % (window_ + 1)]; }
    const MatchSnapshot& snapshotOf(int tick) const { return snapshots_[tick % (window_ + 1)]; }
    void beginTick(const TickCommands& commands, uint8_t computerMask);
    void playTickAt(int tick);
    void playMissingEffects(TickRecord& record, const int* counts);
    void noteSnakesShown(CellPos* heads, int* lengths) const;
    void countSnakeCorrections(const CellPos* heads, const int* lengths);

    MatchState& match_;         // borrowed
    SDL_Surface* screen_;       // borrowed, may be null
    Mix_Chunk* const* sounds_;  // borrowed, may be null
    int window_;
    MatchStateHasher hasher_;
    uint8_t confirmedMask_;     // the computer's players as the newest confirmed tick has them
    int confirmed_;
    int current_;
    int wrongFrom_;  // the first tick whose played commands were wrong, or -1
    int corrections_;
    int winnerTick_;  // the first played tick that gave a winner, or -1
    int played_[soundEffectCount];
    int snakeCorrections_[maxPlayers];
    int largestCells_;
    MatchSnapshot snapshots_[rollbackMaxWindow + 1];  // the state before each tick of the window
    TickCommands commands_[rollbackMaxWindow];
    TickRecord records_[rollbackMaxWindow];
};
