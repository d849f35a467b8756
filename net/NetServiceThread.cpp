// NetServiceThread: a session serviced on its socket's traffic and ENet's timers.
#include "net/NetServiceThread.h"

#include <poll.h>

#include <chrono>
#include <utility>

#include "net/NetMatchLink.h"

namespace {

// The longest wait of one pass, so a quiet socket still gets its ENet timers run; stop() may also
// wait this long for a sleeping thread.
constexpr int timerMs = 50;

}  // namespace

NetServiceThread::NetServiceThread() : link_(nullptr), stopping_(false) {}

NetServiceThread::~NetServiceThread() { stop(); }

void NetServiceThread::start(NetMatchLink* link, std::function<void()> afterService) {
    // Assigning over a joinable std::thread would terminate the process, and run() reads link_ and
    // afterService_ without a lock.
    stop();
    link_ = link;
    afterService_ = std::move(afterService);
    stopping_ = false;
    thread_ = std::thread(&NetServiceThread::run, this);
}

void NetServiceThread::stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    thread_.join();
}

void NetServiceThread::run() {
    while (!stopping_) {
        const int descriptor = link_->socketDescriptor();
        if (descriptor >= 0) {
            pollfd watched = {descriptor, POLLIN, 0};
            poll(&watched, 1, timerMs);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(timerMs));
        }
        // A stop asked for during the wait takes effect here, before the link is serviced again.
        if (stopping_) break;
        link_->service(0);
        if (afterService_) afterService_();
    }
}
