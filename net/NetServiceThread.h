// NetServiceThread: keeps a session answering the network while the game's thread is busy
// elsewhere (a menu, a dialog, the winner screen).
#pragma once

#include <atomic>
#include <functional>
#include <thread>

class NetMatchLink;

// ENet must be serviced often: peers that hear nothing for a few seconds count as gone, and
// every round trip waits for it. The thread sleeps on the session's socket and services the
// session (which takes its own lock) when traffic comes, and at least every 50 ms for ENet's
// timers.
class NetServiceThread {
public:
    NetServiceThread();
    ~NetServiceThread();
    NetServiceThread(const NetServiceThread&) = delete;
    NetServiceThread& operator=(const NetServiceThread&) = delete;

    // Starts servicing link (borrowed; it must outlive stop()). afterService, when given, runs
    // on the thread after every service: how the game hears of what the traffic changed.
    void start(NetMatchLink* link, std::function<void()> afterService = nullptr);
    // Stops and joins the thread; safe to call twice.
    void stop();

    bool running() const { return thread_.joinable(); }

private:
    void run();

    NetMatchLink* link_;  // borrowed
    std::function<void()> afterService_;
    std::atomic<bool> stopping_;
    std::thread thread_;
};
