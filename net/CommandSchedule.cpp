// CommandSchedule: a machine's own commands, sent once per tick in tick order.
#include "net/CommandSchedule.h"

// Commands queued for local players wait in pending_ until due() builds one message per unsent
// tick, moves them into the first and keeps a copy of each in sent_ for sent() to find.
// nextSendTick_ ties these together: between resets it only moves forward, so no tick goes out
// twice. Until reset() names local players the mask is zero, and queue() and due() do nothing.
CommandSchedule::CommandSchedule() : localMask_(0), nextSendTick_(0) {}

void CommandSchedule::reset(uint8_t localMask, uint32_t firstTick) {
    localMask_ = localMask;
    nextSendTick_ = firstTick;
    for (NetTickCommands& pending : pending_) pending.count = 0;
    // Nothing of an earlier match may pass for this one's.
    NetMessage::Commands none;
    // sent() only looks up ticks below nextSendTick_, so this value can never match one and an
    // unused place reads as not sent.
    none.tick = UINT32_MAX;
    for (NetMessage::Commands& sent : sent_) sent = none;
}

void CommandSchedule::queue(int player, int command) {
    if (player < 0 || player >= netMaxPlayers || !(localMask_ & 1u << player)) return;
    if (command < 0 || command > netMaxCommand) return;
    NetTickCommands& pending = pending_[player];
    if (pending.count < netMaxTickCommands) pending.commands[pending.count++] = static_cast<uint8_t>(command);
}

void CommandSchedule::drop(int player) {
    if (player < 0 || player >= netMaxPlayers) return;
    localMask_ &= static_cast<uint8_t>(~(1u << player));
    pending_[player].count = 0;
}

NetMessage::Commands CommandSchedule::emptyCommands(uint32_t tick) const {
    NetMessage::Commands message;
    message.tick = tick;
    for (int p = 0; p < netMaxPlayers; ++p) {
        if (!(localMask_ & 1u << p)) continue;
        message.players[message.playerCount] = static_cast<uint8_t>(p);
        message.commands[message.playerCount].count = 0;
        ++message.playerCount;
    }
    return message;
}

void CommandSchedule::due(uint32_t nextTick, int delay, std::vector<NetMessage::Commands>& out) {
    if (localMask_ == 0) return;
    // With nextSendTick_ 10, nextTick 8 and delay 4, ticks 10, 11 and 12 go out, the queued
    // commands in 10. A later call whose last tick is below 13 sends nothing and leaves new
    // commands pending.
    const uint32_t last = nextTick + static_cast<uint32_t>(delay);
    bool first = true;
    while (nextSendTick_ <= last) {
        NetMessage::Commands message = emptyCommands(nextSendTick_);
        if (first) {
            for (int k = 0; k < message.playerCount; ++k) {
                message.commands[k] = pending_[message.players[k]];
                pending_[message.players[k]].count = 0;
            }
            first = false;
        }
        out.push_back(message);
        sent_[nextSendTick_ % sentKept] = message;
        ++nextSendTick_;
    }
}

bool CommandSchedule::sent(uint32_t tick, NetMessage::Commands& out) const {
    // With nextSendTick_ 100, ticks 36 to 99 pass; tick 35 shares its place with 99 and is gone.
    if (tick >= nextSendTick_ || nextSendTick_ - tick > sentKept) return false;
    out = sent_[tick % sentKept];
    return out.tick == tick;
}
