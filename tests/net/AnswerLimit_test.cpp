// Tests of the joiner's answer limit: an address where nothing answers fails the join within the
// limit, while a host that answers joins as before and a join without the limit keeps trying.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

#include "net/NetClientSession.h"
#include "net/NetHostSession.h"
#include "net/transport.h"

namespace {

// A UDP port on loopback that takes every datagram and never answers: a machine without a game.
class SilentPort {
public:
    SilentPort() : fd_(socket(AF_INET, SOCK_DGRAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~SilentPort() { close(fd_); }
    uint16_t port() const { return port_; }

private:
    int fd_;
    uint16_t port_ = 0;
};

NetMessage::Hello hello() {
    NetMessage::Hello h;
    h.name = "Ann";
    h.snakeFile = "emerald.snk";
    return h;
}

// Services the client (and the host, when given) until it is no longer connecting or the time
// is up; the milliseconds it took.
uint32_t serviceWhileConnecting(NetClientSession& client, uint32_t forMs,
                                NetHostSession* host = nullptr) {
    const uint32_t start = netNowMs();
    while (client.state() == NetClientState::connecting && netNowMs() - start < forMs) {
        if (host) host->service(0);
        client.service(5);
    }
    return netNowMs() - start;
}

TEST(AnswerLimit, NothingFromTheAddressFailsTheJoinWithinTheLimit) {
    SilentPort silent;
    NetClientSession client;
    client.setAnswerLimit(400);
    ASSERT_TRUE(client.connect("127.0.0.1", silent.port(), hello()));
    const uint32_t took = serviceWhileConnecting(client, 5000);
    EXPECT_EQ(client.state(), NetClientState::failed);
    EXPECT_EQ(client.failure(), NetFailure::noAnswer);
    EXPECT_GE(took, 400u);
    EXPECT_LT(took, 1500u);
}

TEST(AnswerLimit, WithoutTheLimitASilentAddressIsStillTriedAfterIt) {
    SilentPort silent;
    NetClientSession client;
    ASSERT_TRUE(client.connect("127.0.0.1", silent.port(), hello()));
    serviceWhileConnecting(client, 1200);
    EXPECT_EQ(client.state(), NetClientState::connecting);
}

TEST(AnswerLimit, AHostThatAnswersJoinsAsBefore) {
    NetHostSession host;
    ASSERT_TRUE(host.open(0));
    host.setRemoteSlots(0x02);
    NetClientSession client;
    client.setAnswerLimit(400);
    ASSERT_TRUE(client.connect("127.0.0.1", host.port(), hello()));
    serviceWhileConnecting(client, 5000, &host);
    EXPECT_EQ(client.state(), NetClientState::joined) << static_cast<int>(client.failure());
    // Joined, the limit no longer counts: the lobby goes on past it.
    const uint32_t start = netNowMs();
    while (netNowMs() - start < 700) {
        host.service(0);
        client.service(5);
    }
    EXPECT_EQ(client.state(), NetClientState::joined);
}

// Lets the joiner's first datagram reach the host, then drops the joiner's datagrams while
// `holding`: the host answers the handshake, but the hello waits for ENet's resends.
class HoldTheHello : public NetDatagramFilter {
public:
    explicit HoldTheHello(uint16_t hostPort) : hostPort_(hostPort) {}
    bool admitDatagram(const ENetAddress& from) override {
        if (from.port == hostPort_) return true;
        return ++fromJoiner_ == 1 || !holding;
    }
    std::atomic<bool> holding{true};

private:
    uint16_t hostPort_;
    std::atomic<int> fromJoiner_{0};
};

// A host that answers the handshake and then takes longer than the limit for its welcome (a busy
// machine, a slow link) is not taken for a silent one: something came from its address.
TEST(AnswerLimit, AHostThatAnswersButWelcomesLateStillJoins) {
    NetHostSession host;
    ASSERT_TRUE(host.open(0));
    host.setRemoteSlots(0x02);
    HoldTheHello tap(host.port());
    setDatagramTap(&tap);
    NetClientSession client;
    client.setAnswerLimit(300);
    ASSERT_TRUE(client.connect("127.0.0.1", host.port(), hello()));
    const uint32_t start = netNowMs();
    while (netNowMs() - start < 800) {
        host.service(0);
        client.service(5);
    }
    EXPECT_EQ(client.state(), NetClientState::connecting) << static_cast<int>(client.failure());
    tap.holding = false;
    serviceWhileConnecting(client, 5000, &host);
    setDatagramTap(nullptr);
    EXPECT_EQ(client.state(), NetClientState::joined) << static_cast<int>(client.failure());
}

}  // namespace
