// HowToPlay: the short text of the rules and the keys, shown over the game-setup screen.
#include "app/HowToPlay.h"

#include "app/AppGlobals.h"
#include "app/MatchSession.h"
#include "app/Settings.h"
#include "game/Countdown.h"
#include "game/PlayerState.h"
#include "gfx/DisplayPresenter.h"
#include "gfx/StringTable.h"
#include "gfx/draw.h"
#include "gfx/text.h"
#include "ui/FreshPress.h"
#include "ui/KeyLabel.h"
#include "ui/UiStyle.h"

namespace {

// Builds the rules and key texts from the current options and key sets, then paints them in a
// framed box and blocks until the player answers. The lines are made anew at each showing, so
// changed options or keys appear the next time. The drawing goes straight onto the shared screen
// surface and nothing beneath is saved.
constexpr int boxX = 20;
constexpr int boxY = 30;
constexpr int boxW = 600;
constexpr int boxH = 420;
constexpr int lineStep = 22;

std::string text(const char* key) { return strings.getText(key); }

// A text and its value: the value is never put into the translated text, whose '%' signs a
// player's own "lang.txt" could hold.
std::string withValue(const char* key, int value) { return text(key) + " " + std::to_string(value); }

// Copies the set's keys into an array indexed by command, the form steeringKeys takes, so
// commandFire can index it too. The steering keys are listed twice, the second form in brackets,
// followed by the fire key.
std::string keySetLine(int set, const char* playerKey) {
    int32_t keys[playerControlCount];
    for (int c = 0; c < playerControlCount; ++c) keys[c] = controlField(keySets[set], c);
    return text(playerKey) + ":  " + text("[GRSTEER]") + " " + steeringKeys(&strings, keys, false) +
           "  (" + steeringKeys(&strings, keys, true) + ")   " + text("[GRFIRE]") + " " +
           keyLabel(&strings, keys[commandFire]);
}

}  // namespace

// The empty string is a blank row between the rules and the keys. showHowToPlay gives each entry
// one row and does not wrap, so a longer text needs an entry of its own.
std::vector<std::string> howToPlayLines() {
    return {
        withValue("[HTMEAL]", gameOptions.pointsPerMeal),
        withValue("[HTBONUS]", matchMaxAmmo),
        withValue("[HTSHOT]", gameOptions.pointsPerShotHit),
        withValue("[HTHIT]", gameOptions.hitPenalty),
        text("[HTREMAIN]"),
        withValue("[HTCRASH]", gameOptions.crashPenalty),
        withValue("[HTBODY]", gameOptions.pointsPerBodyHit),
        withValue("[HTWIN]", gameOptions.pointsToWin),
        "",
        keySetLine(0, "[PLAYER1]"),
        keySetLine(1, "[PLAYER2]"),
        text("[HTPAUSE]"),
    };
}

void showHowToPlay() {
    SDL_Rect box = {boxX, boxY, boxW, boxH};
    uiStyle->tileRect(screen, box);
    drawGradientFrame(screen, boxX, boxY, boxW, boxH, uiStyle->colour1, uiStyle->colour2,
                      uiStyle->colour3);
    drawTextCentred(screen, bigFont, boxX, boxY + 10, boxW, text("[HOWTO]").c_str());
    // Twelve lines at steps of 22 run from y 90 to 332, and the prompt stands at 415. Added lines
    // must stay above it.
    int y = boxY + 60;
    for (const std::string& line : howToPlayLines()) {
        drawText(screen, smallFont, boxX + 15, y, fitText(smallFont, line.c_str(), boxW - 30).c_str());
        y += lineStep;
    }
    drawTextCentred(screen, mediumFont, boxX, boxY + boxH - 35, boxW, text("[PRESSENTER]").c_str());
    // The finished box must reach the display before the wait below blocks, or the player would be
    // asked for a key without seeing the text.
    presentRect(screen, 0, 0, 0, 0);
    FreshPress press;
    press.wait(SDLK_UNKNOWN, true);
}
