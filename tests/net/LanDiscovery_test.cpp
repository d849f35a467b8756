// Tests of the local network's discovery: the query and reply codec against hostile datagrams,
// the answer limit, and a responder and a browser talking over loopback.
#include "net/LanDiscovery.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "net/LanAnswerLimit.h"
#include "net/LanBrowser.h"
#include "net/LanResponder.h"
#include "net/NetMessage.h"

namespace {

// One valid reply shared by the codec and loopback tests. The damage cases build on its values: 4
// joined is refused only because there are 3 rows, and the last encoded byte is the final letter
// of "kitchen". Changing a value here can change what those cases prove.
LanReply sampleReply() {
    LanReply reply;
    reply.nonce = 0xA1B2C3D4;
    reply.protocolVersion = netProtocolVersion;
    reply.gamePort = 26420;
    reply.remoteRows = 3;
    reply.joined = 1;
    reply.matchRunning = true;
    reply.versionText = "1.0";
    reply.hostName = "kitchen";
    return reply;
}

TEST(LanCodec, QueryAndReplyRoundTrip) {
    const std::vector<uint8_t> query = encodeLanQuery(77);
    ASSERT_EQ(query.size(), lanQueryBytes);
    uint32_t nonce = 0;
    ASSERT_TRUE(decodeLanQuery(query.data(), query.size(), &nonce));
    EXPECT_EQ(nonce, 77u);

    const LanReply sent = sampleReply();
    const std::vector<uint8_t> bytes = encodeLanReply(sent);
    LanReply got;
    ASSERT_TRUE(decodeLanReply(bytes.data(), bytes.size(), &got));
    EXPECT_EQ(got.nonce, sent.nonce);
    EXPECT_EQ(got.protocolVersion, sent.protocolVersion);
    EXPECT_EQ(got.gamePort, sent.gamePort);
    EXPECT_EQ(got.remoteRows, 3);
    EXPECT_EQ(got.joined, 1);
    EXPECT_TRUE(got.matchRunning);
    EXPECT_EQ(got.versionText, "1.0");
    EXPECT_EQ(got.hostName, "kitchen");
}

// No reply is larger than the query, whatever the host's name and version text: the texts are
// cleaned and cut. A forged sender can make a host send no more than it was sent.
TEST(LanCodec, TheLongestReplyIsNoLargerThanTheQuery) {
    // Both texts start over their limits, 302 characters for the name and 40 for the version, so
    // the decoded texts must come back at exactly the maximum lengths.
    LanReply reply = sampleReply();
    reply.hostName = std::string(300, 'h') + "\x01\x7f";
    reply.versionText = std::string(40, 'v');
    const std::vector<uint8_t> bytes = encodeLanReply(reply);
    EXPECT_LE(bytes.size(), lanQueryBytes);
    LanReply got;
    ASSERT_TRUE(decodeLanReply(bytes.data(), bytes.size(), &got));
    EXPECT_EQ(got.hostName, std::string(lanMaxHostName, 'h'));
    EXPECT_EQ(got.versionText, std::string(lanMaxVersionText, 'v'));
    // Here the control characters sit inside a short name, where cutting the end could not remove
    // them. They are dropped, not replaced: the 10 characters become the 8 of "badnamex".
    reply.hostName = "bad\nname\tx";
    const std::vector<uint8_t> cleaned = encodeLanReply(reply);
    ASSERT_TRUE(decodeLanReply(cleaned.data(), cleaned.size(), &got));
    EXPECT_EQ(got.hostName, "badnamex");
}

// A reply of another online protocol is still a reply: the joiner lists it with its version.
TEST(LanCodec, AReplyOfAnotherProtocolVersionDecodes) {
    LanReply reply = sampleReply();
    // Two versions are in play. The decoder refuses a foreign discovery version in byte 2, as the
    // damage cases show, but passes on a foreign protocol version in byte 8 for the caller to
    // judge.
    reply.protocolVersion = netProtocolVersion + 1;
    reply.versionText = "2.0";
    const std::vector<uint8_t> bytes = encodeLanReply(reply);
    LanReply got;
    ASSERT_TRUE(decodeLanReply(bytes.data(), bytes.size(), &got));
    EXPECT_EQ(got.protocolVersion, netProtocolVersion + 1);
    EXPECT_EQ(got.versionText, "2.0");
}

// One way to spoil an encoded reply: apply edits the bytes in place, and name is printed when the
// decoder wrongly accepts the result.
struct Damage {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> apply;
};

// Byte offsets of the reply: header 0-3, nonce 4-7, protocol 8, port 9-10, rows 11, joined 12,
// running 13, version text length 14.
TEST(LanCodec, DamagedRepliesAreRefused) {
    const std::vector<Damage> damages = {
        {"magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        {"discovery version", [](std::vector<uint8_t>& b) { b[2] = lanDiscoveryVersion + 1; }},
        {"a query's type", [](std::vector<uint8_t>& b) { b[3] = 1; }},
        {"an unknown type", [](std::vector<uint8_t>& b) { b[3] = 9; }},
        {"port 0", [](std::vector<uint8_t>& b) { b[9] = b[10] = 0; }},
        {"nine rows", [](std::vector<uint8_t>& b) { b[11] = 9; }},
        {"more joined than rows", [](std::vector<uint8_t>& b) { b[12] = 4; }},
        {"running neither 0 nor 1", [](std::vector<uint8_t>& b) { b[13] = 2; }},
        {"version text too long", [](std::vector<uint8_t>& b) { b[14] = lanMaxVersionText + 1; }},
        {"version text past the end", [](std::vector<uint8_t>& b) { b[14] = 200; }},
        {"a control character in the name", [](std::vector<uint8_t>& b) { b.back() = '\n'; }},
        {"a byte above ASCII in the name", [](std::vector<uint8_t>& b) { b.back() = 0xC3; }},
        {"a trailing byte", [](std::vector<uint8_t>& b) { b.push_back('x'); }},
        {"longer than a query", [](std::vector<uint8_t>& b) { b.resize(lanQueryBytes + 1, 'x'); }},
    };
    for (const Damage& damage : damages) {
        // Encoded afresh for each case, so damage never adds up and a refusal comes from this
        // case's edit alone.
        std::vector<uint8_t> bytes = encodeLanReply(sampleReply());
        damage.apply(bytes);
        LanReply got;
        EXPECT_FALSE(decodeLanReply(bytes.data(), bytes.size(), &got)) << damage.name;
    }
    // Every cut-short reply, down to nothing.
    const std::vector<uint8_t> whole = encodeLanReply(sampleReply());
    // The buffer stays whole and only the stated size shrinks, so the decoder has to go by the
    // size it is given. The full size is left out because that reply is valid.
    for (size_t size = 0; size < whole.size(); ++size) {
        LanReply got;
        EXPECT_FALSE(decodeLanReply(whole.data(), size, &got)) << size << " bytes";
    }
    LanReply got;
    // A null pointer with size 0 must be refused as well, which leaves the decoder no byte it may
    // read first.
    EXPECT_FALSE(decodeLanReply(nullptr, 0, &got));
}

TEST(LanCodec, OnlyAWholeQueryOfThisVersionIsAQuery) {
    const std::vector<uint8_t> query = encodeLanQuery(5);
    uint32_t nonce = 0;
    // Each round cuts the query short or pads it with zeros. Only at lanQueryBytes are the bytes
    // unchanged, so this one loop checks the single accepted length and the refusal of its
    // neighbours on both sides.
    for (size_t size = 0; size <= lanQueryBytes + 8; ++size) {
        std::vector<uint8_t> bytes = query;
        bytes.resize(size, 0);
        EXPECT_EQ(decodeLanQuery(bytes.data(), bytes.size(), &nonce), size == lanQueryBytes)
            << size << " bytes";
    }
    // From here the length is right and one header byte is wrong: first the discovery version in
    // byte 2, then the message type in byte 3.
    std::vector<uint8_t> bytes = query;
    bytes[2] = lanDiscoveryVersion + 1;
    EXPECT_FALSE(decodeLanQuery(bytes.data(), bytes.size(), &nonce));
    bytes = query;
    bytes[3] = static_cast<uint8_t>(LanMessageType::reply);
    EXPECT_FALSE(decodeLanQuery(bytes.data(), bytes.size(), &nonce));
    // A reply is never taken for a query.
    const std::vector<uint8_t> reply = encodeLanReply(sampleReply());
    EXPECT_FALSE(decodeLanQuery(reply.data(), reply.size(), &nonce));
}

// The time is an argument of allow(), so these cases run on made-up milliseconds and need no
// sleeping.
TEST(LanAnswerLimitTest, AnAddressGetsOneAnswerPerIntervalAndAllTogetherABudget) {
    LanAnswerLimit limit;
    EXPECT_TRUE(limit.allow(1, 1000));
    // One millisecond early is refused, and the exact end of the interval is allowed below. That
    // also shows a refused try does not restart the interval; otherwise an address that keeps
    // asking would never be answered again.
    EXPECT_FALSE(limit.allow(1, 1000 + LanAnswerLimit::perAddressMs - 1));
    EXPECT_TRUE(limit.allow(2, 1001));  // another address is not held up
    EXPECT_TRUE(limit.allow(1, 1000 + LanAnswerLimit::perAddressMs));
    // A thousand addresses over two seconds: no more than the budget of each second.
    LanAnswerLimit flood;
    int answered = 0;
    // Each address asks once, so only the shared budget can refuse. The times run from 5000 to
    // 6998 in steps of 2: addresses 100 to 599 fall in the first second, 600 to 1099 in the next,
    // 500 queries in each.
    for (uint32_t address = 100; address < 1100; ++address)
        answered += flood.allow(address, 5000 + (address - 100) * 2) ? 1 : 0;
    EXPECT_EQ(answered, 2 * LanAnswerLimit::globalPerSecond);  // the flood spans two windows
    // A flood through more addresses than the table holds still holds the first address back.
    LanAnswerLimit table;
    EXPECT_TRUE(table.allow(7, 0));
    for (uint32_t address = 1000; address < 1000 + LanAnswerLimit::tableSize - 1; ++address)
        table.allow(address, 100);
    EXPECT_FALSE(table.allow(7, 200));
}

// A UDP socket of this test on loopback.
class TestSocket {
public:
    // The port stays 0 from the zeroed address, so the system picks a free one and sockets of
    // different tests do not collide.
    TestSocket() : fd_(socket(AF_INET, SOCK_DGRAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // 0 seconds and 300000 microseconds. Without this limit receive() would block forever in
        // the tests that expect silence.
        timeval wait{0, 300000};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    }
    ~TestSocket() { close(fd_); }
    void sendTo(uint16_t port, const std::vector<uint8_t>& bytes) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(port);
        // An empty vector still sends a datagram, one of zero length; the hostile cases below use
        // that.
        sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    // The next datagram within 300 ms; empty when none came.
    std::vector<uint8_t> receive() {
        // Far larger than a query, so an answer that is too long shows its real size instead of
        // being cut to fit.
        uint8_t data[2048];
        const long got = recv(fd_, data, sizeof data, 0);
        return got > 0 ? std::vector<uint8_t>(data, data + got) : std::vector<uint8_t>();
    }

private:
    int fd_;
};

// A live responder on a port the system chose; tests ask port() for it. It answers in the
// background, with no call from the test to drive it.
class LanLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running against a responder that never
        // opened.
        ASSERT_TRUE(responder.open(0));
        responder.describeGame(sampleReply());
    }
    LanResponder responder;
};

TEST_F(LanLoopback, TheResponderAnswersAWholeQueryAndNothingElse) {
    TestSocket asker;
    asker.sendTo(responder.port(), encodeLanQuery(99));
    const std::vector<uint8_t> answer = asker.receive();
    LanReply got;
    ASSERT_TRUE(decodeLanReply(answer.data(), answer.size(), &got));
    // The nonce is the query's, not the one in the description given to describeGame(), so an
    // asker can match the answer to its question.
    EXPECT_EQ(got.nonce, 99u);
    EXPECT_EQ(got.hostName, "kitchen");
    EXPECT_LE(answer.size(), lanQueryBytes);

    // All queries here come from the same loopback address. Without this pause the silence below
    // could be the answer limit at work rather than the refusal of bad datagrams.
    std::this_thread::sleep_for(std::chrono::milliseconds(LanAnswerLimit::perAddressMs));
    std::vector<uint8_t> shortQuery = encodeLanQuery(1);
    shortQuery.pop_back();
    std::vector<uint8_t> longQuery = encodeLanQuery(2);
    longQuery.resize(1500, 0);
    for (const std::vector<uint8_t>& hostile :
         {shortQuery, longQuery, encodeLanReply(sampleReply()), std::vector<uint8_t>{}}) {
        asker.sendTo(responder.port(), hostile);
        EXPECT_TRUE(asker.receive().empty());
    }
    // Only the first query counts as answered. Four bad datagrams went out, but three drops are
    // enough, which leaves open whether the empty one is counted.
    EXPECT_EQ(responder.answered(), 1u);
    EXPECT_GE(responder.dropped(), 3u);
}

TEST_F(LanLoopback, AFloodOfQueriesFromOneAddressGetsFewAnswers) {
    TestSocket asker;
    for (int k = 0; k < 200; ++k) asker.sendTo(responder.port(), encodeLanQuery(k));
    // The loop below drains the answers and ends at the first 300 ms of silence.
    int answers = 0;
    while (!asker.receive().empty()) ++answers;
    // 200 queries within a few milliseconds: one answer, maybe two across an interval's edge.
    EXPECT_GE(answers, 1);
    EXPECT_LE(answers, 2);
}

TEST_F(LanLoopback, TheBrowserListsTheGameWithItsDescriptionAndForgetsItWhenItStops) {
    LanBrowser browser;
    // Atomic because the browser works in the background and may call back while the test reads
    // the count.
    std::atomic<int> changes{0};
    ASSERT_TRUE(browser.start(responder.port(), [&] { ++changes; }));
    std::vector<LanGame> games;
    // Polls for up to 2 seconds, 40 times 50 ms, and stops as soon as a game is listed.
    for (int k = 0; k < 40 && games.empty(); ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        games = browser.games();
    }
    ASSERT_EQ(games.size(), 1u);
    // The listed address is in host byte order, like INADDR_LOOPBACK, so no htonl() is needed.
    EXPECT_EQ(games[0].address, INADDR_LOOPBACK);
    EXPECT_EQ(games[0].reply.gamePort, 26420);
    EXPECT_EQ(games[0].reply.remoteRows, 3);
    EXPECT_EQ(games[0].reply.joined, 1);
    EXPECT_TRUE(games[0].reply.matchRunning);
    EXPECT_LT(games[0].roundTripMs, 500u);
    EXPECT_GE(changes.load(), 1);

    // What the host says changes: the next second's answer shows it.
    LanReply later = sampleReply();
    later.matchRunning = false;
    later.joined = 3;
    responder.describeGame(later);
    // Waits up to 4 seconds. at(0) throws if the game drops out of the list meanwhile, so that
    // fails the test instead of reading past the end.
    for (int k = 0; k < 40 && browser.games().at(0).reply.joined != 3; ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(browser.games().at(0).reply.joined, 3);
    EXPECT_FALSE(browser.games().at(0).reply.matchRunning);

    responder.close();
    // A closed responder sends no goodbye that this test relies on: the game may stay listed for
    // forgetAfterMs, and 2.5 seconds are added for slack.
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(LanBrowser::forgetAfterMs + 2500);
    while (!browser.games().empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(browser.games().empty());
}

// The browser takes no forged or damaged reply, nor one to a query it did not send.
TEST(LanBrowserTest, RepliesThatAnswerNoQueryOfItsOwnAreIgnored) {
    TestSocket fake;
    // The fake "host" learns the browser's port from its first query, then answers with lies.
    sockaddr_in address{};
    // A bare socket, because the test needs its own port and the asker's address, which TestSocket
    // does not give out.
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The bind was to port 0, so getsockname() is what tells the port for the browser to query.
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    timeval wait{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    LanBrowser browser;
    ASSERT_TRUE(browser.start(ntohs(address.sin_port), nullptr));
    uint8_t data[128];
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const long got =
        recvfrom(fd, data, sizeof data, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    uint32_t nonce = 0;
    // The size is checked first: a timeout returns -1, which would turn into a huge length in the
    // cast.
    ASSERT_TRUE(got > 0 && decodeLanQuery(data, static_cast<size_t>(got), &nonce));
    LanReply wrongNonce = sampleReply();
    // Well formed in every other way, so only the nonce can be the reason to ignore it.
    wrongNonce.nonce = nonce + 1000;
    std::vector<uint8_t> damaged = encodeLanReply(sampleReply());
    damaged[11] = 9;
    for (const std::vector<uint8_t>& lie : {encodeLanReply(wrongNonce), damaged})
        sendto(fd, lie.data(), lie.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
    // Nothing signals that a reply was ignored, so the browser gets 200 ms to handle both before
    // the list is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(browser.games().empty());
    // The counter-check: the same socket and sender with the right nonce is listed. The empty list
    // above was therefore not a matter of lost datagrams, and the earlier false replies did not
    // use up the query.
    LanReply right = sampleReply();
    right.nonce = nonce;
    const std::vector<uint8_t> truth = encodeLanReply(right);
    sendto(fd, truth.data(), truth.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(browser.games().size(), 1u);
    browser.stop();
    close(fd);
}

}  // namespace
