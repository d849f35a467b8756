// ReplaysScreen: the list of the replays in replays/, and watching, keeping and deleting them.
#pragma once

#include <SDL.h>

#include <ctime>
#include <string>

class CUIScreen;
struct ReplayListing;

// The screen's widgets.
enum ReplaysWidget {
    replaysList = 0,
    replaysBack = 1,
    replaysWatch = 2,
    replaysKeep = 3,
    replaysDelete = 4,
    replaysWidgetCount = 5,
};

extern CUIScreen* replaysScreen;  // owned

void buildReplaysScreen();
void destroyReplaysScreen();
// Reads the replays folder again, fills the list (the first row selected) and shows the screen.
void enterReplaysScreen();
void drawReplaysScreen();
// One event of the screen; Back and Escape go to the main menu.
void handleReplaysScreen(const SDL_Event& event);

// A row of the list: "date time  length  level  players" (the winner first, marked with *; a
// cut replay's length followed by the cut mark, a kept one's by the kept mark), or "NAME: the
// reason" for a replay that cannot be read or is damaged.
std::string replayListRow(const ReplayListing& listing);
