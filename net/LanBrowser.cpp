// LanBrowser: the broadcast queries, the answers and the list they make.
#include "net/LanBrowser.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "net/LocalAddresses.h"
#include "net/transport.h"

LanBrowser::LanBrowser() : socket_(-1), wake_{-1, -1}, port_(0), nonce_(0), queriedMs_(0) {}

LanBrowser::~LanBrowser() { stop(); }

bool LanBrowser::start(uint16_t port, std::function<void()> changed) {
    stop();
    socket_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    if (socket_ < 0 || setsockopt(socket_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        pipe2(wake_, O_CLOEXEC) != 0) {
        std::fprintf(stderr, "NET : cannot look for games on the network: %s\n",
                     std::strerror(errno));
        stop();
        return false;
    }
    port_ = port;
    changed_ = std::move(changed);
    nonce_ = std::random_device{}();
    thread_ = std::thread(&LanBrowser::run, this);
    return true;
}

void LanBrowser::stop() {
    if (thread_.joinable()) {
        const char stop = 1;
        if (write(wake_[1], &stop, 1) < 0) std::fprintf(stderr, "NET : cannot stop looking\n");
        thread_.join();
    }
    for (int* fd : {&socket_, &wake_[0], &wake_[1]}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
    std::lock_guard<std::mutex> hold(mutex_);
    games_.clear();
}

std::vector<LanGame> LanBrowser::games() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return games_;
}

void LanBrowser::run() {
    sendQuery();
    for (;;) {
        const uint32_t since = netNowMs() - queriedMs_;
        const int wait = since >= queryEveryMs ? 0 : static_cast<int>(queryEveryMs - since);
        pollfd watched[2] = {{socket_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (poll(watched, 2, wait) < 0 && errno != EINTR) return;
        if (watched[1].revents) return;
        if (watched[0].revents & POLLIN) receive();
        if (netNowMs() - queriedMs_ >= queryEveryMs) {
            forgetSilent(netNowMs());
            sendQuery();
            // The second's refresh: round trips and running matches change without a new game.
            if (changed_) changed_();
        }
    }
}

void LanBrowser::sendQuery() {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        ++nonce_;
        queriedMs_ = netNowMs();
    }
    const std::vector<uint8_t> query = encodeLanQuery(nonce_);
    std::vector<uint32_t> targets;
    const std::vector<LocalAddress> locals = localAddresses();
    {
        std::lock_guard<std::mutex> hold(mutex_);
        ownAddresses_.clear();
        for (const LocalAddress& local : locals) ownAddresses_.push_back(local.address);
    }
    for (const LocalAddress& local : locals)
        targets.push_back(local.loopback ? local.address : local.broadcast);
    // Without an interface that broadcasts, the limited broadcast is the last try.
    if (targets.empty()) targets.push_back(INADDR_BROADCAST);
    for (uint32_t target : targets) {
        if (target == 0) continue;
        sockaddr_in to;
        std::memset(&to, 0, sizeof to);
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(target);
        to.sin_port = htons(port_);
        // A network that refuses one target (no route) leaves the others to try.
        sendto(socket_, query.data(), query.size(), MSG_DONTWAIT,
               reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
}

void LanBrowser::receive() {
    for (;;) {
        // One byte more than a reply may have: a longer datagram shows as too long.
        uint8_t data[lanQueryBytes + 1];
        sockaddr_in from;
        socklen_t fromLength = sizeof from;
        const long size = recvfrom(socket_, data, sizeof data, MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (size < 0) return;
        LanReply reply;
        if (fromLength != sizeof from || !decodeLanReply(data, static_cast<size_t>(size), &reply))
            continue;
        take(ntohl(from.sin_addr.s_addr), reply, netNowMs());
    }
}

void LanBrowser::take(uint32_t address, const LanReply& reply, uint32_t nowMs) {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        // Only an answer to the latest query times a round trip; an older one is late.
        if (reply.nonce != nonce_) return;
        // A game of this machine answers on loopback and on every interface: one row, joined
        // on loopback.
        for (uint32_t own : ownAddresses_)
            if (address == own) address = INADDR_LOOPBACK;
        LanGame* game = nullptr;
        for (LanGame& known : games_)
            if (known.address == address && known.reply.gamePort == reply.gamePort) game = &known;
        if (!game) {
            if (games_.size() >= maxGames) return;
            games_.emplace_back();
            game = &games_.back();
            game->address = address;
        }
        game->reply = reply;
        game->roundTripMs = nowMs - queriedMs_;
        game->lastHeardMs = nowMs;
    }
    if (changed_) changed_();
}

void LanBrowser::forgetSilent(uint32_t nowMs) {
    std::lock_guard<std::mutex> hold(mutex_);
    for (size_t k = 0; k < games_.size();) {
        if (nowMs - games_[k].lastHeardMs > forgetAfterMs)
            games_.erase(games_.begin() + static_cast<long>(k));
        else
            ++k;
    }
}
