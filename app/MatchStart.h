// MatchStart: the game-setup screen's [PLAY]: a local match played, or the hosted one.
#pragma once

// The "[PLAY]" action: plays a whole match and shows the game-setup screen again, or explains
// on the screen why no match can start.
void playMatchFromSetup();
