// MatchReplays: the replays of the matches played here, and watching one in the window.
#pragma once

#include <ctime>
#include <string>
#include <vector>

class MatchState;
class ReplayReader;
class ReplayWriter;
class Vrek_Sprite;
struct ReplayHeader;

constexpr const char* replayFolder = "replays";
constexpr int keptReplayCount = 100;
constexpr const char* gameVersionText = "1.0";

// "replays/<date>-<time>.rpl" for a match started at `when` (local time), with "-2", "-3"...
// before the extension while such a file already exists.
std::string newReplayFileName(std::time_t when);
// Starts the replay of a match just set up from the game-setup screen: creates the folder and
// the file, writes the header, then removes the oldest replays beyond keptReplayCount. False
// (with one stderr line) when no replay can be written; the match is played all the same.
bool startMatchReplay(const MatchState& match, ReplayWriter* writer);
// The replay header of a match just set up from the game-setup screen.
void describeSetupMatch(const MatchState& match, ReplayHeader* header);
// The same start for any header (an online match's): folder, file, header, pruning.
bool startReplayFile(const ReplayHeader& header, ReplayWriter* writer);
// "RPL : FILE: N ticks, scores ..., state hash H" on standard output after a recorded match.
void logMatchReplay(const ReplayWriter& writer, const MatchState& match);
// Removes the oldest replays the game named itself from `folder` until `keep` remain; files
// named otherwise (a replay a friend sent) are left alone.
void pruneReplays(const char* folder, int keep);
// The theme a replay is shown with: the one it names when that file is here with the same content,
// else the first theme here (or none), with one stderr line.
std::string replayTheme(const ReplayHeader& header);
// The snake bank each player is drawn with, from snakeBanks: the one the replay names when it was
// loaded from a file with the same content, else the first bank, with one stderr line each.
std::vector<Vrek_Sprite*> replaySnakeBanks(const ReplayHeader& header);
// The file name of the snake bank chosen in a setup row ("" without banks).
const char* snakeBankFileOf(int slot);
// Plays an opened replay in the window at its recorded speed, then its winner screen. The
// exit status: 0, or 1 when the file turned out damaged. Labelled (from the Replays screen), a
// strip over the arena's bottom border says "Replay" and the viewer's keys.
int watchReplay(ReplayReader& reader, bool labelled = false);
