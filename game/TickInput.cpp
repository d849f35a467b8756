// TickInput: queuing a tick's commands and stepping it, shared by every kind of match input.
#include "game/TickInput.h"

#include "game/MatchState.h"

void queueTickCommands(MatchState& match, const TickCommands& commands) {
    for (const TickCommand& c : commands) match.queueCommand(c.player, c.command);
}

int playTick(MatchState& match, const TickCommands& commands, SDL_Surface* screen) {
    queueTickCommands(match, commands);
    return match.stepMatch(screen);
}

int TickInput::stepTick(MatchState& match, const TickCommands& commands, SDL_Surface* screen) {
    return playTick(match, commands, screen);
}
