// OnlineScreen: the Online screen: hosting on a port, and joining a game found on the local
// network, typed in or joined before.
#pragma once

#include <SDL.h>

class CUIScreen;

enum OnlineWidget {
    onlineBack = 0,
    onlinePort = 1,
    onlineHost = 2,
    onlineFirstGame = 3,  // the rows of the games found on the network
    onlineGameRows = 5,
    onlineAddress = 8,
    onlineJoin = 9,
    onlineFirstRecent = 10,  // the addresses joined last, newest first
    onlineRecentRows = 8,
    onlineAskRouter = 18,  // whether hosting asks the router to forward the port
    onlineWidgetCount = 19,
};

// A join from this screen reports a host that sends nothing back within this long.
constexpr unsigned onlineAnswerLimitMs = 5000;

extern CUIScreen* onlineScreen;  // owned

void buildOnlineScreen();
void destroyOnlineScreen();
// Shows the screen with "online.ctl"'s port and addresses and starts looking for games.
void enterOnlineScreen();
void drawOnlineScreen();
// One event while the screen is shown.
void handleOnlineScreen(const SDL_Event& event);
// True for the event the search posts when its list may have changed (taking it lets the search
// post the next one); refreshOnlineGames then shows the list as it is now.
bool takeLanListEvent(const SDL_Event& event);
void refreshOnlineGames();
// The screen's search stops (leaving it for a match or the setup screen, or a late event).
void stopLookingForGames();
// The game is hosting because this screen's Host button was pressed: the setup screen's Cancel
// then stops hosting and comes back here.
bool hostingFromOnlineScreen();
void stopHostingFromOnlineScreen();
