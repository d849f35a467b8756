// End-to-end tests of a protocol version mismatch over loopback: a real hosting game and a peer
// of the next version, then a peer host of the next version and a real joining game. Both sides
// refuse with a clear message; the real game neither crashes nor hangs.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "net/NetMessage.h"
#include "tests/e2e/GameProcess.h"
#include "tests/e2e/OnlineMachine.h"
#include "tests/e2e/Screens.h"

namespace {

const std::string ourVersion = std::to_string(netProtocolVersion);
const std::string nextVersion = std::to_string(netProtocolVersion + 1);

// The peer of the next version, without a window.
bool startPeer(GameProcess& peer, GameDirectory& dir, const char* mode, const std::string& port) {
    peer.setProgram(TAVRIN_OTHER_VERSION_PEER);
    return peer.start(dir.path(), "", {mode, port});
}

TEST(ProtocolVersion, TheHostRefusesAJoinerOfAnotherVersionAndPlaysOn) {
    const std::string port = std::to_string(freePort());
    OnlineMachine host;
    ASSERT_NO_FATAL_FAILURE(host.startHost({{"Hana", 0}, {"remote", remoteDevice}}, port, "2"));

    GameDirectory peerDir({}, false);
    GameProcess peer;
    ASSERT_TRUE(startPeer(peer, peerDir, "join", port));
    EXPECT_EQ(peer.waitForExit(40000), 0) << peer.errors();
    EXPECT_EQ(peer.output(), "refused by a host of protocol version " + ourVersion + "\n");
    ASSERT_TRUE(waitForText(host.game, "NET : 127.0.0.1:", 5000));
    EXPECT_NE(host.game.errors().find(" speaks protocol version " + nextVersion +
                                      ", this game version " + ourVersion + "; refused\n"),
              std::string::npos)
        << host.game.errors();

    // The host plays on: the row stays open and a joiner of its own version takes it.
    OnlineMachine joe;
    ASSERT_NO_FATAL_FAILURE(joe.start({{"Joe", 0}}, {"--join=127.0.0.1:" + port}));
    ASSERT_TRUE(waitForText(host.game, "joined in row 2", 10000)) << host.game.errors();
    EXPECT_EQ(host.game.errors().find("Future"), std::string::npos) << host.game.errors();
    host.game.closeWindow();
    EXPECT_EQ(host.game.waitForExit(), 0) << host.game.errors();
}

TEST(ProtocolVersion, AJoinerRefusedByAHostOfAnotherVersionSaysSoAndReturnsToTheMenu) {
    const std::string port = std::to_string(freePort());
    GameDirectory peerDir({}, false);
    GameProcess peer;
    ASSERT_TRUE(startPeer(peer, peerDir, "host", port));
    ASSERT_TRUE(peer.waitForOutput("listening on " + port + "\n")) << peer.errors();

    OnlineMachine joe;
    ASSERT_NO_FATAL_FAILURE(joe.start({{"Joe", 0}}, {"--join=127.0.0.1:" + port}));
    ASSERT_TRUE(waitForText(joe.game, "NET : the host speaks protocol version " + nextVersion +
                                          ", this game version " + ourVersion + "\n",
                            20000))
        << joe.game.errors();
    EXPECT_EQ(peer.waitForExit(), 0) << peer.errors();
    EXPECT_EQ(peer.output(), "listening on " + port + "\nrefused Joe of protocol version " +
                                 ourVersion + "\n");
    // The message stays on screen, in the notice box's frame, until a key; then the main menu.
    ASSERT_TRUE(waitForDialog(joe.game)) << joe.game.errors();
    // A line under it says which game must be updated.
    EXPECT_TRUE(noticeHasDetailLine(joe.game.screenshot())) << "no detail line under the notice";
    dismissNoticeAndQuit(joe.game);
}

}  // namespace
