// PlayerState: a player's record and its command queue.
#include "game/PlayerState.h"

PlayerState::PlayerState()
    : score(0), ammo(0), slot(0), isComputer(false), commands(), commandCount(0), name(nullptr) {}

bool PlayerState::pushCommand(int cmd) {
    if (commandCount >= maxQueuedCommands) return false;
    // Moving the entries from the back keeps each one intact: with 4 queued, pushing 6 gives {6,
    // 4}, and popOldestCommand then takes the 4 off the end.
    for (int k = commandCount; k > 0; k--) commands[k] = commands[k - 1];
    commands[0] = cmd;
    commandCount++;
    return true;
}

int PlayerState::popOldestCommand() {
    if (commandCount <= 0) return -1;
    commandCount--;
    return commands[commandCount];
}
