// ReplayMatch: a match described as a replay header, and a match set up again from one.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

class MatchState;
class Vrek_Sprite;
struct ReplayHeader;

// The match's seed, options, level as played and players (name, slot, computer) into *header.
// The caller adds what the match does not know: speed, versions, file names and hashes, devices
// and steering.
void describeMatch(const MatchState& match, ReplayHeader* header);
// Sets `match` up from the header the way the game sets up a match from its setup screen:
// options, level cells, seed, then every player with its spawn marker. themeFile (may be null)
// and snakeBanks (one per player, may be null or hold nulls) are what is drawn; the header must
// outlive the match (the names are borrowed from it).
void setUpReplayMatch(const ReplayHeader& header, MatchState& match, SDL_Surface* screen,
                      const char* themeFile, Vrek_Sprite* const* snakeBanks);
// Hands the players (bit p for player p) to the computer steering, before the next tick, as an
// online match does with a joiner who quit or dropped.
void handPlayersToComputer(MatchState& match, uint32_t players);
// "412 ticks, scores 3 1 0 -2, state hash 0123456789abcdef": how a match ended, as the game logs
// it for a live match and a watched replay, so the two can be compared.
std::string matchEndSummary(const MatchState& match, int ticks);
