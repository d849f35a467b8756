// LockstepRelay: one bundle per tick, once every human player's commands are in.
#include "net/LockstepRelay.h"

// Commands wait in a ring of slots, one per tick, until nextBundle finds no human player missing
// and hands the tick out. Bundles leave in tick order, and each frees its slot for the tick 64
// later. Before start there are no players, so no bundle is made.
LockstepRelay::LockstepRelay()
    : playerCount_(0), computerMask_(0), inputDelay_(netMinInputDelay), nextTick_(0),
      firstSentTick_(0), paused_(false), slots_() {}

void LockstepRelay::start(int playerCount, uint8_t computerMask, int inputDelay) {
    playerCount_ = playerCount < 0 ? 0 : playerCount > netMaxPlayers ? netMaxPlayers : playerCount;
    computerMask_ = computerMask;
    setInputDelay(inputDelay);
    nextTick_ = 0;
    // Taken from inputDelay_ after setInputDelay has clamped it, not from the raw argument.
    firstSentTick_ = static_cast<uint32_t>(inputDelay_);
    paused_ = false;
    for (Slot& slot : slots_) slot = Slot();
}

bool LockstepRelay::addCommands(int player, uint32_t tick, const NetTickCommands& commands) {
    if (player < 0 || player >= playerCount_ || (computerMask_ & 1u << player)) return false;
    // The window keeps two ticks from sharing a slot: with nextTick_ at 10, ticks up to 73 fit,
    // while 74 would land in the slot of 10. Older ticks are refused first, so the subtraction
    // cannot wrap.
    if (tick < nextTick_ || tick < firstSentTick_ || tick - nextTick_ >= window) return false;
    if (commands.count > netMaxTickCommands) return false;
    Slot& slot = slotOf(tick);
    if (slot.haveMask & 1u << player) return false;
    slot.haveMask |= static_cast<uint8_t>(1u << player);
    slot.commands[player] = commands;
    return true;
}

bool LockstepRelay::hasCommands(int player, uint32_t tick) const {
    if (player < 0 || player >= playerCount_) return false;
    if (tick < nextTick_) return true;
    return tick - nextTick_ < window && (slotOf(tick).haveMask & 1u << player);
}

void LockstepRelay::handToComputer(int player) {
    if (player < 0 || player >= playerCount_) return;
    // missingPlayers skips this player from now on, so a tick held up only by them can be bundled.
    computerMask_ |= static_cast<uint8_t>(1u << player);
}

void LockstepRelay::setInputDelay(int delay) {
    inputDelay_ = delay < netMinInputDelay   ? netMinInputDelay
                  : delay > netMaxInputDelay ? netMaxInputDelay
                                             : delay;
}

uint8_t LockstepRelay::missingPlayers() const {
    if (nextTick_ < firstSentTick_) return 0;
    const uint8_t all = static_cast<uint8_t>((1u << playerCount_) - 1);
    const uint8_t humans = all & static_cast<uint8_t>(~computerMask_);
    // With three players, player 1 a computer and only player 0's commands in, humans is 0b101 and
    // the result 0b100.
    return humans & static_cast<uint8_t>(~slotOf(nextTick_).haveMask);
}

bool LockstepRelay::nextBundle(NetMessage::TickBundle& out) {
    if (paused_ || playerCount_ == 0 || missingPlayers() != 0) return false;
    Slot& slot = slotOf(nextTick_);
    out = NetMessage::TickBundle();
    out.tick = nextTick_;
    out.inputDelay = static_cast<uint8_t>(inputDelay_);
    out.computerMask = computerMask_;
    out.playerCount = static_cast<uint8_t>(playerCount_);
    for (int p = 0; p < playerCount_; ++p) {
        // A computer player's commands are never played, even when they came before the hand-over.
        if (!(computerMask_ & 1u << p) && (slot.haveMask & 1u << p)) out.commands[p] = slot.commands[p];
    }
    // A haveMask left set would make addCommands refuse the tick 64 later as a second copy.
    slot = Slot();
    ++nextTick_;
    return true;
}
