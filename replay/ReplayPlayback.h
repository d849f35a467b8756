// ReplayPlayback: the match input that plays a replay's recorded commands, with its controls.
#pragma once

#include "game/TickInput.h"
#include "replay/ReplayReader.h"

class MatchState;

// Ticks a frame while the fast-forward key is held.
constexpr int replayFastForwardTicks = 4;

class ReplayPlayback : public TickInput {
public:
    // Both borrowed: the match is the one the replay plays, set up from its header.
    ReplayPlayback(ReplayReader& reader, MatchState& match);

    // The recorded commands of the tick; the local players' are ignored. A player the recorded
    // match handed to the computer before the tick is handed over here too. Over at the end of
    // the replay, at a cut and at damage (see outcome).
    TickInputResult commandsForTick(int tick, const TickCommands& local,
                                    TickCommands* out) override;
    // Space pauses and resumes, Right held fast-forwards, Escape and closing the window end; every
    // other key and stick is taken too, so nothing reaches the players' controls.
    TickEventResult handleEvent(const SDL_Event& event) override;
    int ticksThisFrame() override;

    bool paused() const { return paused_; }
    // What ended the playback: replayFinished, replayCut or replayDamaged; replayTickRead while
    // it plays or after Escape.
    ReplayTickResult outcome() const { return outcome_; }

protected:
    // Called after Space changed the pause; the viewer shows it.
    virtual void pauseChanged() {}

private:
    ReplayReader& reader_;  // borrowed
    MatchState& match_;     // borrowed
    bool paused_;
    bool fast_;
    ReplayTickResult outcome_;
};
