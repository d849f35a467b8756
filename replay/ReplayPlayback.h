// ReplayPlayback: the match input that plays a replay's recorded commands, with its controls.
#pragma once

#include <string>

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
    // After the tick a player won, the record after it is read too: it must be the end, naming
    // that winner. The window and tavrin-replay both end a replay here, so they agree on it.
    void matchEnded(int ticks, int winner) override;

    bool paused() const { return paused_; }
    // What ended the playback: replayFinished, replayCut or replayDamaged; replayTickRead while
    // it plays, after Escape, and when the replay goes on after the match was won.
    ReplayTickResult outcome() const { return outcome_; }
    // Empty, or why the replay cannot be trusted: its damage, or an end that disagrees with the
    // match it played. Known once the match has ended.
    const std::string& problem() const { return problem_; }

protected:
    // Called after Space changed the pause; the viewer shows it.
    virtual void pauseChanged() {}

private:
    ReplayReader& reader_;  // borrowed
    MatchState& match_;     // borrowed
    bool paused_;
    bool fast_;
    ReplayTickResult outcome_;
    std::string problem_;
};
