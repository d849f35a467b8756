// MatchSession: what every match shares, local, hosted, joined or watched: the match and its
// context set up from the application's state, and its recording to a replay file.
#pragma once

#include <ctime>
#include <string>

class MatchState;
class ReplayWriter;
struct GameOptions;
struct MatchContext;
struct ReplayHeader;

constexpr int matchMaxAmmo = 10;  // shots a player can hold, in every match
constexpr const char* replayFolder = "replays";
constexpr int keptReplayCount = 100;
constexpr const char* gameVersionText = "1.0";

// Why a match cannot start with the current choices, as the "lang.txt" key of its text, or null
// when it can: a match needs a theme the editor would take too (isUsableTheme), and every ticked
// player needs a snake bank.
const char* matchRefusal();
// Copies the twelve rule options (all but the speed) into a match.
void copyOptions(MatchState& state, const GameOptions& options);
// Fills the loop's view of the application: display, fonts, style, key sets, setup rows.
void fillMatchContext(MatchContext& context);
// Copies the options and the chosen files into a new match and sets its players up from the
// ticked slots; the caller owns the match.
MatchState* createMatchFromSetup();
// Takes down a match played to its end (its snakes, its arena) and deletes it; `owned` is null
// afterwards.
void takeDownMatch(MatchState*& owned);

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
// The file name of the snake bank chosen in a setup row ("" without banks).
const char* snakeBankFileOf(int slot);
