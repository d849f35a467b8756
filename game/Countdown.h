// Countdown: the get-ready count shown over the arena before a match's first tick.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

class MatchState;
class PlayerState;
class StringTable;
struct MatchContext;

constexpr int countdownSteps = 3;         // 3, 2, 1
// The box of the big number in the middle of the arena.
constexpr int countdownBoxX = 280;
constexpr int countdownBoxY = 216;
constexpr int countdownBoxW = 80;
constexpr int countdownBoxH = 64;
// The frame colour of a player's key box, which nothing else in a match draws: (255, 255, 0).
constexpr Uint8 countdownLabelFrameR = 255;
constexpr Uint8 countdownLabelFrameG = 255;
constexpr Uint8 countdownLabelFrameB = 0;

// The number the count shows `elapsed` ms after it began, in a count of `length` ms:
// 3, 2, 1 in equal parts, then 0 once it is over.
int countdownNumber(Uint32 elapsed, Uint32 length);

// The steering keys of a key set (seven symbols in command order): up, left, down, right, or the
// two turns, named as the controls screen names them (see keyLabel).
std::string steeringKeys(const StringTable* strings, const int32_t* keys, bool relative);

// What a human player's box says besides the name: the steering keys and the fire key, in the
// game's language. Empty lines for a computer player.
struct PlayerKeyLines {
    std::string steer;
    std::string fire;
};
PlayerKeyLines playerKeyLines(const MatchContext& context, const PlayerState& player);

// Where a box of w x h pixels goes beside a spawn point (in cells): to its right when there is
// room, else to its left, moved up or down to stay inside the arena. A box must not hide one
// already placed (the others' boxes, the number): where that one lies in the way, the box goes
// to the other side, or above or below the spawn point, whichever place is free first.
SDL_Rect countdownLabelBox(int spawnX, int spawnY, int w, int h,
                           const std::vector<SDL_Rect>& taken = {});

// The count's pictures: the players' boxes once, the number at every step. drawCountdownLabels
// also draws every waiting snake on its spawn point, as the first tick would.
void drawCountdownLabels(MatchState& match, const MatchContext& context);
void drawCountdownNumber(const MatchContext& context, int number);
