// PortMapper: the NAT-PMP and UPnP IGD attempts, the race between them, the lease and its end.
#include "net/PortMapper.h"

#include <arpa/inet.h>
#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>
#include <natpmp.h>
#include <sys/select.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "net/DatagramGuard.h"

using Clock = std::chrono::steady_clock;

namespace {

// What one attempt came to. A refusal is kept apart from silence because firstMapping publishes
// them as different states: one router that said no outweighs another protocol that heard nothing.
enum class Outcome { mapped, noAnswer, refused };

bool inBlock(uint32_t address, uint32_t block, int bits) {
    return (address ^ block) >> (32 - bits) == 0;
}

// Never negative, so callers can use it as a wait. Part milliseconds are cut off: with less than
// one left the deadline counts as reached.
long msUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return std::max<long>(0, static_cast<long>(left.count()));
}

// The address in host order of dotted text, or 0.
uint32_t readDotted(const char* text) {
    // inet_pton gives network order, while the block tests and the mapping's address use host
    // order. The 0 for unreadable text lies in none of the private or shared blocks, so an unknown
    // address is not reported as a carrier's NAT.
    in_addr parsed{};
    return inet_pton(AF_INET, text, &parsed) == 1 ? ntohl(parsed.s_addr) : 0;
}

}  // namespace

// Takes host order. The blocks are 10/8, 172.16/12, 192.168/16 and the carriers' shared 100.64/10,
// which ends at 100.127.255.255. A router whose outside address is in one of them sits behind
// another NAT, so its forward alone does not open the port to the internet.
bool isPrivateOrSharedAddress(uint32_t address) {
    return inBlock(address, 0x0A000000, 8) || inBlock(address, 0xAC100000, 12) ||
           inBlock(address, 0xC0A80000, 16) || inBlock(address, 0x64400000, 10);
}

// One protocol's way to a mapping. map comes first, and renew and remove rely on what it stored,
// so they are called only after it returned mapped. An attempt has no lock of its own: its asker
// thread uses it during the race, and the mapper's thread takes over once that thread is joined.
class PortMapper::Attempt {
public:
    virtual ~Attempt() = default;
    virtual const char* name() const = 0;
    // Asks for the port until deadline; on mapped, mapping holds what the router said.
    virtual Outcome map(uint16_t port, uint32_t lease, Clock::time_point deadline) = 0;
    // Asks again for the same mapping; false when the router did not renew it.
    virtual bool renew(uint32_t lease, Clock::time_point deadline) = 0;
    virtual void remove(Clock::time_point deadline) = 0;

    // map fills in the address, port and method but not the state. firstMapping sets the state
    // under the mutex, and later tells by it which attempts left something on the router.
    PortMapResult mapping;
};

namespace {

// NAT-PMP to the default gateway on UDP 5351 (a PCP router answers it too).
class NatPmpAttempt : public PortMapper::Attempt {
public:
    // Without a successful initnatpmp there is no socket to close, and the zeroed struct would
    // name descriptor 0.
    ~NatPmpAttempt() override {
        if (open_) closenatpmp(&natpmp_);
    }
    const char* name() const override { return "NAT-PMP"; }

    // Two exchanges share the one deadline: first the outside address, then the forward. Each
    // answer is awaited before the next request goes out, because the natpmp_ handle tracks one
    // pending request at a time.
    Outcome map(uint16_t port, uint32_t lease, Clock::time_point deadline) override {
        if (initnatpmp(&natpmp_, 0, 0) < 0) {
            std::fprintf(stderr, "NET : port mapping: NAT-PMP: no default gateway to ask\n");
            return Outcome::noAnswer;
        }
        open_ = true;
        port_ = port;
        const std::string gateway = describeHost(ntohl(natpmp_.gateway));
        std::fprintf(stderr, "NET : port mapping: NAT-PMP: asking router %s for its address\n",
                     gateway.c_str());
        natpmpresp_t response;
        sendpublicaddressrequest(&natpmp_);
        Outcome outcome = await(&response, deadline);
        if (outcome != Outcome::mapped) return outcome;
        // Copied out now, since the answer to the second request overwrites the same response.
        mapping.externalAddress = ntohl(response.pnu.publicaddress.addr.s_addr);
        std::fprintf(stderr,
                     "NET : port mapping: NAT-PMP: asking router %s to forward UDP port %u, lease %u s\n",
                     gateway.c_str(), port, lease);
        sendnewportmappingrequest(&natpmp_, NATPMP_PROTOCOL_UDP, port, port, lease);
        outcome = await(&response, deadline);
        if (outcome != Outcome::mapped) return outcome;
        // The port asked for is only a suggestion, and the router may grant another. The granted
        // one is what peers must be told.
        mapping.externalPort = response.pnu.newportmapping.mappedpublicport;
        mapping.method = name();
        std::fprintf(stderr, "NET : port mapping: NAT-PMP: router %s forwards %s to UDP port %u for %u s\n",
                     gateway.c_str(), describeAddress(mapping.externalAddress, mapping.externalPort).c_str(),
                     port, response.pnu.newportmapping.lifetime);
        return Outcome::mapped;
    }

    bool renew(uint32_t lease, Clock::time_point deadline) override {
        natpmpresp_t response;
        // Suggests the outside port granted last, not port_, so that the router can keep the
        // address peers already know. If it grants another all the same, keepLeased sees the
        // difference.
        sendnewportmappingrequest(&natpmp_, NATPMP_PROTOCOL_UDP, port_, mapping.externalPort, lease);
        if (await(&response, deadline) != Outcome::mapped) return false;
        mapping.externalPort = response.pnu.newportmapping.mappedpublicport;
        return true;
    }

    void remove(Clock::time_point deadline) override {
        natpmpresp_t response;
        // A lease of 0 with no suggested port ends the mapping of the private port.
        sendnewportmappingrequest(&natpmp_, NATPMP_PROTOCOL_UDP, port_, 0, 0);
        const Outcome outcome = await(&response, deadline);
        std::fprintf(stderr, "NET : port mapping: NAT-PMP: removing UDP port %u: %s\n", port_,
                     outcome == Outcome::mapped ? "done" : "no answer");
    }

private:
    // Waits for the answer to the request sent, resending it as libnatpmp says, until deadline.
    Outcome await(natpmpresp_t* response, Clock::time_point deadline) {
        // The socket is read before the deadline is checked, so an answer that has already arrived
        // is still taken when time is up.
        for (;;) {
            const int read = readnatpmpresponseorretry(&natpmp_, response);
            if (read >= 0) return Outcome::mapped;
            if (read != NATPMP_TRYAGAIN) return failed(read);
            const long leftMs = msUntil(deadline);
            if (leftMs == 0) return Outcome::noAnswer;
            timeval timeout{};
            getnatpmprequesttimeout(&natpmp_, &timeout);
            const long retryMs = timeout.tv_sec * 1000 + timeout.tv_usec / 1000;
            // Sleeps until the resend is due or the deadline comes, whichever is sooner: with 180
            // ms left and a resend due in 250 the wait is 180. A resend already due gives zero or
            // less, which is raised to 1 ms so that select gets a valid timeout and the loop does
            // not spin.
            const long waitMs = std::max(1L, std::min(leftMs, retryMs));
            timeout.tv_sec = waitMs / 1000;
            timeout.tv_usec = waitMs % 1000 * 1000;
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(natpmp_.s, &readable);
            // The result is not needed: after traffic and after a timeout alike, the next read
            // either takes the answer or lets the library resend.
            select(natpmp_.s + 1, &readable, nullptr, nullptr, &timeout);
        }
    }

    // The router's own refusals (a result code) differ from silence or a closed port.
    static Outcome failed(int error) {
        switch (error) {
            case NATPMP_ERR_UNSUPPORTEDVERSION:
            case NATPMP_ERR_NOTAUTHORIZED:
            case NATPMP_ERR_NETWORKFAILURE:
            case NATPMP_ERR_OUTOFRESOURCES:
            case NATPMP_ERR_UNSUPPORTEDOPCODE:
            case NATPMP_ERR_UNDEFINEDERROR:
                std::fprintf(stderr, "NET : port mapping: NAT-PMP: the router refused (error %d)\n", error);
                return Outcome::refused;
            default:
                std::fprintf(stderr, "NET : port mapping: NAT-PMP: no answer (error %d)\n", error);
                return Outcome::noAnswer;
        }
    }

    natpmp_t natpmp_{};
    bool open_ = false;
    uint16_t port_ = 0;
};

// UPnP IGD: the discovery's multicast on the local network, then the router's control URL.
class UpnpAttempt : public PortMapper::Attempt {
public:
    ~UpnpAttempt() override {
        // The URL strings are allocated by UPNP_GetValidIGD, so they are freed only if it filled
        // them in.
        if (haveUrls_) FreeUPNPUrls(&urls_);
    }
    const char* name() const override { return "UPnP"; }

    Outcome map(uint16_t port, uint32_t lease, Clock::time_point deadline) override {
        port_ = port;
        std::snprintf(internalPort_, sizeof internalPort_, "%u", port);
        // Discovery waits its whole delay after the last answer: it leaves time for the rest.
        const int delayMs = static_cast<int>(std::min(700L, std::max(100L, msUntil(deadline) / 2)));
        std::fprintf(stderr, "NET : port mapping: UPnP: looking for the router (%d ms)\n", delayMs);
        int error = 0;
        UPNPDev* devices = upnpDiscover(delayMs, nullptr, nullptr, UPNP_LOCAL_PORT_ANY, 0, 2, &error);
        if (!devices) {
            std::fprintf(stderr, "NET : port mapping: UPnP: no router answered\n");
            return Outcome::noAnswer;
        }
        char lanAddress[64] = "";
        const int found = UPNP_GetValidIGD(devices, &urls_, &data_, lanAddress, sizeof lanAddress);
        // The list can go at once, because urls_ and data_ hold what the later calls need.
        freeUPNPDevlist(devices);
        // Set before the check below, so that the URLs of a device turned down there are freed
        // too.
        haveUrls_ = found != 0;
        // 2: a router that calls itself not connected, which may map all the same.
        if (found != 1 && found != 2) {
            std::fprintf(stderr, "NET : port mapping: UPnP: no router among the devices (%d)\n", found);
            return found == 0 ? Outcome::noAnswer : Outcome::refused;
        }
        // This machine's address as seen on the router's network, where the forward must point.
        // Kept because renewals send it again.
        std::snprintf(lanAddress_, sizeof lanAddress_, "%s", lanAddress);
        char external[40] = "";
        // A router that does not tell its address may still forward, so a failure here leaves the
        // address unset and goes on.
        if (UPNP_GetExternalIPAddress(urls_.controlURL, data_.first.servicetype, external) ==
            UPNPCOMMAND_SUCCESS)
            mapping.externalAddress = readDotted(external);
        std::fprintf(stderr, "NET : port mapping: UPnP: asking %s to forward UDP port %u to %s, lease %u s\n",
                     urls_.controlURL, port, lanAddress_, lease);
        // The deadline is not passed on to these requests, so map may return after it.
        // firstMapping checks the clock itself and takes such a late mapping off the router again.
        if (!add(port, lease)) return Outcome::refused;
        mapping.method = name();
        std::fprintf(stderr, "NET : port mapping: UPnP: the router forwards %s to UDP port %u\n",
                     describeAddress(mapping.externalAddress, mapping.externalPort).c_str(), port);
        return Outcome::mapped;
    }

    // Adding the same forward again is how UPnP restarts its lease. Since add falls back to any
    // port, a renewal can also end on a different outside port.
    bool renew(uint32_t lease, Clock::time_point) override { return add(mapping.externalPort, lease); }

    void remove(Clock::time_point) override {
        char external[8];
        // The outside port names the mapping here, and it may differ from the local one after a
        // fallback.
        std::snprintf(external, sizeof external, "%u", mapping.externalPort);
        const int result = UPNP_DeletePortMapping(urls_.controlURL, data_.first.servicetype, external, "UDP", nullptr);
        std::fprintf(stderr, "NET : port mapping: UPnP: removing external port %s: %s\n", external,
                     result == UPNPCOMMAND_SUCCESS ? "done" : strupnperror(result));
    }

private:
    // The port asked for, or where the router has it taken, any port it offers (IGD 2).
    bool add(uint16_t externalPort, uint32_t lease) {
        char external[8], duration[16], reserved[8] = "";
        std::snprintf(external, sizeof external, "%u", externalPort);
        std::snprintf(duration, sizeof duration, "%u", lease);
        int result = UPNP_AddPortMapping(urls_.controlURL, data_.first.servicetype, external, internalPort_,
                                         lanAddress_, "Tavrin", "UDP", nullptr, duration);
        if (result == UPNPCOMMAND_SUCCESS) {
            mapping.externalPort = externalPort;
            return true;
        }
        std::fprintf(stderr, "NET : port mapping: UPnP: port %s refused: %s\n", external, strupnperror(result));
        result = UPNP_AddAnyPortMapping(urls_.controlURL, data_.first.servicetype, external, internalPort_,
                                        lanAddress_, "Tavrin", "UDP", nullptr, duration, reserved);
        int offered = 0;
        // The router's port comes back as text and is checked before the cast to 16 bits, where
        // 65536 would turn into 0. On failure mapping keeps the port it had.
        if (result != UPNPCOMMAND_SUCCESS || std::sscanf(reserved, "%d", &offered) != 1 || offered < 1 ||
            offered > 65535) {
            std::fprintf(stderr, "NET : port mapping: UPnP: any port refused: %s\n", strupnperror(result));
            return false;
        }
        mapping.externalPort = static_cast<uint16_t>(offered);
        return true;
    }

    UPNPUrls urls_{};
    IGDdatas data_{};
    bool haveUrls_ = false;
    char lanAddress_[64] = "";
    char internalPort_[8] = "";
    uint16_t port_ = 0;
};

}  // namespace

// The thread works on this object's members, so it must be joined before they go.
PortMapper::~PortMapper() { stop(); }

void PortMapper::start(const Config& config, std::function<void()> changed) {
    // With the old thread joined, config_ and changed_ can be replaced without a lock: only that
    // thread read them.
    stop();
    config_ = config;
    changed_ = std::move(changed);
    stopping_ = false;
    // Published before the thread exists, so that asking can never overwrite a result. This one
    // call of changed runs on the caller's thread, the later ones on the mapper's.
    publish(PortMapResult{PortMapState::asking, 0, 0, ""});
    thread_ = std::thread(&PortMapper::run, this);
}

// Blocks until the thread is done, including the removal of its mapping. During the race the flag
// is not looked at: it takes effect at keepLeased's first sleep. It must not be called from
// changed on the mapper's thread, which would then join itself.
void PortMapper::stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(mutex_);
        // Set under the mutex, so that it cannot slip in between a sleeper's test of the flag and
        // its wait, where the notify would be lost.
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

PortMapResult PortMapper::result() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return result_;
}

// Rises by one with each published result, under the same lock, so a poller can compare numbers
// instead of results.
uint32_t PortMapper::version() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return version_;
}

void PortMapper::publish(const PortMapResult& result) {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        result_ = result;
        ++version_;
    }
    // Called with the mutex released, so that changed may call result() or version() without a
    // deadlock.
    if (changed_) changed_();
}

bool PortMapper::sleepUntilStop(Clock::time_point when) {
    std::unique_lock<std::mutex> hold(mutex_);
    // True when stopped, false when the time came. The predicate also covers spurious wakes and
    // the notifies that askers send on the same condition variable.
    return wake_.wait_until(hold, when, [this] { return stopping_; });
}

void PortMapper::run() {
    // Both attempts live here until the lease has ended, so the winner's socket or URLs stay valid
    // for renewals and removal.
    NatPmpAttempt natpmp;
    UpnpAttempt upnp;
    Attempt* attempts[] = {&natpmp, &upnp};
    Attempt* winner = firstMapping(attempts, 2);
    if (winner) keepLeased(winner);
}

// Asks with every attempt at once, one thread each, and returns the first to map within the bound,
// or null. The result is published as soon as it is known, but the function returns only when
// every asker has finished.
PortMapper::Attempt* PortMapper::firstMapping(Attempt* attempts[], size_t count) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(config_.boundMs);
    std::vector<Outcome> outcomes(count, Outcome::noAnswer);
    size_t finished = 0;
    Attempt* first = nullptr;
    std::vector<std::thread> askers;
    for (size_t k = 0; k < count; ++k) {
        // k is copied because the loop moves on while the thread runs. The other locals are shared
        // by reference, which holds because the askers are joined before this function returns.
        askers.emplace_back([&, k] {
            const Outcome outcome = attempts[k]->map(config_.port, config_.leaseSeconds, deadline);
            std::lock_guard<std::mutex> hold(mutex_);
            outcomes[k] = outcome;
            ++finished;
            if (outcome == Outcome::mapped) {
                attempts[k]->mapping.state = PortMapState::mapped;
                // The clock is checked under the lock, so once the wait below has timed out nobody
                // can become first any more, and the published result and the returned winner
                // agree.
                if (!first && Clock::now() <= deadline) first = attempts[k];
            }
            wake_.notify_all();
        });
    }
    {
        std::unique_lock<std::mutex> hold(mutex_);
        wake_.wait_until(hold, deadline, [&] { return first || finished == count; });
    }
    PortMapResult result;
    result.state = PortMapState::noAnswer;
    {
        std::lock_guard<std::mutex> hold(mutex_);
        if (first) result = first->mapping;
        // An attempt still asking at the bound counts as noAnswer, the value it started with.
        // Silence from NAT-PMP and a refusal from UPnP together give refused.
        for (size_t k = 0; k < count && !first; ++k)
            if (outcomes[k] == Outcome::refused) result.state = PortMapState::refused;
    }
    if (result.state == PortMapState::noAnswer)
        std::fprintf(stderr, "NET : port mapping: no router answered within %u ms; UDP port %u needs a "
                     "forward by hand\n", config_.boundMs, config_.port);
    else if (result.state == PortMapState::refused)
        std::fprintf(stderr, "NET : port mapping: the router refused; UDP port %u needs a forward by hand\n",
                     config_.port);
    else if (isPrivateOrSharedAddress(result.externalAddress))
        std::fprintf(stderr, "NET : port mapping: the router's outside address %s is itself private or "
                     "shared: a carrier-grade NAT is in the way\n", describeHost(result.externalAddress).c_str());
    publish(result);
    // Joined after publishing, so that a slow attempt does not delay the news, and before the loop
    // below, which reads the mappings without the lock.
    for (std::thread& asker : askers) asker.join();
    // A mapping that came after the first, or after the bound, is not left on the router; one
    // of the same outside port is the first's own forward (a router speaking both protocols).
    for (size_t k = 0; k < count; ++k) {
        if (attempts[k] == first || attempts[k]->mapping.state != PortMapState::mapped) continue;
        // If both hold outside port 7777, removing the second would take away the winner's
        // forward, so it stays. If the second got 7778 instead, it is removed. With no winner,
        // every late mapping goes.
        if (first && attempts[k]->mapping.externalPort == first->mapping.externalPort)
            std::fprintf(stderr, "NET : port mapping: %s answered too, with the same forward\n",
                         attempts[k]->name());
        else
            attempts[k]->remove(Clock::now() + std::chrono::milliseconds(config_.boundMs));
    }
    return first;
}

// Runs until stop() and then takes the mapping off the router, so stop() waits for that last
// exchange too.
void PortMapper::keepLeased(Attempt* winner) {
    // Renewed when half the lease is over, so one lost renewal still leaves time for another.
    const auto half = std::chrono::seconds(std::max<uint32_t>(1, config_.leaseSeconds / 2));
    Clock::time_point renewAt = Clock::now() + half;
    while (!sleepUntilStop(renewAt)) {
        // Noted first, because renew overwrites the port in mapping.
        const uint16_t before = winner->mapping.externalPort;
        const bool renewed =
            winner->renew(config_.leaseSeconds, Clock::now() + std::chrono::milliseconds(config_.boundMs));
        std::fprintf(stderr, "NET : port mapping: %s: renewing %s: %s\n", winner->name(),
                     describeAddress(winner->mapping.externalAddress, winner->mapping.externalPort).c_str(),
                     renewed ? "done" : "no answer, tried again soon");
        // A renewal on the same port changes nothing for peers, so changed is not called for it.
        if (renewed && winner->mapping.externalPort != before) publish(winner->mapping);
        // With a lease of 3600 s, renewals come every 1800 s and a failed one is tried again after
        // 60. With 120 s they come every 60, with the retry after 31. The added 1 keeps the retry
        // from being immediate when the lease is under 4 s.
        renewAt = Clock::now() + (renewed ? half : std::chrono::seconds(std::min<uint32_t>(60, config_.leaseSeconds / 4 + 1)));
    }
    winner->remove(Clock::now() + std::chrono::milliseconds(config_.boundMs));
}
