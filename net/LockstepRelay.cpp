// LockstepRelay: one bundle per tick, once every human player's commands are in.
#include "net/LockstepRelay.h"

// Keeps the match in two rings around nextTick_: slots_ holds commands for ticks still open,
// playedMask_ remembers whose commands the bundled ticks carried. addCommands() files a tick's
// commands on the side where it falls, and nextBundle() empties the next slot, records who was in
// it and moves nextTick_ on. heard_ runs across both rings as each player's first gap, which tells
// late commands from spare copies. start() must come first: with no players no bundle goes out.
LockstepRelay::LockstepRelay()
    : playerCount_(0), computerMask_(0), inputDelay_(netMinInputDelay),
      minDelay_(netMinInputDelay), nextTick_(0),
      firstSentTick_(0), paused_(false), slots_(), playedMask_(), heard_(), late_() {}

void LockstepRelay::start(int playerCount, uint8_t computerMask, int inputDelay, int minDelay) {
    playerCount_ = playerCount < 0 ? 0 : playerCount > netMaxPlayers ? netMaxPlayers : playerCount;
    computerMask_ = computerMask;
    minDelay_ = minDelay < 0 ? 0 : minDelay > netMaxInputDelay ? netMaxInputDelay : minDelay;
    // The delay is clamped against minDelay_, so that is set first; firstSentTick_ then takes the
    // clamped value: with 3, ticks 0 to 2 wait for nobody.
    setInputDelay(inputDelay);
    nextTick_ = 0;
    firstSentTick_ = static_cast<uint32_t>(inputDelay_);
    paused_ = false;
    for (Slot& slot : slots_) slot = Slot();
    for (uint8_t& mask : playedMask_) mask = 0;
    for (int p = 0; p < netMaxPlayers; ++p) {
        heard_[p] = firstSentTick_;
        late_[p] = NetTickCommands();
    }
}

bool LockstepRelay::addCommands(int player, uint32_t tick, const NetTickCommands& commands) {
    if (player < 0 || player >= playerCount_ || (computerMask_ & 1u << player)) return false;
    if (commands.count > netMaxTickCommands || tick < firstSentTick_) return false;
    if (tick < nextTick_) {
        // A tick that went out without them: only the oldest owed, so none is played twice.
        if (tick != heard_[player]) return false;
        carryLate(player, commands);
        // Later ticks may have gone out with this player: owing 10, with 11 played and nextTick_
        // 12, heard_ steps to 11 here and advanceHeard() takes it to 12.
        ++heard_[player];
        advanceHeard(player);
        return true;
    }
    // Keeps two open ticks out of one slot: with nextTick_ 10, ticks 10 to 73 fit, while 74 would
    // land on 10's.
    if (tick - nextTick_ >= window) return false;
    Slot& slot = slotOf(tick);
    if (slot.haveMask & 1u << player) return false;
    slot.haveMask |= static_cast<uint8_t>(1u << player);
    slot.commands[player] = commands;
    advanceHeard(player);
    return true;
}

void LockstepRelay::carryLate(int player, const NetTickCommands& commands) {
    // The match's queue holds nine; what a late player pressed beyond it would be dropped there.
    NetTickCommands& late = late_[player];
    for (int c = 0; c < commands.count && late.count < netMaxTickCommands; ++c)
        late.commands[late.count++] = commands.commands[c];
}

bool LockstepRelay::playedWith(int player, uint32_t tick) const {
    // Older than the late window: no longer known, and no longer owed.
    if (nextTick_ - tick > lateWindow) return true;
    // At exactly lateWindow back the entry still stands, since nextTick_ overwrites it only when
    // its own bundle goes out.
    return playedMask_[tick % lateWindow] & 1u << player;
}

void LockstepRelay::advanceHeard(int player) {
    uint32_t& heard = heard_[player];
    while (heard < nextTick_ ? playedWith(player, heard)
                             : heard - nextTick_ < window && (slotOf(heard).haveMask & 1u << player))
        ++heard;
}

bool LockstepRelay::hasCommands(int player, uint32_t tick) const {
    if (player < 0 || player >= playerCount_) return false;
    if (tick < heard_[player]) return true;
    if (tick < nextTick_) return playedWith(player, tick);
    return tick - nextTick_ < window && (slotOf(tick).haveMask & 1u << player);
}

uint32_t LockstepRelay::ticksOwed(int player) const {
    if (player < 0 || player >= playerCount_ || heard_[player] >= nextTick_) return 0;
    return nextTick_ - heard_[player];
}

void LockstepRelay::handToComputer(int player) {
    if (player < 0 || player >= playerCount_) return;
    computerMask_ |= static_cast<uint8_t>(1u << player);
    // nextBundle() skips computer players, so commands left here would never be taken.
    late_[player] = NetTickCommands();
}

void LockstepRelay::setInputDelay(int delay) {
    inputDelay_ = delay < minDelay_          ? minDelay_
                  : delay > netMaxInputDelay ? netMaxInputDelay
                                             : delay;
}

uint8_t LockstepRelay::missingPlayers() const {
    if (nextTick_ < firstSentTick_) return 0;
    // With 3 players and computerMask_ 100 in binary, humans is 011; a haveMask of 001 then leaves
    // 010, player 1, missing.
    const uint8_t all = static_cast<uint8_t>((1u << playerCount_) - 1);
    const uint8_t humans = all & static_cast<uint8_t>(~computerMask_);
    return humans & static_cast<uint8_t>(~slotOf(nextTick_).haveMask);
}

bool LockstepRelay::nextBundle(NetMessage::TickBundle& out, uint8_t passOver) {
    if (paused_ || playerCount_ == 0 || (missingPlayers() & ~passOver) != 0) return false;
    Slot& slot = slotOf(nextTick_);
    out = NetMessage::TickBundle();
    out.tick = nextTick_;
    out.inputDelay = static_cast<uint8_t>(inputDelay_);
    out.computerMask = computerMask_;
    out.playerCount = static_cast<uint8_t>(playerCount_);
    uint8_t played = 0;
    for (int p = 0; p < playerCount_; ++p) {
        // A computer player's commands are never played, even when they came before the hand-over.
        if (computerMask_ & 1u << p) continue;
        // Late commands first: they were pressed before this tick's.
        NetTickCommands& commands = out.commands[p];
        commands = late_[p];
        late_[p] = NetTickCommands();
        // A player passed over still gets the late commands above but no bit in played, so a tick
        // that needs commands stays owed.
        if (!(slot.haveMask & 1u << p)) continue;
        played |= static_cast<uint8_t>(1u << p);
        for (int c = 0; c < slot.commands[p].count && commands.count < netMaxTickCommands; ++c)
            commands.commands[commands.count++] = slot.commands[p].commands[c];
    }
    // Below the first tick that carries commands, nobody owes any.
    playedMask_[nextTick_ % lateWindow] = nextTick_ < firstSentTick_ ? 0xFF : played;
    // The slot serves the tick 64 later next; a mask left behind would make that tick's commands
    // look arrived and refuse the real ones.
    slot = Slot();
    ++nextTick_;
    return true;
}
