// GameOptions: the thirteen game options with their defaults and the ranges the options screen
// allows.
#pragma once

#include <cstdint>

constexpr int gameOptionCount = 13;

// Field order is the order of "options.ctl" and of the rows of the options screen.
struct GameOptions {
    int32_t gameSpeed;            // match steps per second
    int32_t defaultSnakeLength;   // segments a new snake grows to
    int32_t snakeLengthIncrease;  // segments gained by eating a meal
    int32_t mealCount;
    int32_t mealChangeTime;  // steps between meal relocations, minus one
    int32_t bonusCount;
    int32_t bonusChangeTime;  // steps between bonus relocations, minus one
    int32_t pointsToWin;
    int32_t pointsPerMeal;
    int32_t pointsPerShotHit;  // for a shot that cuts a snake
    int32_t pointsPerBodyHit;  // to the owner of a body another snake crashes into
    int32_t crashPenalty;
    int32_t hitPenalty;
};

// What each field may hold and starts with, by field index.
struct GameOptionInfo {
    int32_t GameOptions::*field;
    int32_t defaultValue;
    int32_t minimum;
    int32_t maximum;
    const char* labelKey;  // the option's label on the options screen
};

extern const GameOptionInfo gameOptionInfo[gameOptionCount];

inline int32_t& optionField(GameOptions& options, int k) {
    return options.*gameOptionInfo[k].field;
}
inline int32_t optionField(const GameOptions& options, int k) {
    return options.*gameOptionInfo[k].field;
}
