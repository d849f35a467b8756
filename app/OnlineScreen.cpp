// OnlineScreen: the Online screen's widgets, its search for games and its Host and Join buttons.
#include "app/OnlineScreen.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/CommandLine.h"
#include "app/LanGameButton.h"
#include "app/NoticeBox.h"
#include "app/OnlinePlay.h"
#include "app/RecentHosts.h"
#include "app/ScreenStateMachine.h"
#include "app/Screens.h"
#include "app/Settings.h"
#include "app/SetupScreen.h"
#include "gfx/EventWait.h"
#include "gfx/StringTable.h"
#include "gfx/text.h"
#include "net/DatagramGuard.h"
#include "net/LanBrowser.h"
#include "ui/CUIButton.h"
#include "ui/CUICheckBox.h"
#include "ui/CUIImageCycler.h"
#include "ui/CUIScreen.h"
#include "ui/CUITextEntry.h"

CUIScreen* onlineScreen = nullptr;

namespace {

constexpr int lanListEventCode = 0x4E18;
constexpr int gameRowY = 142;  // the first row of games found
constexpr int gameRowStep = 25;
constexpr int recentRowY = 340;  // the first row of addresses joined
constexpr int recentRowStep = 20;

RecentHosts recent;
LanBrowser browser;
std::vector<LanGame> shownGames;  // the games the rows show, in row order
std::string gameTexts[onlineGameRows];
std::vector<std::string> loggedGames;  // the addresses of the games logged as found
std::atomic<bool> lanEventPending{false};
std::atomic<Uint32> lastLanPostMs{0};
bool hostedHere = false;

const char* text(const char* key) { return strings.getText(key); }

CUITextEntry* entry(int index) { return static_cast<CUITextEntry*>(onlineScreen->widgetAt(index)); }
CUIButton* buttonAt(int index) { return static_cast<CUIButton*>(onlineScreen->widgetAt(index)); }
LanGameButton* gameRow(int row) {
    return static_cast<LanGameButton*>(onlineScreen->widgetAt(onlineFirstGame + row));
}

// On the search's thread: one event at a time wakes the main loop; the next comes once the
// screen has taken it, or a second later when a modal wait (a notice, a join) took it instead.
void postLanListChange() {
    const Uint32 now = SDL_GetTicks();
    if (lanEventPending.exchange(true) && now - lastLanPostMs < 1000) return;
    lastLanPostMs = now;
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_USEREVENT;
    event.user.code = lanListEventCode;
    if (!postEvent(&event)) lanEventPending = false;
}

std::string gameAddress(const LanGame& game) {
    return describeAddress(game.address, game.reply.gamePort);
}

// "kitchen  1/3  waiting  4 ms", or for another version "kitchen  version 1.1  4 ms"; the
// longest fit the row (a test holds every language to that).
std::string describeGame(const LanGame& game) {
    const LanReply& reply = game.reply;
    std::string line = reply.hostName.empty() ? gameAddress(game) : reply.hostName;
    if (reply.protocolVersion != netProtocolVersion) {
        line += std::string("  ") + text("[NETVERSIONOF]") + " " + reply.versionText;
    } else {
        line += "  " + std::to_string(reply.joined) + "/" + std::to_string(reply.remoteRows);
        line += std::string("  ") + text(reply.matchRunning ? "[NETINMATCH]" : "[NETINLOBBY]");
    }
    // A round trip of a second or more is a lost answer, not a LAN: the row keeps its width.
    return line + "  " + std::to_string(game.roundTripMs < 999 ? game.roundTripMs : 999) + " ms";
}

// One line for each game the first time the screen lists it, for the player's bug reports.
void logNewGames() {
    for (const LanGame& game : shownGames) {
        const std::string address = gameAddress(game);
        if (std::find(loggedGames.begin(), loggedGames.end(), address) != loggedGames.end())
            continue;
        loggedGames.push_back(address);
        std::fprintf(stderr, "NET : found %s at %s, protocol version %d\n",
                     game.reply.hostName.c_str(), address.c_str(), game.reply.protocolVersion);
    }
}

// Whether a row's text or greying changed: the screen is drawn again only then, since every
// picture shown costs sdl12-compat a frame of SDL 2's renderer and its threads' wake-ups.
bool fillGameRows() {
    shownGames = browser.games();
    bool changed = false;
    logNewGames();
    if (shownGames.size() > onlineGameRows) shownGames.resize(onlineGameRows);
    for (int row = 0; row < onlineGameRows; ++row) {
        const bool found = row < static_cast<int>(shownGames.size());
        const std::string line = found      ? describeGame(shownGames[row])
                                 : row == 0 ? text("[NETNOGAMES]")
                                            : "";
        const bool greyed = found && shownGames[row].reply.protocolVersion != netProtocolVersion;
        changed = changed || line != gameTexts[row] || greyed != gameRow(row)->greyed;
        gameTexts[row] = line;
        gameRow(row)->greyed = greyed;
        gameRow(row)->setText(gameTexts[row].c_str());
    }
    return changed;
}

void fillRecentRows() {
    const std::vector<std::string>& addresses = recent.addresses();
    for (int row = 0; row < onlineRecentRows; ++row)
        buttonAt(onlineFirstRecent + row)
            ->setText(row < static_cast<int>(addresses.size()) ? addresses[row].c_str() : "");
}

void redrawOnlineScreen() { showScreen(OnlineMenu); }

CUICheckBox* askRouterBox() {
    return static_cast<CUICheckBox*>(onlineScreen->widgetAt(onlineAskRouter));
}

// Every setup row's device selector offers the remote player exactly while hosting.
void offerDeviceChoices() {
    for (int slot = 0; slot < setupSlotCount; ++slot)
        slotDevice(slot)->choices = offeredDeviceChoices();
    // The stored rows again, their devices held to what is offered now.
    loadPlayerSetup();
}

void hostFromScreen() {
    stopLookingForGames();
    if (hostingOnline()) {
        // Hosting already (--host): the setup screen as it is.
        showScreen(GameSetup);
        return;
    }
    int port = 0;
    if (!parseNetPort(entry(onlinePort)->buffer, &port)) {
        showNoticeBox(text("[NETBADPORT]"), nullptr);
        enterOnlineScreen();
        return;
    }
    netHostPort = port;
    if (!startHosting()) {
        showNoticeBox(text("[NETNOHOST]"), entry(onlinePort)->buffer);
        enterOnlineScreen();
        return;
    }
    startHostService();
    hostedHere = true;
    recent.hostPort = port;
    recent.save();
    offerDeviceChoices();
    refreshHostRows();
    showScreen(GameSetup);
}

void joinFromScreen() {
    std::string address;
    if (!readAddressField(entry(onlineAddress)->buffer, &address)) {
        showNoticeBox(text("[NETBADADDRESS]"), nullptr);
        redrawOnlineScreen();
        return;
    }
    stopLookingForGames();
    JoinRules rules;
    rules.answerLimitMs = onlineAnswerLimitMs;
    rules.leaveAfterMatch = true;
    if (runJoiner(address.c_str(), rules)) {
        recent.remember(address);
        recent.save();
    }
    if (running) enterOnlineScreen();
}

void pickAddress(const std::string& address) {
    if (address.empty()) return;
    entry(onlineAddress)->setText(address.c_str());
    redrawOnlineScreen();
}

}  // namespace

void buildOnlineScreen() {
    onlineScreen = new CUIScreen(onlineWidgetCount);
    onlineScreen->backWidget = onlineBack;
    const auto bigButton = [](int x, int y, const char* key) {
        return new CUIButton(x, y, 170, 45, uiStyle, bigFont, text(key), true);
    };
    onlineScreen->setWidget(onlineBack, bigButton(20, 425, "[CANCEL]"));
    onlineScreen->setWidget(onlinePort,
                            new CUITextEntry(120, 70, 90, 22, uiStyle, mediumFont, "", false));
    onlineScreen->setWidget(onlineHost, bigButton(440, 58, "[NETHOST]"));
    onlineScreen->setWidget(onlineAskRouter,
                            new CUICheckBox(230, 71, 20, 20, uiStyle, mediumFont, ""));
    for (int row = 0; row < onlineGameRows; ++row)
        onlineScreen->setWidget(
            onlineFirstGame + row,
            new LanGameButton(30, gameRowY + gameRowStep * row, 580, 24, uiStyle, mediumFont));
    onlineScreen->setWidget(onlineAddress,
                            new CUITextEntry(150, 284, 270, 22, uiStyle, mediumFont, "", false));
    onlineScreen->setWidget(onlineJoin, bigButton(440, 273, "[NETJOIN]"));
    for (int row = 0; row < onlineRecentRows; ++row)
        onlineScreen->setWidget(
            onlineFirstRecent + row,
            new CUIButton(30 + 295 * (row % 2), recentRowY + recentRowStep * (row / 2), 285, 19,
                          uiStyle, smallFont, "", false));
}

void destroyOnlineScreen() {
    stopLookingForGames();
    delete onlineScreen;
    onlineScreen = nullptr;
}

void enterOnlineScreen() {
    recent.load();
    entry(onlinePort)->setText(std::to_string(recent.hostPort).c_str());
    askRouterBox()->ticked = recent.portMapping;
    if (entry(onlineAddress)->length == 0 && !recent.addresses().empty())
        entry(onlineAddress)->setText(recent.addresses()[0].c_str());
    fillRecentRows();
    if (!browser.running()) {
        loggedGames.clear();
        browser.start(lanDiscoveryPort, postLanListChange);
    }
    fillGameRows();
    std::fprintf(stderr, "Online Screen OK\n");
    showScreen(OnlineMenu);
}

void drawOnlineScreen() {
    drawBackground();
    drawTextCentred(screen, bigFont, 0, 5, 640, text("[ONLINE]"));
    drawMenuFrame(20, 50, 600, 60);
    drawText(screen, mediumFont, 30, 71, text("[NETPORT]"));
    drawText(screen, mediumFont, 256, 73, text("[NETMAPBOX]"));
    drawMenuFrame(20, 115, 600, 305);
    drawText(screen, mediumFont, 30, 120, text("[NETLANGAMES]"));
    drawText(screen, mediumFont, 30, 286, text("[NETADDRESS]"));
    drawText(screen, mediumFont, 30, 318, text("[NETRECENT]"));
    onlineScreen->draw(screen);
}

void handleOnlineScreen(const SDL_Event& event) {
    onlineScreen->handleEvent(event, screen);
    // The box is the setting in "online.ctl": kept as soon as it changes.
    if (askRouterBox()->ticked != recent.portMapping) {
        recent.portMapping = askRouterBox()->ticked;
        recent.save();
    }
    const int activated = onlineScreen->activated;
    const bool returnKey = event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_RETURN;
    if (activated == onlineBack) {
        stopLookingForGames();
        showScreen(MainMenu);
    } else if (activated == onlineHost || (activated == onlinePort && returnKey)) {
        hostFromScreen();
    } else if (activated == onlineJoin || (activated == onlineAddress && returnKey)) {
        joinFromScreen();
    } else if (activated >= onlineFirstGame && activated < onlineFirstGame + onlineGameRows) {
        const int row = activated - onlineFirstGame;
        if (row < static_cast<int>(shownGames.size())) pickAddress(gameAddress(shownGames[row]));
    } else if (activated >= onlineFirstRecent && activated < onlineFirstRecent + onlineRecentRows) {
        const int row = activated - onlineFirstRecent;
        if (row < static_cast<int>(recent.addresses().size())) pickAddress(recent.addresses()[row]);
    }
}

bool takeLanListEvent(const SDL_Event& event) {
    if (event.type != SDL_USEREVENT || event.user.code != lanListEventCode) return false;
    lanEventPending = false;
    return true;
}

void refreshOnlineGames() {
    if (!browser.running()) return;
    if (fillGameRows()) redrawOnlineScreen();
}

void stopLookingForGames() { browser.stop(); }

bool hostingFromOnlineScreen() { return hostedHere && hostingOnline(); }

void stopHostingFromOnlineScreen() {
    stopOnlinePlay();
    netHostPort = -1;
    hostedHere = false;
    offerDeviceChoices();
}
