// LockstepRelay: the host's gathering of every player's commands into one bundle per tick.
#pragma once

#include <cstdint>

#include "net/NetMessage.h"

// A tick is played only once every human player's commands for it are in; the host then sends the
// bundle to every machine, its own included, so all play exactly the same commands. The relay
// never guesses a missing command: it waits. While the match is paused no bundle goes out, so
// every machine stops at the same tick.
class LockstepRelay {
public:
    // How far ahead of the next bundle a tick's commands may arrive; beyond it they are refused.
    static constexpr uint32_t window = 64;

    LockstepRelay();

    // A new match of playerCount players, those of computerMask steered by the computer. The
    // ticks below inputDelay carry no commands: nobody could have sent any yet.
    void start(int playerCount, uint8_t computerMask, int inputDelay);
    // One player's commands for one tick. False (and nothing kept) for a player out of range or
    // steered by the computer, a tick already bundled or too far ahead, or a second copy.
    bool addCommands(int player, uint32_t tick, const NetTickCommands& commands);
    // True when the player's commands for the tick are in or already played: a spare copy.
    bool hasCommands(int player, uint32_t tick) const;
    // The player is steered by the computer from the next bundle on (a remote player left).
    void handToComputer(int player);
    // The delay announced with the next bundles (raised when the round trip needs it).
    void setInputDelay(int delay);
    void setPaused(bool paused) { paused_ = paused; }
    // The bundle of the next tick once it is complete and the match is not paused.
    bool nextBundle(NetMessage::TickBundle& out);

    uint32_t nextTick() const { return nextTick_; }
    // Human players whose commands for the next tick have not arrived.
    uint8_t missingPlayers() const;
    uint8_t computerMask() const { return computerMask_; }
    int inputDelay() const { return inputDelay_; }
    bool paused() const { return paused_; }

private:
    struct Slot {
        uint8_t haveMask;
        NetTickCommands commands[netMaxPlayers];
    };
    Slot& slotOf(uint32_t tick) { return slots_[tick % window]; }
    const Slot& slotOf(uint32_t tick) const { return slots_[tick % window]; }

    int playerCount_;
    uint8_t computerMask_;
    int inputDelay_;
    uint32_t nextTick_;
    uint32_t firstSentTick_;  // ticks below it need no commands
    bool paused_;
    Slot slots_[window];
};
