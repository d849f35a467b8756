// Tests of the way to the Online screen and back: the main menu's new button beside the five
// that keep their places, hosting from the screen and leaving it again, and the host's line of
// addresses on the setup screen.
#include "app/OnlineScreen.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "app/AppGlobals.h"
#include "app/HostAddressLine.h"
#include "app/OnlinePlay.h"
#include "app/RecentHosts.h"
#include "app/ScreenStateMachine.h"
#include "app/Screens.h"
#include "app/SetupScreen.h"
#include "gfx/StringTable.h"
#include "net/JoinCode.h"
#include "tests/app/AppWorld.h"
#include "ui/CUIButton.h"
#include "ui/CUICheckBox.h"
#include "ui/CUIImageCycler.h"
#include "ui/CUIScreen.h"
#include "ui/CUITextEntry.h"

namespace {

// A UDP port nobody uses now: one the system gave a probe, closed again.
int freeUdpPort() {
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    close(probe);
    return ntohs(address.sin_port);
}

class OnlineWay : public AppWorld {};

TEST_F(OnlineWay, TheFiveMainButtonsKeepTheirPlacesAndOnlineTakesTheLeftHalfOfTheBandUnderQuit) {
    const char* const keys[] = {"[GAME]", "[CONTROLS]", "[ADS]", "[LVLED]", "[QUIT]"};
    for (int i = 0; i < 5; ++i) {
        const CUIButton* b = static_cast<CUIButton*>(mainMenuScreen->widgetAt(i));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->x, 120);
        EXPECT_EQ(b->y, 40 + 80 * i);
        EXPECT_EQ(b->w, 410);
        EXPECT_EQ(b->h, 45);
        EXPECT_STREQ(b->text, strings.getText(keys[i]));
    }
    const CUIButton* online = static_cast<CUIButton*>(mainMenuScreen->widgetAt(mainMenuOnline));
    ASSERT_NE(online, nullptr);
    EXPECT_STREQ(online->text, strings.getText("[ONLINE]"));
    EXPECT_EQ(online->x, 120);
    EXPECT_LE(online->x + online->w, 120 + 410 / 2);  // the right half stays free
    EXPECT_GE(online->y, 40 + 80 * 4 + 45);           // under Quit
    EXPECT_LE(online->y + online->h, 458);            // above the version line
    EXPECT_EQ(online->font, bigFont);

    click(mainMenuScreen, mainMenuOnline);
    EXPECT_EQ(currentScreen, OnlineMenu);
    click(onlineScreen, onlineBack);
    EXPECT_EQ(currentScreen, MainMenu);
}

// The box beside the port is the "online.ctl" setting that lets hosting ask the router: ticked
// by default, kept as soon as it is clicked, shown as kept when the screen comes again.
TEST_F(OnlineWay, TheAskTheRouterBoxIsTheSettingAndIsKeptAtOnce) {
    click(mainMenuScreen, mainMenuOnline);
    CUICheckBox* box = static_cast<CUICheckBox*>(onlineScreen->widgetAt(onlineAskRouter));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->ticked) << "on by default";
    click(onlineScreen, onlineAskRouter);
    EXPECT_FALSE(box->ticked);
    RecentHosts kept;
    kept.load();
    EXPECT_FALSE(kept.portMapping) << "saved when clicked";
    click(onlineScreen, onlineBack);
    box->ticked = true;  // entering the screen again shows what the file holds
    click(mainMenuScreen, mainMenuOnline);
    EXPECT_FALSE(box->ticked);
    click(onlineScreen, onlineAskRouter);
    kept.load();
    EXPECT_TRUE(kept.portMapping);
    click(onlineScreen, onlineBack);
}

TEST_F(OnlineWay, HostingFromTheOnlineScreenOffersTheRemotePlayerUntilTheSetupIsCancelled) {
    click(mainMenuScreen, mainMenuOnline);
    ASSERT_EQ(currentScreen, OnlineMenu);
    ASSERT_FALSE(hostingOnline());
    const int localChoices = slotDevice(0)->choices;
    const std::string port = std::to_string(freeUdpPort());
    static_cast<CUITextEntry*>(onlineScreen->widgetAt(onlinePort))->setText(port.c_str());
    click(onlineScreen, onlineHost);
    ASSERT_TRUE(hostingOnline());
    EXPECT_EQ(std::to_string(hostedPort()), port);
    EXPECT_EQ(currentScreen, GameSetup);
    EXPECT_TRUE(hostingFromOnlineScreen());
    for (int slot = 0; slot < setupSlotCount; ++slot)
        EXPECT_EQ(slotDevice(slot)->choices, remoteDeviceIndex() + 1) << slot;
    EXPECT_NE(slotDevice(0)->choices, localChoices);

    click(setupScreen, setupCancel);
    EXPECT_FALSE(hostingOnline());
    EXPECT_EQ(currentScreen, OnlineMenu);
    EXPECT_EQ(slotDevice(0)->choices, localChoices);
    // The port hosted on is the field's next time.
    click(onlineScreen, onlineBack);
    click(mainMenuScreen, mainMenuOnline);
    EXPECT_EQ(std::string(static_cast<CUITextEntry*>(onlineScreen->widgetAt(onlinePort))->buffer),
              port);
    click(onlineScreen, onlineBack);
}

TEST_F(OnlineWay, TheHostLineNamesUpToThreeAddressesAndThePort) {
    const auto at = [](uint32_t a, bool loop = false) {
        LocalAddress local;
        local.address = a;
        local.loopback = loop;
        return local;
    };
    const std::string prefix = std::string(strings.getText("[NETHOSTAT]")) + " ";
    const std::string port = std::string(" - ") + strings.getText("[NETPORT]") + " ";
    EXPECT_EQ(hostAddressText({at(0x7F000001, true), at(0xC0000201)}, 26420),
              prefix + "192.0.2.1" + port + "26420");
    EXPECT_EQ(hostAddressText({at(0x7F000001, true)}, 5), prefix + "127.0.0.1" + port + "5");
    EXPECT_EQ(hostAddressText({at(0x0A000001), at(0x0A000002), at(0x0A000003), at(0x0A000004)}, 1),
              prefix + "10.0.0.1, 10.0.0.2, 10.0.0.3" + port + "1");
}

// The line about the internet for each answer of the router: the join code only for an outside
// address a friend can reach.
TEST_F(OnlineWay, TheInternetLineFollowsTheRoutersAnswer) {
    const auto t = [](const char* key) { return std::string(strings.getText(key)); };
    const auto answer = [](PortMapState state, uint32_t address = 0, uint16_t port = 0) {
        PortMapResult result;
        result.state = state;
        result.externalAddress = address;
        result.externalPort = port;
        return result;
    };
    struct Case {
        PortMapResult answer;
        std::vector<std::string> lines;
    };
    const std::string byHand = t("[NETMAPBYHAND]") + " 26420";
    const Case cases[] = {
        {answer(PortMapState::off), {}},
        {answer(PortMapState::asking), {t("[NETMAPASK]")}},
        {answer(PortMapState::noAnswer), {t("[NETMAPNONE]"), byHand}},
        {answer(PortMapState::refused), {t("[NETMAPREFUSED]"), byHand}},
        // A router that maps another external port: that port is the one shown and coded.
        {answer(PortMapState::mapped, 0xC6336407, 30001),
         {t("[NETMAPOK]") + " 198.51.100.7:30001",
          t("[NETJOINCODE]") + " " + encodeJoinCode(0xC6336407, 30001)}},
        {answer(PortMapState::mapped, 0x64400007, 26420),
         {t("[NETMAPCGN]") + " 100.64.0.7", t("[NETMAPNOHELP]")}},
        {answer(PortMapState::mapped, 0xC0A80102, 26420),
         {t("[NETMAPCGN]") + " 192.168.1.2", t("[NETMAPNOHELP]")}},
        {answer(PortMapState::mapped, 0, 26420), {t("[NETMAPCGN]") + " 0.0.0.0", t("[NETMAPNOHELP]")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(portMappingLines(c.answer, 26420), c.lines) << static_cast<int>(c.answer.state);
}

}  // namespace
