// MatchStart: a match built from the game-setup screen, played, and taken down again.
#pragma once

class MatchState;
struct MatchContext;

// Why a match cannot start with the current choices, as the "lang.txt" key of its text, or null
// when it can: a match needs a theme the editor would take too (isUsableTheme), and every ticked
// player needs a snake bank.
const char* matchRefusal();
// Fills the loop's view of the application: display, fonts, style, key sets, setup rows.
void fillMatchContext(MatchContext& context);
// Copies the options and the chosen files into a new match and sets its players up from the
// ticked slots; the caller owns the match.
MatchState* createMatchFromSetup();
// The "[PLAY]" action: plays a whole match and shows the game-setup screen again, or explains
// on the screen why no match can start.
void playMatchFromSetup();
