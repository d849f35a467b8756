// CommandSchedule: one machine's own players' commands, sent for a tick a few ticks ahead.
#pragma once

#include <cstdint>
#include <vector>

#include "net/NetMessage.h"

// Every machine sends each tick's commands of its players exactly once and in tick order, so
// the host can tell "no command" from "not arrived yet". A command pressed now goes out with the
// next tick sent; when the input delay grows, the ticks in between go out empty, and when it
// shrinks, nothing is sent until the match catches up with the ticks already sent.
class CommandSchedule {
public:
    CommandSchedule();

    // A new match: the players of localMask are steered here; ticks below firstTick carry nothing.
    void reset(uint8_t localMask, uint32_t firstTick);
    // A command of a local player, pressed since the last send. Past nine in one tick the
    // command queue of the match would drop it anyway.
    void queue(int player, int command);
    // Stops sending for a player (handed to the computer).
    void drop(int player);
    // The messages to send now that the match is about to play nextTick with this input delay:
    // one per tick from the first unsent tick to nextTick + delay.
    void due(uint32_t nextTick, int delay, std::vector<NetMessage::Commands>& out);

    uint32_t nextSendTick() const { return nextSendTick_; }
    // The commands sent for a tick, among the newest sentKept ticks sent: what a machine that
    // plays ahead steps its own players with. False for a tick not sent, or sent long ago.
    bool sent(uint32_t tick, NetMessage::Commands& out) const;

    // More than the largest input delay: a tick is played at most that long after it was sent.
    static constexpr uint32_t sentKept = 64;

private:
    NetMessage::Commands emptyCommands(uint32_t tick) const;

    uint8_t localMask_;
    uint32_t nextSendTick_;
    NetTickCommands pending_[netMaxPlayers];
    NetMessage::Commands sent_[sentKept];  // by tick % sentKept
};
