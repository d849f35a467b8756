// ReplaysScreen: the replay list built from the catalog, and its four buttons.
#include "app/ReplaysScreen.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/AppGlobals.h"
#include "app/MatchReplays.h"
#include "app/MatchSession.h"
#include "app/NoticeBox.h"
#include "app/ScreenStateMachine.h"
#include "app/Screens.h"
#include "gfx/DisplayPresenter.h"
#include "gfx/List.h"
#include "gfx/StringTable.h"
#include "gfx/text.h"
#include "replay/ReplayCatalog.h"
#include "replay/ReplayReader.h"
#include "ui/CUIButton.h"
#include "ui/CUIScreen.h"
#include "ui/CUIScrollBar.h"
#include "ui/CUIStringList.h"
#include "ui/UiStyle.h"

CUIScreen* replaysScreen = nullptr;

namespace {

constexpr int listX = 20;
constexpr int listY = 55;
constexpr int listW = 600;
constexpr int rowHeight = 16;
constexpr int listRows = 21;
constexpr int scrollBarWidth = 21;
// The rows' text, from the scroll bar to the frame with a little air.
constexpr int rowTextWidth = listW - scrollBarWidth - 2 - 4;

ReplayCatalog catalog;
std::vector<std::string> rowTexts;
List rowList;  // borrowed pointers into rowTexts, for the list widget

const char* text(const char* key) { return strings.getText(key); }

CUIButton* button(int x, int y, int w, int h, Vrek_Sprite* font, const char* caption) {
    return new CUIButton(x, y, w, h, uiStyle, font, caption, true);
}

std::string dateOf(std::time_t when) {
    std::tm local = {};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M", &local);
    return stamp;
}

std::string lengthOf(int seconds) {
    char length[24];
    std::snprintf(length, sizeof length, "%d:%02d", seconds / 60, seconds % 60);
    return length;
}

// The level's file name without its extension; a joiner's replay names none.
std::string levelOf(const std::string& file) {
    if (file.empty()) return "-";
    const size_t dot = file.rfind('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

// The winner first and marked, so a row cut at the list's edge still shows who won.
std::string playersOf(const ReplayListing& listing) {
    const int count = static_cast<int>(listing.players.size());
    std::string players;
    if (listing.winner >= 0 && listing.winner < count)
        players = listing.players[listing.winner] + "*";
    for (int p = 0; p < count; ++p) {
        if (p == listing.winner) continue;
        if (!players.empty()) players += ", ";
        players += listing.players[p];
    }
    return players;
}

int selectedRow() {
    CUIWidget* widget = replaysScreen ? replaysScreen->widgetAt(replaysList) : nullptr;
    return widget ? static_cast<CUIStringList*>(widget)->selectedRow() : -1;
}

const ReplayListing* selectedListing() {
    const int row = selectedRow();
    const std::vector<ReplayListing>& listings = catalog.listings();
    return row >= 0 && static_cast<size_t>(row) < listings.size() ? &listings[row] : nullptr;
}

// The first row shown now (0 before the list is made).
int shownTop() {
    CUIWidget* widget = replaysScreen ? replaysScreen->widgetAt(replaysList) : nullptr;
    return widget ? static_cast<CUIStringList*>(widget)->scrollBar->top : 0;
}

// The list widget anew for the catalog's rows, `row` selected (kept inside the list) and the rows
// shown from `top` on, moved as little as it takes to show the selected one.
void fillList(int row, int top) {
    rowTexts.clear();
    for (const ReplayListing& listing : catalog.listings())
        rowTexts.push_back(fitText(mediumFont, replayListRow(listing).c_str(), rowTextWidth));
    if (rowTexts.empty()) rowTexts.push_back(text("[RPLNONE]"));
    rowList.clear();
    for (size_t k = rowTexts.size(); k-- > 0;)
        rowList.pushFront(const_cast<char*>(rowTexts[k].c_str()));
    const int rows = static_cast<int>(rowTexts.size());
    CUIStringList* list = new CUIStringList(listX, listY, listW, listRows * rowHeight + 2, uiStyle,
                                            rows, rowHeight, scrollBarWidth, &rowList, mediumFont);
    CUIScrollBar& bar = *list->scrollBar;
    bar.value = std::max(0, std::min(row, rows - 1));
    if (bar.value < top) top = bar.value;
    if (bar.value >= top + list->visibleRows) top = bar.value - list->visibleRows + 1;
    bar.top = std::max(0, std::min(top, bar.lastTop()));
    replaysScreen->setWidget(replaysList, list);
}

// The log has each row whole, as the screen has it cut to its width.
void logListing() {
    for (const ReplayListing& listing : catalog.listings())
        std::printf("RPL : listed %s\n", replayListRow(listing).c_str());
    std::printf("RPL : replays listed: %zu\n", catalog.listings().size());
}

void refreshList(int row) {
    catalog.read(replayFolder);
    logListing();
    fillList(row, shownTop());
    showScreen(ReplaysMenu);
}

void watchSelected() {
    const ReplayListing* listing = selectedListing();
    if (!listing) return;
    ReplayReader reader;
    if (!reader.open(listing->path.c_str())) {
        std::fprintf(stderr, "RPL : %s\n", reader.error().c_str());
        showNoticeBox(text("[RPLNOWATCH]"), reader.error().c_str());
    } else {
        watchReplay(reader, true);
        SDL_ShowCursor(1);
        // The key that ended the winner screen may still be down on the list.
        heldKeys.armFromKeyboard();
    }
    refreshList(selectedRow());
}

void keepSelected() {
    const ReplayListing* listing = selectedListing();
    if (!listing) return;
    std::string error;
    if (keepReplay(*listing, replayFolder, &error)) {
        std::printf("RPL : kept %s\n", listing->name.c_str());
    } else {
        std::fprintf(stderr, "RPL : cannot keep %s\n", error.c_str());
        showNoticeBox(text("[RPLNOKEEP]"), error.c_str());
    }
    refreshList(selectedRow());
}

void deleteSelected() {
    const ReplayListing* listing = selectedListing();
    if (!listing) return;
    const int row = selectedRow();
    if (askQuestionBox(text("[RPLDELASK]"), listing->name.c_str(), text("[RPLDELETE]"),
                       text("[CANCEL]"))) {
        std::string error;
        if (deleteReplay(*listing, &error)) {
            std::printf("RPL : deleted %s\n", listing->path.c_str());
        } else {
            std::fprintf(stderr, "RPL : cannot delete %s\n", error.c_str());
            showNoticeBox(text("[RPLNODELETE]"), error.c_str());
        }
    }
    refreshList(row);
}

}  // namespace

std::string replayListRow(const ReplayListing& listing) {
    // The reason stands in place of every detail; the game's own names carry the date anyway.
    if (!listing.problem.empty()) return listing.name + ": " + listing.problem;
    std::string row = dateOf(listing.when) + "  " + lengthOf(listing.lengthSeconds);
    if (!listing.finished) row += std::string(" ") + text("[RPLCUTOFF]");
    if (listing.kept) row += std::string(" ") + text("[RPLKEPT]");
    return row + "  " + levelOf(listing.level) + "  " + playersOf(listing);
}

void buildReplaysScreen() {
    replaysScreen = new CUIScreen(replaysWidgetCount);
    replaysScreen->backWidget = replaysBack;
    replaysScreen->setWidget(replaysBack, button(20, 420, 170, 45, bigFont, text("[RPLBACK]")));
    replaysScreen->setWidget(replaysWatch, button(450, 420, 170, 45, bigFont, text("[RPLWATCH]")));
    replaysScreen->setWidget(replaysKeep, button(220, 410, 200, 25, mediumFont, text("[RPLKEEP]")));
    replaysScreen->setWidget(replaysDelete,
                             button(220, 445, 200, 25, mediumFont, text("[RPLDELETE]")));
    fillList(0, 0);
}

void destroyReplaysScreen() {
    // The list widget points at the rows, so the screen goes before them.
    delete replaysScreen;
    replaysScreen = nullptr;
    rowList.clear();
    rowTexts.clear();
}

void enterReplaysScreen() {
    replaysScreen->resetFocus = true;
    catalog.read(replayFolder);
    logListing();
    fillList(0, 0);
    showScreen(ReplaysMenu);
}

void drawReplaysScreen() {
    drawBackground();
    drawTextCentred(screen, bigFont, 0, 10, 640, text("[REPLAYS]"));
    replaysScreen->draw(screen);
}

void handleReplaysScreen(const SDL_Event& event) {
    // Escape goes back, as the Back button does.
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
        showScreen(MainMenu);
        return;
    }
    replaysScreen->handleEvent(event, screen);
    switch (replaysScreen->activated) {
        case replaysBack:
            showScreen(MainMenu);
            break;
        case replaysWatch:
            watchSelected();
            break;
        case replaysKeep:
            keepSelected();
            break;
        case replaysDelete:
            deleteSelected();
            break;
        default:
            break;
    }
}
