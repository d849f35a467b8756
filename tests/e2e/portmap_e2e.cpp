// End-to-end tests of the router's port mapping against Debian's miniupnpd in network namespaces
// of the test's own (tests/e2e/portmap/router_netns.sh): the host maps its port and shows the
// outside address and join code, a joiner on the "internet" joins by the code and plays, the
// mapping is renewed while the menus sleep and is gone once the host closes; a router that maps
// another port is followed; a stopped router is reported within the bound.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "net/JoinCode.h"
#include "tests/e2e/GameProcess.h"
#include "tests/e2e/OnlineMachine.h"
#include "tests/e2e/Screens.h"
#include "tests/support/ThreadState.h"

namespace {

constexpr uint32_t routerOutside = 0xC6336401;  // 198.51.100.1, the router's outside address

std::string missingPrerequisite() {
    if (geteuid() != 0) return "network namespaces need root";
    for (const char* tool : {"/usr/sbin/miniupnpd", "/usr/bin/turnserver", "/usr/sbin/nft", "/usr/sbin/ip"})
        if (access(tool, X_OK) != 0)
            return std::string(tool) + " is missing (scripts/setup.sh test installs it)";
    return "";
}

// The three namespaces, the router's miniupnpd and the STUN server, all gone at the end.
class RouterNetns {
public:
    // allowedPorts: the outside ports the router may map ("" for any); protocols "upnp" turns
    // its NAT-PMP/PCP off.
    explicit RouterNetns(const std::string& allowedPorts = "1024-65535", const std::string& protocols = "") {
        up_ = run("up " + dir_.path() + " " + allowedPorts + " " + protocols);
    }
    ~RouterNetns() { run("down " + dir_.path()); }
    bool up() const { return up_; }
    std::string home() const { return tag_ + "-home"; }
    std::string internet() const { return tag_ + "-net"; }
    bool stopRouter() const { return run("stop-router " + dir_.path()); }
    // The router's port forwarding rules as nftables lists them.
    std::string rules() const {
        std::string listed;
        FILE* pipe = popen(("bash " + script() + " " + tag_ + " rules 2>&1").c_str(), "r");
        if (!pipe) return listed;
        char chunk[512];
        size_t got;
        while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) listed.append(chunk, got);
        pclose(pipe);
        return listed;
    }
    std::string log() const {
        std::string text;
        FILE* file = std::fopen((dir_.path() + "/miniupnpd.log").c_str(), "r");
        if (!file) return text;
        char chunk[512];
        size_t got;
        while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
        std::fclose(file);
        return text;
    }

private:
    static std::string script() { return TAVRIN_SOURCE_DIR "/tests/e2e/portmap/router_netns.sh"; }
    bool run(const std::string& arguments) const {
        return std::system(("bash " + script() + " " + tag_ + " " + arguments + " </dev/null").c_str()) == 0;
    }

    std::string tag_ = "tvpm" + std::to_string(getpid() % 100000);
    GameDirectory dir_{{}, false};
    bool up_ = false;
};

// The host in the home namespace, port mapping on, on the setup screen with row 2 open.
void startMappingHost(OnlineMachine& host, const RouterNetns& router, const std::string& lease = "3600") {
    host.netns = router.home();
    host.portMapping = true;
    host.extraEnvironment = {"TAVRIN_PORTMAP_LEASE=" + lease};
    ASSERT_NO_FATAL_FAILURE(host.startHost({{"Hana", 0}, {"remote", remoteDevice}, {"Cpu", 2}}, "26420", "2"));
}

// The join code the host's setup screen shows, or "" when it shows none within five seconds.
std::string shownJoinCode(OnlineMachine& host) {
    const std::string shown = "NET : the setup screen shows: From the internet: ";
    if (!waitForText(host.game, shown, 5000)) return "";
    const std::string log = host.game.errors();
    const size_t code = log.find(" / join code ", log.find(shown));
    return code == std::string::npos ? "" : log.substr(code + 13, joinCodeChars);
}

// The light pixels of the setup screen's internet lines, between the previews' selectors under
// the titles: the small font's text on the dark background, none where nothing is written.
int internetLinePixels(GameProcess& game) {
    sleepMs(300);
    const Screenshot shot = game.screenshot();
    int light = 0;
    for (int y = 116; y < 143; ++y)
        for (int x = 186; x < 450; ++x) light += shot.at(x, y).r > 160 && shot.at(x, y).g > 160 && shot.at(x, y).b > 160;
    return light;
}

class PortMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string missing = missingPrerequisite();
        if (!missing.empty()) GTEST_SKIP() << missing;
    }
};

TEST_F(PortMapTest, TheHostMapsItsPortAJoinerOnTheInternetJoinsByTheCodeAndTheMappingGoesAtTheEnd) {
    RouterNetns router;
    ASSERT_TRUE(router.up()) << router.log();
    OnlineMachine host, joe;
    const auto logs = [&] { return "host:\n" + host.game.errors() + "Joe:\n" + joe.game.errors() + "router:\n" + router.log(); };
    // A lease of 6 s: renewed every 3 s while the test watches the menus sleep.
    ASSERT_NO_FATAL_FAILURE(startMappingHost(host, router, "6"));
    const std::string code = shownJoinCode(host);
    ASSERT_EQ(code, encodeJoinCode(routerOutside, 26420)) << logs();
    EXPECT_NE(router.rules().find("192.0.2.10"), std::string::npos) << router.rules();

    // The setup screen sleeps while the mapping is renewed twice.
    sleepMs(500);
    const pid_t pid = host.game.processId();
    const long before = voluntarySwitches(pid, pid);
    ASSERT_GE(before, 0);
    sleepMs(7000);
    const long woken = voluntarySwitches(pid, pid) - before;
    EXPECT_LT(woken, 15) << "the menus wake for the renewals";
    std::printf("the host's main thread woke %ld times in 7 s of renewals\n", woken);
    const std::string log = host.game.errors();
    size_t renewals = 0;
    for (size_t at = log.find("renewing 198.51.100.1:26420: done"); at != std::string::npos;
         at = log.find("renewing 198.51.100.1:26420: done", at + 1))
        ++renewals;
    EXPECT_GE(renewals, 2u) << logs();

    // Joe, on the internet, knows only the code; he joins through the router and plays.
    joe.netns = router.internet();
    ASSERT_NO_FATAL_FAILURE(joe.start({{"Joe", 0}}, {"--join=" + code}, 3));
    ASSERT_TRUE(waitForText(host.game, "NET : Joe (198.51.100.2:", 15000) &&
                waitForText(host.game, "joined in row 2", 100))
        << logs();
    host.game.click(setupScreen::play.x, setupScreen::play.y);
    for (OnlineMachine* m : {&host, &joe}) ASSERT_TRUE(waitForMatchScreen(m->game, true, 20000)) << logs();
    joe.game.pressKey("Up");
    for (OnlineMachine* m : {&host, &joe}) ASSERT_TRUE(waitForMatchScreen(m->game, false, 90000)) << logs();
    EXPECT_TRUE(waitForText(host.game, "NET : the match ended after", 5000)) << logs();

    // Back on its setup screen, the host closes: its mapping leaves the router's table.
    waitUntilTheResultsListen();
    host.game.pressKey("Return");
    ASSERT_TRUE(waitForSetupScreen(host.game)) << logs();
    host.game.closeWindow();
    EXPECT_EQ(host.game.waitForExit(), 0) << logs();
    EXPECT_NE(host.game.errors().find("removing UDP port 26420: done"), std::string::npos) << logs();
    EXPECT_EQ(router.rules().find("192.0.2.10"), std::string::npos) << router.rules();
}

// A router that lets the home network have only ports 26430 to 26440 maps another outside port:
// the host shows that one, in its code too, and the joiner reaches the host through it.
TEST_F(PortMapTest, AnotherOutsidePortFromTheRouterIsFollowed) {
    RouterNetns router("26430-26440");
    ASSERT_TRUE(router.up()) << router.log();
    OnlineMachine host, joe;
    const auto logs = [&] { return "host:\n" + host.game.errors() + "Joe:\n" + joe.game.errors() + "router:\n" + router.log(); };
    ASSERT_NO_FATAL_FAILURE(startMappingHost(host, router));
    const std::string code = shownJoinCode(host);
    uint32_t address = 0;
    uint16_t port = 0;
    ASSERT_TRUE(decodeJoinCode(code.c_str(), &address, &port)) << logs();
    EXPECT_EQ(address, routerOutside);
    EXPECT_GE(port, 26430);
    EXPECT_LE(port, 26440);
    EXPECT_NE(host.game.errors().find("198.51.100.1:" + std::to_string(port) + " / join code"), std::string::npos)
        << logs();
    EXPECT_GT(internetLinePixels(host.game), 100) << "the address and code are not drawn";
    joe.netns = router.internet();
    ASSERT_NO_FATAL_FAILURE(joe.start({{"Joe", 0}}, {"--join=" + code}));
    EXPECT_TRUE(waitForText(host.game, "joined in row 2", 15000)) << logs();
    host.game.closeWindow();
    EXPECT_EQ(host.game.waitForExit(), 0) << logs();
}

// A router that speaks UPnP IGD alone: the host's mapping comes by miniupnpc, the joiner comes
// through it, and it is deleted when the host closes.
TEST_F(PortMapTest, ARouterOfUpnpAloneMapsThePortAndTheMappingGoes) {
    RouterNetns router("1024-65535", "upnp");
    ASSERT_TRUE(router.up()) << router.log();
    OnlineMachine host, joe;
    const auto logs = [&] { return "host:\n" + host.game.errors() + "Joe:\n" + joe.game.errors() + "router:\n" + router.log(); };
    ASSERT_NO_FATAL_FAILURE(startMappingHost(host, router));
    const std::string code = shownJoinCode(host);
    ASSERT_EQ(code, encodeJoinCode(routerOutside, 26420)) << logs();
    EXPECT_NE(host.game.errors().find("NET : port mapping: UPnP: the router forwards 198.51.100.1:26420"),
              std::string::npos)
        << logs();
    joe.netns = router.internet();
    ASSERT_NO_FATAL_FAILURE(joe.start({{"Joe", 0}}, {"--join=" + code}));
    EXPECT_TRUE(waitForText(host.game, "joined in row 2", 15000)) << logs();
    host.game.closeWindow();
    EXPECT_EQ(host.game.waitForExit(), 0) << logs();
    EXPECT_NE(host.game.errors().find("UPnP: removing external port 26420: done"), std::string::npos) << logs();
    EXPECT_EQ(router.rules().find("192.0.2.10"), std::string::npos) << router.rules();
}

// With miniupnpd stopped, nothing answers: the host says so within the bound and shows the port
// to forward by hand.
TEST_F(PortMapTest, AStoppedRouterIsReportedWithinTheBound) {
    RouterNetns router;
    ASSERT_TRUE(router.up()) << router.log();
    ASSERT_TRUE(router.stopRouter());
    OnlineMachine host;
    ASSERT_NO_FATAL_FAILURE(startMappingHost(host, router));
    ASSERT_TRUE(waitForText(host.game, "NET : port mapping: no router answered within 2000 ms", 3000))
        << host.game.errors();
    EXPECT_TRUE(waitForText(host.game,
                            "NET : the setup screen shows: No router answered. / For friends on the "
                            "internet forward UDP port 26420\n",
                            1000))
        << host.game.errors();
    EXPECT_GT(internetLinePixels(host.game), 100) << "the forward to make by hand is not drawn";
    host.game.closeWindow();
    EXPECT_EQ(host.game.waitForExit(), 0) << host.game.errors();
}

}  // namespace
