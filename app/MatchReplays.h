// MatchReplays: watching a replay in the window, with the theme and snakes it names.
#pragma once

#include <string>
#include <vector>

class ReplayReader;
class Vrek_Sprite;
struct ReplayHeader;

// The theme a replay is shown with: the one it names when that file is here with the same content,
// else the first theme here (or none), with one stderr line.
std::string replayTheme(const ReplayHeader& header);
// The snake bank each player is drawn with, from snakeBanks: the one the replay names when it was
// loaded from a file with the same content, else the first bank, with one stderr line each.
std::vector<Vrek_Sprite*> replaySnakeBanks(const ReplayHeader& header);
// Plays an opened replay in the window at its recorded speed, then its winner screen. The
// exit status: 0, or 1 when the file turned out damaged. Labelled (from the Replays screen), a
// strip over the arena's bottom border says "Replay" and the viewer's keys.
int watchReplay(ReplayReader& reader, bool labelled = false);
