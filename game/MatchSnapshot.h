// MatchSnapshot: a saved copy of everything a running match's ticks read or write, and its picture.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "game/CellPos.h"
#include "game/LevelMap.h"
#include "game/MatchRandom.h"
#include "game/PlayerState.h"
#include "game/Shot.h"

class MatchState;
class Vrek_Sprite;

// A match is stepped forward only, drawing as it goes: the arena picture on the screen is the sum
// of every tick's drawing, and no part of it can be drawn again from the rules state alone (a
// remains' picture fades a little every tick, a cell keeps the frame a snake left on it). So a
// snapshot keeps, beside the rules state, a copy of the screen's pixels: restoring both and
// stepping the same ticks again gives the same state and the same picture, to the pixel.
//
// What a snapshot holds: the random generator; the 4480 cell codes; the meal and bonus timers;
// each item set's count, blink, moving item and positions; every player's score, shots in hand,
// computer flag, command queue and snake (segments, their frames, length, growth, direction,
// start delay, waiting, absent, spawn point); the shots in flight; the remains, head of the list
// first, with their segments, frames, length, bank, life and lifetime; the screen's pixels.
// Not held, because a tick never changes them: the options, the level and theme, the banks,
// names and slots, and the sound table. The snapshot owns no SDL surface and no bank: the
// pixels are a plain buffer, the banks stay the match's.
class MatchSnapshot {
public:
    MatchSnapshot();

    // Copies the match's state, and the screen's pixels when screen is not null. Its buffers
    // are reused: once they have grown to the match's size a capture allocates nothing.
    void capture(const MatchState& match, const SDL_Surface* screen);
    // Puts the state back into the match it was captured from (or one set up identically) and
    // the pixels back onto a screen of the same size. False, with nothing changed, when the
    // snapshot holds nothing or the player count or screen size differ.
    bool restore(MatchState& match, SDL_Surface* screen) const;

    bool holdsState() const { return captured_; }
    // The screen rows as captured (pitch times height bytes); empty without a screen.
    const std::vector<uint8_t>& pixels() const { return pixels_; }

private:
    struct ItemRecord {
        bool present;
        int count;
        int blink;
        int moving;
        std::vector<CellPos> positions;
    };
    struct CorpseRecord {
        std::vector<CellPos> segments;
        std::vector<int> segmentFrames;
        int length;
        Vrek_Sprite* bank;  // borrowed: the bank of the snake the remains came from
        int life;
        int lifetime;
    };

    void captureCorpses(const MatchState& match);
    void restoreCorpses(MatchState& match) const;
    void capturePixels(const SDL_Surface* screen);
    bool pixelsFit(const SDL_Surface* screen) const;
    void restorePixels(SDL_Surface* screen) const;

    bool captured_;
    MatchRandomState random_;
    int32_t cells_[arenaCellCount];
    int mealTimer_;
    int bonusTimer_;
    ItemRecord meals_;
    ItemRecord bonuses_;
    int playerCount_;
    std::vector<PlayerState> players_;
    std::vector<Shot> shots_;
    std::vector<CorpseRecord> corpses_;  // only the first corpseCount_ are in use
    int corpseCount_;
    int pixelPitch_;
    int pixelHeight_;
    std::vector<uint8_t> pixels_;
};
