// BeginnerBot: a scripted stand-in for a player new to the game, for headless matches that
// measure how fair the computer players are.
#pragma once

class MatchState;

// It steers one keyboard player with absolute keys the way a beginner does: it looks for the
// meals only every half second (a slow reaction), then heads for the nearest one along the axis
// where it lies further away; at every tick it turns aside when the very next cell is not free
// (to its clockwise side first). It never fires and never plans further than one cell, so it
// still runs into dead ends and into snakes that cross its way.
class BeginnerBot {
public:
    static constexpr int reactionTicks = 6;  // half a second at the default speed

    explicit BeginnerBot(int player) : player_(player) {}
    // The command the bot gives before tick `tick`, or -1 for none; the first tick starts the
    // snake.
    int commandFor(const MatchState& match, int tick) const;

private:
    int player_;
};
