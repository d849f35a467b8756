// PlayerState: one player of a match, the score, shots in hand, command queue and snake.
#pragma once

#include "game/Snake.h"

// Commands; each equals the position of its control in a key set.
constexpr int commandRight = 0;
constexpr int commandUp = 1;
constexpr int commandLeft = 2;
constexpr int commandDown = 3;
constexpr int commandTurnRight = 4;  // clockwise
constexpr int commandTurnLeft = 5;   // counter-clockwise
constexpr int commandFire = 6;
constexpr int maxQueuedCommands = 9;

class PlayerState {
public:
    PlayerState();

    // Puts cmd in front of the queue (newest first); false when the queue is full.
    bool pushCommand(int cmd);
    // Takes the oldest command off the queue; -1 when it is empty.
    int popOldestCommand();

    int score;  // may become negative
    int ammo;   // shots in hand, 0 to maxAmmo
    int slot;   // the game-setup row the player was configured in
    bool isComputer;
    int commands[maxQueuedCommands];  // newest first
    int commandCount;
    const char* name;  // borrowed: owned by the game-setup screen
    Snake snake;
};
