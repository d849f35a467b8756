// Tests of the replay playback's controls: pause, fast-forward and the end.
#include "replay/ReplayPlayback.h"

#include <gtest/gtest.h>

#include "game/MatchState.h"

namespace {

// Feeds handmade SDL events to one ReplayPlayback and, after each, compares its answer and the
// ticks it wants per frame. The steps share that playback, so a pause or a held key carries over
// to the next row and the rows cannot be reordered.
SDL_Event keyEvent(Uint8 type, SDLKey key) {
    SDL_Event event = {};
    event.type = type;
    event.key.keysym.sym = key;
    return event;
}

TEST(ReplayPlayback, SpacePausesRightFastForwardsEscapeAndClosingEnd) {
    ReplayReader reader;
    MatchState match;
    ReplayPlayback playback(reader, match);
    struct Step {
        Uint8 type;
        SDLKey key;
        TickEventResult result;
        int ticks;  // per frame afterwards
    };
    // In the fourth row Right is pressed during the pause and not released, so the Space that ends
    // the pause leads straight to replayFastForwardTicks and not to 1.
    const Step steps[] = {
        {SDL_KEYDOWN, SDLK_RIGHT, tickEventTaken, replayFastForwardTicks},
        {SDL_KEYUP, SDLK_RIGHT, tickEventTaken, 1},
        {SDL_KEYDOWN, SDLK_SPACE, tickEventTaken, 0},
        {SDL_KEYDOWN, SDLK_RIGHT, tickEventTaken, 0},  // paused stays paused
        {SDL_KEYDOWN, SDLK_SPACE, tickEventTaken, replayFastForwardTicks},
        {SDL_KEYUP, SDLK_RIGHT, tickEventTaken, 1},
        {SDL_KEYDOWN, SDLK_a, tickEventTaken, 1},  // a player's key steers nobody
        {SDL_MOUSEBUTTONDOWN, SDLK_UNKNOWN, tickEventNotMine, 1},
        {SDL_KEYDOWN, SDLK_ESCAPE, tickEventEndsMatch, 1},
        {SDL_QUIT, SDLK_UNKNOWN, tickEventEndsMatch, 1},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(playback.handleEvent(keyEvent(s.type, s.key)), s.result) << s.key;
        EXPECT_EQ(playback.ticksThisFrame(), s.ticks) << s.key;
    }
}

}  // namespace
