// net_bench: the traffic, the key-to-turn delay, the stalls and the CPU of online play, with
// machines playing at the real pace of the default speed and pressing a key every few ticks.
//
//   net_bench [seconds]                   host and two joiners in this process, over loopback
//   net_bench host PORT JOINERS SECONDS   a host that waits for JOINERS joiners, then plays
//   net_bench join HOST PORT SECONDS      a joiner (run the host and joiners in separate network
//                                         namespaces to measure a delayed link)
//
// Bytes count ENet's datagrams plus 28 bytes of IPv4 and UDP header each. The added delay is
// the ticks from a key press to the tick that carries it, beyond the tick the press falls in.
// A stall is a tick that was due and whose commands had not come.
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "net/NetClientSession.h"
#include "net/NetHostSession.h"
#include "net/transport.h"

namespace {

constexpr int gameSpeed = 12;  // the default speed
constexpr uint32_t tickMs = 1000 / gameSpeed;
constexpr int udpIpOverhead = 28;

double threadCpuMs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// One machine's play: its own tick clock, the keys it pressed and when they came back.
struct Player {
    NetMatchLink* link = nullptr;  // borrowed
    int player = 0;
    uint32_t tick = 0;
    uint32_t due = 0;  // when the next tick should be played
    int stalls = 0;
    bool stalled = false;
    std::vector<uint32_t> pressedAt;  // tick of each press not yet seen in a bundle
    long delaySum = 0;
    int delayCount = 0;
    double cpuMs = 0;
    uint64_t bytes = 0;      // ENet's counts, read while the session is open
    uint64_t datagrams = 0;
    std::mt19937 random{1};

    // Plays the next tick when its time has come and its commands are here.
    void step(uint32_t now) {
        if (now < due) return;
        const double start = threadCpuMs();
        NetMessage::TickBundle bundle;
        if (link->nextTick(tick, bundle)) {
            const NetTickCommands& mine = bundle.commands[player];
            for (int c = 0; c < mine.count && !pressedAt.empty(); ++c) {
                delaySum += static_cast<long>(tick - pressedAt.front());
                ++delayCount;
                pressedAt.erase(pressedAt.begin());
            }
            // The press falls in the next tick to be played: tick + 1.
            if (random() % 4 == 0) {
                link->queueLocal(player, static_cast<int>(random() % 4));
                pressedAt.push_back(tick + 1);
            }
            link->tickPlayed(tick, 0);
            ++tick;
            due += tickMs;
            if (due < now) due = now;  // after a stall the clock starts again from now
            stalled = false;
        } else if (!stalled && now > due + tickMs / 2) {
            stalled = true;
            ++stalls;
        }
        cpuMs += threadCpuMs() - start;
        uint64_t nowBytes = 0, nowDatagrams = 0;
        link->trafficCounts(&nowBytes, &nowDatagrams);
        if (nowBytes > 0) bytes = nowBytes, datagrams = nowDatagrams;
    }
};

NetMessage::MatchStart startFor(int humans) {
    NetMessage::MatchStart start;
    start.seed = 1;
    start.gameSpeed = gameSpeed;
    for (int p = 0; p < humans; ++p) {
        NetMessage::MatchPlayer player;
        player.slot = static_cast<uint8_t>(p);
        player.name = "P" + std::to_string(p + 1);
        start.players.push_back(player);
    }
    start.theme.fileName = "meadow.thm";
    start.banks.resize(1);
    start.banks[0].fileName = "emerald.snk";
    return start;
}

void report(const char* who, const Player& p, double seconds, int peers) {
    const uint64_t enetBytes = p.bytes, datagrams = p.datagrams;
    const double bytes = static_cast<double>(enetBytes) + udpIpOverhead * static_cast<double>(datagrams);
    std::printf("%s: %u ticks, %.0f bytes/s in and out (%.0f per peer, %.1f datagrams/s), added "
                "delay %.2f ticks (%d presses), %.1f stalls/min, networking CPU %.2f ms/s\n",
                who, p.tick, bytes / seconds, bytes / seconds / (peers > 0 ? peers : 1),
                static_cast<double>(datagrams) / seconds / (peers > 0 ? peers : 1),
                p.delayCount ? static_cast<double>(p.delaySum) / p.delayCount : 0.0,
                p.delayCount, p.stalls * 60.0 / seconds, p.cpuMs / seconds);
}

bool hostAndWait(NetHostSession& host, uint16_t port, int joiners) {
    if (!host.open(port)) return false;
    host.setRemoteSlots(static_cast<uint8_t>(((1u << joiners) - 1) << 1));
    const uint32_t begin = netNowMs();
    while (netNowMs() - begin < 60000) {
        host.service(10);
        int joined = 0;
        for (int s = 1; s <= joiners; ++s) joined += host.peerInSlot(s) ? 1 : 0;
        if (joined == joiners) return host.startMatch(startFor(joiners + 1));
    }
    return false;
}

// Plays until `seconds` have passed, servicing every session in between.
void play(std::vector<Player*> players, std::vector<NetMatchLink*> links, double seconds) {
    const uint32_t begin = netNowMs();
    for (Player* p : players) p->due = begin;
    while (netNowMs() - begin < seconds * 1000) {
        for (NetMatchLink* link : links) link->service(0);
        for (Player* p : players) p->step(netNowMs());
        timespec pause = {0, 1000000};
        nanosleep(&pause, nullptr);
    }
}

int runLoopback(double seconds) {
    NetHostSession host;
    NetClientSession a, b;
    if (!host.open(0)) return 1;
    host.setRemoteSlots(0x06);
    NetMessage::Hello hello;
    hello.snakeFile = "emerald.snk";
    hello.name = "A";
    a.connect("127.0.0.1", host.port(), hello);
    hello.name = "B";
    b.connect("127.0.0.1", host.port(), hello);
    for (int round = 0; round < 5000 && (!host.peerInSlot(1) || !host.peerInSlot(2)); ++round) {
        host.service(1);
        a.service(1);
        b.service(1);
    }
    if (!host.startMatch(startFor(3))) return 1;
    NetMessage::MatchStart start;
    for (int round = 0; round < 5000 && !(a.takeMatchStart(start) && b.takeMatchStart(start)); ++round) {
        host.service(1);
        a.service(1);
        b.service(1);
    }
    Player ph, pa, pb;
    ph.link = &host;
    pa.link = &a;
    pa.player = host.peers()[0].slot == 1 ? host.peers()[0].player : host.peers()[1].player;
    pb.link = &b;
    pb.player = host.peers()[0].slot == 2 ? host.peers()[0].player : host.peers()[1].player;
    pa.random.seed(2);
    pb.random.seed(3);
    play({&ph, &pa, &pb}, {&host, &a, &b}, seconds);
    std::printf("loopback, %.0f s at %d ticks/s, input delay %d\n", seconds, gameSpeed, host.inputDelay());
    report("host", ph, seconds, 2);
    report("joiner A", pa, seconds, 1);
    report("joiner B", pb, seconds, 1);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (!netStart()) return 1;
    if (argc >= 5 && std::strcmp(argv[1], "host") == 0) {
        NetHostSession host;
        if (!hostAndWait(host, static_cast<uint16_t>(std::atoi(argv[2])), std::atoi(argv[3]))) return 1;
        Player p;
        p.link = &host;
        play({&p}, {&host}, std::atof(argv[4]));
        const std::vector<NetRemotePeer> peers = host.peers();
        std::printf("host, input delay %d, round trip of the first joiner %u ms\n", host.inputDelay(),
                    peers.empty() ? 0u : peers[0].roundTrip.smoothedMs());
        report("host", p, std::atof(argv[4]), std::atoi(argv[3]));
        return 0;
    }
    if (argc >= 5 && std::strcmp(argv[1], "join") == 0) {
        NetClientSession joiner;
        NetMessage::Hello hello;
        hello.name = "J";
        hello.snakeFile = "emerald.snk";
        if (!joiner.connect(argv[2], static_cast<uint16_t>(std::atoi(argv[3])), hello)) return 1;
        NetMessage::MatchStart start;
        const uint32_t begin = netNowMs();
        while (!joiner.takeMatchStart(start) && netNowMs() - begin < 60000) joiner.service(10);
        Player p;
        p.link = &joiner;
        for (size_t k = 0; k < start.players.size(); ++k)
            if (start.players[k].local) p.player = static_cast<int>(k);
        play({&p}, {&joiner}, std::atof(argv[4]));
        report("joiner", p, std::atof(argv[4]), 1);
        return 0;
    }
    return runLoopback(argc >= 2 ? std::atof(argv[1]) : 20.0);
}
