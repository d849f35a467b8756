// NetServiceThread: a session serviced on its socket's traffic and its own timers.
#include "net/NetServiceThread.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <utility>

#include "net/NetMatchLink.h"

namespace {

// Without a wake descriptor stop() can only be seen between waits, so they stay this short.
constexpr int blindWaitMs = 50;

}  // namespace

NetServiceThread::NetServiceThread()
    : link_(nullptr), stopping_(false), wakeDescriptor_(-1) {}

NetServiceThread::~NetServiceThread() {
    stop();
    if (wakeDescriptor_ >= 0) close(wakeDescriptor_);
}

void NetServiceThread::start(NetMatchLink* link, std::function<void()> afterService) {
    stop();
    link_ = link;
    afterService_ = std::move(afterService);
    stopping_ = false;
    if (wakeDescriptor_ < 0) wakeDescriptor_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    thread_ = std::thread(&NetServiceThread::run, this);
}

void NetServiceThread::stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    if (wakeDescriptor_ >= 0) {
        const uint64_t one = 1;
        if (write(wakeDescriptor_, &one, sizeof one) < 0) {
            // The counter is full, so the thread is being woken anyway.
        }
    }
    thread_.join();
    uint64_t drained = 0;
    if (wakeDescriptor_ >= 0 && read(wakeDescriptor_, &drained, sizeof drained) < 0) {
        // Nothing was written: nothing to drain.
    }
}

// Sleeps until the socket has traffic, stop() is called or the link's next timer is due.
void NetServiceThread::sleepUntilDue() {
    uint32_t due = link_->msUntilServiceDue();
    if (wakeDescriptor_ < 0 && due > static_cast<uint32_t>(blindWaitMs)) due = blindWaitMs;
    const int timeout = due > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(due);
    pollfd watched[2];
    nfds_t count = 0;
    const int socket = link_->socketDescriptor();
    if (socket >= 0) watched[count++] = {socket, POLLIN, 0};
    if (wakeDescriptor_ >= 0) watched[count++] = {wakeDescriptor_, POLLIN, 0};
    if (count > 0)
        poll(watched, count, timeout);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(timeout));
}

void NetServiceThread::run() {
    while (!stopping_) {
        sleepUntilDue();
        if (stopping_) break;
        link_->service(0);
        if (afterService_) afterService_();
    }
}
