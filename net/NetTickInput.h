// NetTickInput: the input of a networked match: every machine's commands, tick by tick, in
// lockstep or played ahead with rollback (as the match start says), with the pause shared by all.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "game/TickInput.h"
#include "gfx/Vrek_RegionSaver.h"
#include "net/NetMatchLink.h"
#include "net/RollbackPlay.h"
#include "ui/KeyGate.h"

class MatchState;
class TickRecorder;
struct MatchContext;

class NetTickInput : public TickInput {
public:
    // All borrowed. recorder may be null; localName names this machine's pauses.
    NetTickInput(NetMatchLink& link, MatchState& match, const MatchContext& context,
                 MatchStateHasher hasher, TickRecorder* recorder, const std::string& localName);
    ~NetTickInput() override;
    NetTickInput(const NetTickInput&) = delete;
    NetTickInput& operator=(const NetTickInput&) = delete;

    // Hands the local commands to the network and gives the tick's commands of every player
    // once they are here, waiting at most one tick's time; players handed to the computer are
    // switched over before the tick. tickOver once the match ended elsewhere. Played ahead:
    // the local players' commands, as soon as the window has room; tickWon once the winning
    // tick is confirmed.
    TickInputResult commandsForTick(int tick, const TickCommands& local,
                                    TickCommands* out) override;
    int stepTick(MatchState& match, const TickCommands& commands, SDL_Surface* screen) override;
    int winner() const override;
    void tickStepped(int tick, const MatchState& match, int winner) override;
    void matchEnded(int ticks, int winner) override;
    // Escape pauses or resumes the match for everyone, once a press: a held Escape's repeats
    // would toggle everyone's pause many times a second. While paused, Q quits the match and
    // every other key is held back from the players' controls.
    TickEventResult handleEvent(const SDL_Event& event) override;
    // Services the network; 0 while paused, 2 while this machine is behind, else 1 (played
    // ahead: as the pace with the host asks).
    int ticksThisFrame() override;

    // Why the match ended elsewhere, once it did.
    NetMatchOutcome outcome() const { return outcome_; }
    // The match played ahead, or null in lockstep.
    const RollbackPlay* rollback() const { return rollback_.get(); }
    // Frames in which the match waited for the network.
    int stalls() const { return stalls_; }
    // The ticks from the tick a local key fell in to the tick its command was played here, all
    // keys together, and how many keys.
    long feltTicks() const { return feltTicks_; }
    int feltKeys() const { return feltKeys_; }

private:
    void showCorrection();
    void notePresses(int tick, const TickCommands& local);
    void noteOwnCommandsPlayed(int tick, const TickCommands& commands);
    void reportPlay() const;
    void showPause();
    void hidePause();
    // The host's word that it no longer waits for this machine's commands, or that this
    // machine's pauses are used up, over the arena's foot for a few seconds (drawn again every
    // frame, the moving snakes under it); the whole match is drawn again when it goes.
    void showNotice();
    void hideNotice();
    bool checkOutcome();

    NetMatchLink& link_;            // borrowed
    MatchState& match_;             // borrowed
    const MatchContext& context_;   // borrowed
    MatchStateHasher hasher_;
    TickRecorder* recorder_;        // borrowed, may be null
    std::string localName_;
    NetMatchOutcome outcome_;
    bool pauseShown_;
    std::string pauseShownFor_;     // the pauser named in the box on screen
    int pauseShownSeconds_;         // and when the box says the pause ends by itself
    Vrek_RegionSaver pauseSaver_;
    KeyGate escapeGate_;            // holds back Escape from its toggle until it was released
    uint32_t lateNoticesSeen_;      // the link's count of such notices, when last looked at
    uint32_t noPauseNoticesSeen_;   // and of its notices that the pauses are used up
    const char* noticeKey_;         // the text of the notice on screen
    uint32_t lateShownUntilMs_;     // when the notice on screen goes, or 0
    std::unique_ptr<RollbackPlay> rollback_;  // a match played ahead; null in lockstep
    int stalls_;
    std::deque<int> pressTicks_;  // the tick each local command not yet played was pressed in
    uint8_t localPlayers_;        // the players whose commands came from this machine's keys
    long feltTicks_;
    int feltKeys_;
};
