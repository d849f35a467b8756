// LanBrowser: a joining game's live list of the games hosted on the local network.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/LanDiscovery.h"

// One game that answered.
struct LanGame {
    uint32_t address = 0;  // host order
    LanReply reply;        // its port, rows, version and name
    uint32_t roundTripMs = 0;
    uint32_t lastHeardMs = 0;
};

// While started, a thread of its own broadcasts a query every second on every IPv4 interface
// (and to this machine itself) and sleeps on its socket until an answer or the next query is
// due; nothing runs while it is stopped. A game that has not answered for three queries leaves
// the list.
class LanBrowser {
public:
    static constexpr uint32_t queryEveryMs = 1000;
    static constexpr uint32_t forgetAfterMs = 3000;
    static constexpr size_t maxGames = 32;

    LanBrowser();
    ~LanBrowser();
    LanBrowser(const LanBrowser&) = delete;
    LanBrowser& operator=(const LanBrowser&) = delete;

    // Starts asking on the discovery port `port`; changed runs on the thread whenever the list
    // may have changed (an answer, a game forgotten, the second's refresh). False, with one
    // stderr line, when no socket can be opened.
    bool start(uint16_t port, std::function<void()> changed);
    void stop();
    bool running() const { return thread_.joinable(); }
    // The games heard, in the order they first answered.
    std::vector<LanGame> games() const;

private:
    void run();
    void sendQuery();
    void receive();
    void take(uint32_t address, const LanReply& reply, uint32_t nowMs);
    void forgetSilent(uint32_t nowMs);

    int socket_;
    int wake_[2];  // a pipe: stop() writes to it so the thread's wait ends
    uint16_t port_;
    std::function<void()> changed_;
    mutable std::mutex mutex_;
    std::vector<LanGame> games_;
    std::vector<uint32_t> ownAddresses_;  // this machine's, as the last query found them
    uint32_t nonce_;                      // the last query's
    uint32_t queriedMs_;                  // when it went out
    std::thread thread_;
};
