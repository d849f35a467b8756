// LanHostAnswers: a hosting game's answers to the Join screens of the local network: what it
// tells them about itself, kept up to date by the host's setup screen and its matches.
#pragma once

#include <cstdint>

// Starts answering on the discovery port for the game hosted on gamePort (one stderr line, and
// hosting goes on unlisted, when the discovery port cannot be opened).
void startLanAnswers(uint16_t gamePort);
void stopLanAnswers();
// The rows open to joiners, the joiners in them and whether a match runs, from now on.
void describeLanGame(int remoteRows, int joined, bool matchRunning);
