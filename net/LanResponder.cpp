// LanResponder: the discovery port's socket and the thread that answers it.
#include "net/LanResponder.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "net/transport.h"

// Binds a UDP socket and hands it to one thread, which waits on that socket and on a pipe, decodes
// what arrives, asks the limit and sends the description back. Other threads reach it in two ways:
// describeGame() swaps the description under the mutex, and a byte in the pipe ends the wait.
// open() starts from a closed state, and close() joins the thread before it releases the
// descriptors.
LanResponder::LanResponder() : socket_(-1), wake_{-1, -1}, port_(0), answered_(0), dropped_(0) {}

LanResponder::~LanResponder() { close(); }

namespace {

int openDiscoverySocket(uint16_t port, uint16_t* bound) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    // bind() picks the port when 0 was asked for; getsockname() then writes the real one into
    // address for the caller.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    *bound = ntohs(address.sin_port);
    return fd;
}

}  // namespace

bool LanResponder::open(uint16_t port) {
    close();
    socket_ = openDiscoverySocket(port, &port_);
    if (socket_ < 0 || pipe2(wake_, O_CLOEXEC) != 0) {
        std::fprintf(stderr, "NET : cannot answer games looking on UDP port %d: %s\n", port,
                     std::strerror(errno));
        close();
        return false;
    }
    // Started last, because run() reads socket_ and wake_ without a lock.
    thread_ = std::thread(&LanResponder::run, this);
    return true;
}

void LanResponder::close() {
    if (thread_.joinable()) {
        const char stop = 1;
        if (write(wake_[1], &stop, 1) < 0) std::fprintf(stderr, "NET : cannot stop the answers\n");
        // The thread may use the descriptors until it returns, so they are closed only after the
        // join.
        thread_.join();
    }
    for (int* fd : {&socket_, &wake_[0], &wake_[1]}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    port_ = 0;
}

void LanResponder::describeGame(const LanReply& game) {
    std::lock_guard<std::mutex> hold(mutex_);
    game_ = game;
}

void LanResponder::run() {
    for (;;) {
        pollfd watched[2] = {{socket_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (poll(watched, 2, -1) < 0 && errno != EINTR) return;
        if (watched[1].revents) return;
        // An interrupted poll leaves both revents at the zero set above, so the loop waits again.
        if (!(watched[0].revents & POLLIN)) continue;
        // One byte more than a query: a longer datagram shows as too long, not as a query.
        uint8_t data[lanQueryBytes + 1];
        sockaddr_in from;
        socklen_t fromLength = sizeof from;
        const long size = recvfrom(socket_, data, sizeof data, MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (size >= 0) answer(data, size, &from, fromLength);
    }
}

void LanResponder::answer(const uint8_t* data, long size, const void* from, unsigned fromLength) {
    const sockaddr_in& sender = *static_cast<const sockaddr_in*>(from);
    uint32_t nonce = 0;
    // The limit is asked last, so a malformed datagram takes neither a table place nor a share of
    // the budget.
    if (fromLength != sizeof sender || !decodeLanQuery(data, static_cast<size_t>(size), &nonce) ||
        !limit_.allow(ntohl(sender.sin_addr.s_addr), netNowMs())) {
        ++dropped_;
        return;
    }
    LanReply reply;
    {
        // Copied under the lock, so encoding and sending do not hold up describeGame().
        std::lock_guard<std::mutex> hold(mutex_);
        reply = game_;
    }
    reply.nonce = nonce;
    const std::vector<uint8_t> bytes = encodeLanReply(reply);
    // A failed send adds to neither counter.
    if (sendto(socket_, bytes.data(), bytes.size(), MSG_DONTWAIT,
               reinterpret_cast<const sockaddr*>(&sender),
               sizeof sender) == static_cast<long>(bytes.size()))
        ++answered_;
}
