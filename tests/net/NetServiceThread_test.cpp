// Tests of how the network service thread sleeps: on the session's next due time, woken by
// traffic and by stop(), and the due times the real sessions give at rest.
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include <gtest/gtest.h>

#include "net/NetClientSession.h"
#include "net/NetHostSession.h"
#include "net/NetServiceThread.h"
#include "net/transport.h"
#include "tests/net/IdleMatchLink.h"

namespace {

using Clock = std::chrono::steady_clock;

// A link that is due every dueMs and whose socket is one end of a datagram socket pair; each
// service reads what came and counts itself.
class QuietLink : public IdleMatchLink {
public:
    explicit QuietLink(uint32_t dueMs) : due_(dueMs) { socketpair(AF_UNIX, SOCK_DGRAM, 0, ends_); }
    ~QuietLink() override {
        close(ends_[0]);
        close(ends_[1]);
    }
    void sendDatagram() { send(ends_[1], "x", 1, 0); }
    int services() const { return services_; }

    void service(int) override {
        char byte;
        while (recv(ends_[0], &byte, 1, MSG_DONTWAIT) > 0) {
        }
        ++services_;
    }
    uint32_t msUntilServiceDue() const override { return due_; }
    int socketDescriptor() const override { return ends_[0]; }

private:
    uint32_t due_;
    int ends_[2] = {-1, -1};
    std::atomic<int> services_{0};
};

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(NetServiceThread, SleepsUntilTheLinkIsDueOrTrafficComesAndStopsAtOnce) {
    QuietLink link(1000);
    NetServiceThread thread;
    thread.start(&link);
    sleepMs(2500);
    // Due once a second: two services in 2.5 s (a 50 ms beat would make fifty).
    EXPECT_GE(link.services(), 1);
    EXPECT_LE(link.services(), 3);
    // A datagram wakes it long before its next due time.
    const int before = link.services();
    link.sendDatagram();
    for (int waited = 0; waited < 200 && link.services() == before; waited += 5) sleepMs(5);
    EXPECT_GT(link.services(), before) << "traffic did not wake the thread";
    // stop() does not wait for the due time.
    const Clock::time_point stopping = Clock::now();
    thread.stop();
    EXPECT_LT(Clock::now() - stopping, std::chrono::milliseconds(300));
    EXPECT_FALSE(thread.running());
}

// Services both sessions until the joiner has joined; false when it did not within 10 s.
bool join(NetHostSession& host, NetClientSession& client) {
    for (int round = 0; round < 2000 && client.state() != NetClientState::joined; ++round) {
        host.service(1);
        client.service(1);
    }
    return client.state() == NetClientState::joined;
}

TEST(NetServiceThread, ARestingHostIsDueOnceASecondAndAJoinedLinkAtItsKeepAlives) {
    NetHostSession host;
    ASSERT_TRUE(host.open(0));
    host.service(0);
    EXPECT_EQ(host.msUntilServiceDue(), netIdleServiceMs) << "nobody joined, nothing is due sooner";
    host.setRemoteSlots(0x02);
    NetClientSession client;
    NetMessage::Hello hello;
    hello.name = "Joe";
    hello.snakeFile = "snake.snk";
    ASSERT_TRUE(client.connect("127.0.0.1", host.port(), hello));
    ASSERT_TRUE(join(host, client));
    host.service(0);
    client.service(0);
    // Each side owes the other a keep-alive within half a second.
    EXPECT_LE(host.msUntilServiceDue(), netKeepAliveMs);
    EXPECT_LE(client.msUntilServiceDue(), netKeepAliveMs);
    // Once the keep-alive due, each side is due again at once.
    sleepMs(static_cast<int>(netKeepAliveMs) + 20);
    EXPECT_EQ(host.msUntilServiceDue(), 0u);
    EXPECT_EQ(client.msUntilServiceDue(), 0u);
    client.leave();
    host.close();
}

}  // namespace
