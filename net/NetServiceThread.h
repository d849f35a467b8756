// NetServiceThread: keeps a session answering the network while the game's thread is busy
// elsewhere (a menu, a dialog, the winner screen).
#pragma once

#include <atomic>
#include <functional>
#include <thread>

class NetMatchLink;

// ENet must be serviced in time: peers that hear nothing for a few seconds count as gone, and
// every round trip waits for it. The thread sleeps on the session's socket until traffic comes
// or the session's next timer is due (a resend, a keep-alive, a silence check: the session says
// when), so a host nobody joined wakes about once a second and a quiet link at its keep-alives.
class NetServiceThread {
public:
    NetServiceThread();
    ~NetServiceThread();
    NetServiceThread(const NetServiceThread&) = delete;
    NetServiceThread& operator=(const NetServiceThread&) = delete;

    // Starts servicing link (borrowed; it must outlive stop()). afterService, when given, runs
    // on the thread after every service: how the game hears of what the traffic changed.
    void start(NetMatchLink* link, std::function<void()> afterService = nullptr);
    // Stops and joins the thread at once, whatever it sleeps on; safe to call twice.
    void stop();

    bool running() const { return thread_.joinable(); }

private:
    void run();
    void sleepUntilDue();

    NetMatchLink* link_;  // borrowed
    std::function<void()> afterService_;
    std::atomic<bool> stopping_;
    int wakeDescriptor_;  // owned: an eventfd that stop() signals, -1 when none could be made
    std::thread thread_;
};
