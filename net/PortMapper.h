// PortMapper: asks the local network's router to forward the hosted UDP port, by NAT-PMP
// (libnatpmp) and UPnP IGD (miniupnpc) at once, keeps the mapping leased and removes it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

enum class PortMapState : uint8_t {
    off,       // not asked (not hosting, or turned off)
    asking,    // waiting for the router
    mapped,    // the router forwards externalPort of externalAddress to the hosted port
    noAnswer,  // no router answered within the bound
    refused,   // a router answered and would not map the port
};

struct PortMapResult {
    PortMapState state = PortMapState::off;
    uint32_t externalAddress = 0;  // host order; 0 when the router did not say
    uint16_t externalPort = 0;
    std::string method;            // "NAT-PMP" or "UPnP" for a mapping
};

// True for 10/8, 172.16/12, 192.168/16 (private) and 100.64/10 (shared by a carrier-grade NAT):
// a router whose outside address is one of these is behind another NAT, where a port forward
// on the home router alone cannot make the game reachable.
bool isPrivateOrSharedAddress(uint32_t address);

// Only the router is asked: the default gateway for NAT-PMP, the UPnP devices that answer the
// local network's discovery for UPnP. The thread of its own asks both at once, keeps the first
// mapping that comes (a later one is removed again), decides within the bound, then sleeps until
// the lease is half over to renew it; stop() wakes it to remove the mapping.
class PortMapper {
public:
    struct Config {
        uint16_t port = 0;             // the hosted UDP port; the external port asked for too
        uint32_t leaseSeconds = 3600;
        uint32_t boundMs = 2000;       // how long the router may take to answer
    };

    PortMapper() = default;
    ~PortMapper();
    PortMapper(const PortMapper&) = delete;
    PortMapper& operator=(const PortMapper&) = delete;

    // Starts the thread. changed, when given, runs on that thread whenever result() changes.
    void start(const Config& config, std::function<void()> changed = nullptr);
    // Removes the mapping (bounded too) and joins the thread; safe to call twice.
    void stop();

    PortMapResult result() const;
    // Counts the changes of result(): a reader compares it with the one it last showed.
    uint32_t version() const;

    // One protocol's mapping: NAT-PMP and UPnP each implement one (in PortMapper.cpp).
    class Attempt;

private:
    void run();
    // Runs the attempts at once; the first mapped one, or null once the bound passed.
    Attempt* firstMapping(Attempt* attempts[], size_t count);
    void keepLeased(Attempt* winner);
    void publish(const PortMapResult& result);
    // Sleeps until when, or stop(); true when stopping.
    bool sleepUntilStop(std::chrono::steady_clock::time_point when);

    Config config_;
    std::function<void()> changed_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    PortMapResult result_;
    uint32_t version_ = 0;
    std::thread thread_;
};
