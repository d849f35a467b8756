// IdleMatchLink: a match link that does nothing, for tests that give it the little they need.
#pragma once

#include <string>

#include "net/NetMatchLink.h"

// Nothing comes, nothing goes, nobody pauses: a test derives from it and overrides only what
// it watches or scripts.
class IdleMatchLink : public NetMatchLink {
public:
    void service(int) override {}
    void queueLocal(int, int) override {}
    bool nextTick(uint32_t, NetMessage::TickBundle&) override { return false; }
    void tickPlayed(uint32_t, uint64_t) override {}
    void requestPause(bool, const std::string&) override {}
    bool paused() const override { return false; }
    std::string pauserName() const override { return ""; }
    int pauseSeconds() const override { return 0; }
    size_t bundlesWaiting() const override { return 0; }
    NetMatchOutcome outcome() override { return NetMatchOutcome::none; }
    void quitMatch() override {}
    void matchWon() override {}
    int socketDescriptor() const override { return -1; }
    void trafficCounts(uint64_t* bytes, uint64_t* datagrams) const override { *bytes = *datagrams = 0; }
};
