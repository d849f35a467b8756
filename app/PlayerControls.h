// PlayerControls: one keyboard key set, an SDL key symbol for each of the seven match commands.
#pragma once

#include <cstdint>

constexpr int playerControlCount = 7;

// Field order is the command number a key gives the match, and the order of "control.ctl".
struct PlayerControls {
    int32_t absRight;
    int32_t absUp;
    int32_t absLeft;
    int32_t absDown;
    int32_t relRight;
    int32_t relLeft;
    int32_t action;
};

// The fields by command number.
extern int32_t PlayerControls::*const playerControlFields[playerControlCount];

inline int32_t& controlField(PlayerControls& controls, int command) {
    return controls.*playerControlFields[command];
}
inline int32_t controlField(const PlayerControls& controls, int command) {
    return controls.*playerControlFields[command];
}
