// LockstepRelay: the host's gathering of every player's commands into one bundle per tick.
#pragma once

#include <cstdint>

#include "net/NetMessage.h"

// A tick is played only once every human player's commands for it are in; the host then sends the
// bundle to every machine, its own included, so all play exactly the same commands. The relay
// never guesses a missing command: it waits, unless the host passes a late player over. Then
// the tick goes out without that player's commands, and when they come they are played with the
// next tick still open: late, but never lost and never played twice. While the match is paused
// no bundle goes out, so every machine stops at the same tick.
class LockstepRelay {
public:
    // How far ahead of the next bundle a tick's commands may arrive; beyond it they are refused.
    static constexpr uint32_t window = 64;
    // How far behind the next bundle a late player's commands are still placed.
    static constexpr uint32_t lateWindow = 512;

    LockstepRelay();

    // A new match of playerCount players, those of computerMask steered by the computer. The
    // ticks below inputDelay carry no commands: nobody could have sent any yet. The delay never
    // goes below minDelay (0 where machines play ahead on guesses and need none).
    void start(int playerCount, uint8_t computerMask, int inputDelay,
               int minDelay = netMinInputDelay);
    // One player's commands for one tick. False (and nothing kept) for a player out of range or
    // steered by the computer, a tick too far ahead, or a second copy. The commands of a tick
    // that went out without them are kept for the next bundle, when they are the oldest the
    // player owes (a player's commands come in tick order); any other bundled tick is refused.
    bool addCommands(int player, uint32_t tick, const NetTickCommands& commands);
    // True when the player's commands for the tick are in, or were played: a spare copy. False
    // for a tick that went out without them and whose commands have not come since.
    bool hasCommands(int player, uint32_t tick) const;
    // The ticks that went out without the player's commands and are still owed, oldest first:
    // 0 when it is not behind.
    uint32_t ticksOwed(int player) const;
    // The player is steered by the computer from the next bundle on (a remote player left).
    void handToComputer(int player);
    // The delay announced with the next bundles (raised when the round trip needs it).
    void setInputDelay(int delay);
    void setPaused(bool paused) { paused_ = paused; }
    // The bundle of the next tick once it is complete and the match is not paused; the players of
    // passOver are not waited for (their commands come too late).
    bool nextBundle(NetMessage::TickBundle& out, uint8_t passOver = 0);

    uint32_t nextTick() const { return nextTick_; }
    // Human players whose commands for the next tick have not arrived.
    uint8_t missingPlayers() const;
    uint8_t computerMask() const { return computerMask_; }
    int inputDelay() const { return inputDelay_; }
    int minInputDelay() const { return minDelay_; }
    bool paused() const { return paused_; }

private:
    struct Slot {
        uint8_t haveMask;
        NetTickCommands commands[netMaxPlayers];
    };
    Slot& slotOf(uint32_t tick) { return slots_[tick % window]; }
    const Slot& slotOf(uint32_t tick) const { return slots_[tick % window]; }
    // Whether a bundled tick went out with the player's commands (within the late window).
    bool playedWith(int player, uint32_t tick) const;
    // Moves the player's first owed tick past every tick whose commands are here or played.
    void advanceHeard(int player);
    void carryLate(int player, const NetTickCommands& commands);

    int playerCount_;
    uint8_t computerMask_;
    int inputDelay_;
    int minDelay_;
    uint32_t nextTick_;
    uint32_t firstSentTick_;  // ticks below it need no commands
    bool paused_;
    Slot slots_[window];
    // Per bundled tick (the late window behind the next one): the players whose commands it
    // carried.
    uint8_t playedMask_[lateWindow];
    uint32_t heard_[netMaxPlayers];           // each player's first tick whose commands are missing
    NetTickCommands late_[netMaxPlayers];     // late commands waiting for the next bundle
};
