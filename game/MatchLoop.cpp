// MatchLoop: the timed loop that plays a match, its pause menu and the winner screen.
#include "game/MatchLoop.h"

#include <cstdio>
#include <string>

#include "game/Countdown.h"
#include "game/LiveTickInput.h"
#include "game/MatchState.h"
#include "game/PlayerState.h"
#include "gfx/DisplayPresenter.h"
#include "gfx/EventWait.h"
#include "gfx/StringTable.h"
#include "gfx/draw.h"
#include "gfx/text.h"
#include "sound/sound.h"
#include "ui/FreshPress.h"
#include "ui/UiStyle.h"

// Plays a match in real time until someone wins, a local player quits or the input ends it. In
// each round runMatch sleeps until the tick's time is up, turns the waiting events into commands,
// hands them to the TickInput and plays the ticks it releases with the commands it returns. The
// gather functions only read the match and append to a list. Escape opens the pause menu from
// inside the gathering, which holds up the loop until the menu is answered. The pause screen and
// its saver are shared by all matches.
CUIScreen pauseScreen(2);
Vrek_RegionSaver pauseSaver;

namespace {

constexpr int pauseX = 160;
constexpr int pauseY = 160;
constexpr int pauseW = 320;
constexpr int pauseH = 160;
// The winner screen's score lines keep the same margin on both sides.
constexpr int scoreLineX = 40;
// 640 - 2 * 40 gives 560 pixels for a name together with its points.
constexpr int scoreLineWidth = 640 - 2 * scoreLineX;

// A slot outside the table counts as steered by the computer, so that player gets no local
// commands and slotDevice is not read out of range.
int deviceOf(const MatchContext& context, const PlayerState& player) {
    if (player.slot < 0 || player.slot >= matchSlotCount) return matchDeviceComputer;
    return context.slotDevice[player.slot];
}

bool isRelative(const MatchContext& context, const PlayerState& player) {
    if (player.slot < 0 || player.slot >= matchSlotCount) return false;
    return context.slotSteering[player.slot] == matchSteeringRelative;
}

void gatherAll(TickCommands* out, int player, const int* commands, int count) {
    for (int c = 0; c < count; ++c) out->push_back(TickCommand{player, commands[c]});
}

// Looks at all players instead of stopping at the first: two may share a key set, or have the same
// key in different sets, and each then gets the command. The device number is also the index into
// context.keys, so other devices are skipped first.
void gatherKey(const MatchState& match, const MatchContext& context, int symbol,
               TickCommands* out) {
    for (int i = 0; i < match.playerCount; ++i) {
        const PlayerState& player = match.players[i];
        const int device = deviceOf(context, player);
        if (device != matchDeviceKeySet1 && device != matchDeviceKeySet2) continue;
        int commands[matchKeyCommands + 1];
        // waiting is read as the event is gathered. An earlier event of the same batch that will
        // start the snake has not reached the match yet, so both are read as for a waiting snake.
        const int count = keyCommands(context.keys[device], isRelative(context, player),
                                      player.snake.waiting, symbol, commands);
        gatherAll(out, i, commands, count);
    }
}

// Which button was pressed does not matter: each one fires.
void gatherJoyButton(const MatchState& match, const MatchContext& context, int joystick,
                     TickCommands* out) {
    for (int i = 0; i < match.playerCount; ++i)
        if (deviceOf(context, match.players[i]) == matchDeviceJoystick1 + joystick)
            out->push_back(TickCommand{i, commandFire});
}

void gatherJoyAxis(const MatchState& match, const MatchContext& context,
                   const SDL_JoyAxisEvent& axis, TickCommands* out) {
    for (int i = 0; i < match.playerCount; ++i) {
        const PlayerState& player = match.players[i];
        if (deviceOf(context, player) != matchDeviceJoystick1 + axis.which) continue;
        int commands[4];
        const int count = axisCommands(isRelative(context, player), player.snake.waiting, axis.axis,
                                       axis.value, commands);
        gatherAll(out, i, commands, count);
    }
}

// The background picture over one rectangle of the display.
void restoreBackgroundRect(const MatchContext& context, int x, int y, int w, int h) {
    if (!context.style || !context.style->texture) return;
    SDL_Rect source = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                       static_cast<Uint16>(h)};
    // The same rectangle serves for picture and display. It is copied because SDL_BlitSurface
    // writes the clipped result back into the destination rectangle.
    SDL_Rect dest = source;
    SDL_BlitSurface(context.style->texture, &source, context.screen, &dest);
}

void drawPauseMenu(const MatchContext& context) {
    restoreBackgroundRect(context, pauseX, pauseY, pauseW, pauseH);
    drawGradientFrame(context.screen, pauseX, pauseY, pauseW, pauseH, context.style->colour4,
                      context.style->colour5, context.style->colour6);
    pauseScreen.draw(context.screen);
    presentRect(context.screen, pauseX, pauseY, pauseW, pauseH);
}

const char* textOf(const MatchContext& context, const char* key) {
    return context.strings ? context.strings->getText(key) : "";
}

// One event of a tick: the input's, or the local players' commands into *local; false when it
// ends the match.
bool takeTickEvent(const MatchState& match, const MatchContext& context, TickInput& input,
                   const SDL_Event& event, TickCommands* local) {
    // The sound comes first, then the input; only what both leave reaches the local players. An
    // event the input takes therefore neither steers a snake nor opens the pause menu.
    if (handleSoundEvent(event)) return true;
    const TickEventResult taken = input.handleEvent(event);
    if (taken == tickEventEndsMatch) return false;
    if (taken == tickEventTaken) return true;
    return gatherMatchEvent(match, context, event, local) != matchQuit;
}

// The get-ready count before the first tick: no tick is stepped, the events are taken as a
// tick's are, so a steering key pressed now is its player's command for the first tick. False
// when the match ends during it (the pause menu's quit, the end of a replay being watched).
bool playCountdown(MatchState& match, const MatchContext& context, TickInput& input,
                   TickCommands* local) {
    if (context.countdownMs == 0) return true;
    Vrek_RegionSaver arena;
    arena.save(context.screen, 0, arenaTop, arenaWidth * cellSize, arenaHeight * cellSize);
    drawCountdownLabels(match, context);
    presentRect(context.screen, 0, 0, 0, 0);
    const Uint32 start = SDL_GetTicks();
    int shown = -1;
    for (;;) {
        const Uint32 elapsed = SDL_GetTicks() - start;
        const int number = countdownNumber(elapsed, context.countdownMs);
        if (number == 0) break;
        if (number != shown) drawCountdownNumber(context, number);
        shown = number;
        // Wakes at the next step of the count or at the next event, whichever comes first.
        const Uint32 stepEnd =
            start + context.countdownMs * static_cast<Uint32>(countdownSteps - number + 1) /
                        countdownSteps;
        SDL_Event event;
        if (waitForEventUntil(&event, stepEnd, eventWaitInput) != eventWaitGotEvent) continue;
        if (!takeTickEvent(match, context, input, event, local)) return false;
    }
    arena.restore(context.screen);
    presentRect(context.screen, 0, 0, 0, 0);
    return true;
}

}  // namespace

// A key bound to several commands yields them all, fire first. For a waiting snake with relative
// steering, a key set for both commandTurnLeft and commandLeft gives these two in that order and a
// count of 2. A key without a binding gives 0.
int keyCommands(const int32_t keys[matchKeyCommands], bool relative, bool waiting, int symbol,
                int out[matchKeyCommands + 1]) {
    int count = 0;
    if (keys[commandFire] == symbol) out[count++] = commandFire;
    if (relative) {
        if (keys[commandTurnLeft] == symbol) out[count++] = commandTurnLeft;
        if (keys[commandTurnRight] == symbol) out[count++] = commandTurnRight;
        // A moving snake with relative steering only turns; a waiting one may start any way.
        if (!waiting) return count;
    }
    if (keys[commandDown] == symbol) out[count++] = commandDown;
    if (keys[commandLeft] == symbol) out[count++] = commandLeft;
    if (keys[commandRight] == symbol) out[count++] = commandRight;
    if (keys[commandUp] == symbol) out[count++] = commandUp;
    return count;
}

int axisCommands(bool relative, bool waiting, int axis, int value, int out[4]) {
    // Only readings strictly inside the zone are dropped; exactly joystickDeadZone already counts.
    if (value > -joystickDeadZone && value < joystickDeadZone) return 0;
    int count = 0;
    if (relative) {
        // A push to the right gives a waiting snake with relative steering two commands,
        // commandTurnRight and then commandRight. A moving one gets the turn alone, and nothing
        // from axis 1.
        if (axis == 0) out[count++] = value > 0 ? commandTurnRight : commandTurnLeft;
        if (!waiting) return count;
    }
    if (axis == 0) out[count++] = value > 0 ? commandRight : commandLeft;
    if (axis == 1) out[count++] = value < 0 ? commandUp : commandDown;
    return count;
}

// Milliseconds per tick, rounded down: 30 gives 33. A speed below 1 counts as 1, which avoids a
// division by zero and gives 1000; above 1000 the delay is 0.
int tickDelay(int gameSpeed) { return 1000 / (gameSpeed < 1 ? 1 : gameSpeed); }

// Fills order with player indices, highest score first, by swapping each new entry into the sorted
// part before it. Scores 3, 5, 4 give 1, 2, 0. Equal scores need not keep their index order: 3, 3,
// 5 gives 2, 1, 0.
void orderByScore(const int* scores, int count, int* order) {
    for (int i = 0; i < count; ++i) order[i] = i;
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < i; ++j) {
            if (scores[order[i]] > scores[order[j]]) {
                const int swapped = order[i];
                order[i] = order[j];
                order[j] = swapped;
            }
        }
    }
}

MatchEventResult gatherMatchEvent(const MatchState& match, const MatchContext& context,
                                  const SDL_Event& event, TickCommands* out) {
    switch (event.type) {
        case SDL_JOYBUTTONDOWN:
            gatherJoyButton(match, context, event.jbutton.which, out);
            break;
        case SDL_JOYAXISMOTION:
            gatherJoyAxis(match, context, event.jaxis, out);
            break;
        case SDL_KEYDOWN:
            // Escape always pauses, even when a key set has it for a command.
            if (event.key.keysym.sym == SDLK_ESCAPE) {
                // The cursor is hidden again only when the match goes on; after quitting it stays
                // visible. No tick is played while the menu is open, since it runs its own event
                // loop inside this call.
                SDL_ShowCursor(1);
                if (!pauseMenu(context)) return matchQuit;
                SDL_ShowCursor(0);
            } else {
                gatherKey(match, context, event.key.keysym.sym, out);
            }
            break;
        default:
            // Key releases, the mouse, hats, balls and even closing the window do not touch a
            // match.
            break;
    }
    return matchContinues;
}

// Gathers and queues in one go, so these commands pass through no TickInput, unlike those in
// runMatch.
MatchEventResult handleMatchEvent(MatchState& match, const MatchContext& context,
                                  const SDL_Event& event) {
    TickCommands commands;
    const MatchEventResult result = gatherMatchEvent(match, context, event, &commands);
    queueTickCommands(match, commands);
    return result;
}

bool pauseMenu(const MatchContext& context) {
    pauseSaver.save(context.screen, pauseX, pauseY, pauseW, pauseH);
    drawPauseMenu(context);
    // The Escape that opened the menu, held, must not close it by its repeats.
    KeyGate held;
    held.armFromKeyboard();
    SDL_Event event;
    while (waitForEvent(&event)) {
        if (handleSoundEvent(event) || !held.passes(event)) continue;
        // Escape leaves the menu the way it came: the match goes on.
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
            pauseSaver.restore(context.screen);
            presentRect(context.screen, pauseX, pauseY, pauseW, pauseH);
            return true;
        }
        pauseScreen.handleEvent(event, context.screen);
        if (pauseScreen.activated == 0 || pauseScreen.activated == 1) {
            pauseSaver.restore(context.screen);
            presentRect(context.screen, pauseX, pauseY, pauseW, pauseH);
            return pauseScreen.activated == 0;
        }
    }
    return true;
}

void showWinnerScreen(const MatchState& match, int winner, const MatchContext& context) {
    drawWinnerScreen(match, winner, context, false);
    // A fire pressed as the match ends must not skip the results: the screen listens only after
    // a while, and says so by showing its prompt then. The music plays on meanwhile; the input
    // of that time is dropped with the rest when the wait for a fresh press begins.
    // A close request (SIGTERM comes as one already queued) still ends a screen that ends at
    // closes, as it does once the screen listens.
    const Uint32 listenAt = SDL_GetTicks() + winnerScreenDeafMs;
    SDL_Event event;
    while (waitForEventUntil(&event, listenAt, eventWaitPosted) == eventWaitGotEvent) {
        if (event.type == SDL_QUIT && context.closeEndsWinnerScreen) {
            SDL_PushEvent(&event);
            return;
        }
        handleSoundEvent(event);
    }
    drawWinnerPrompt(context);
    // The fire key may still be held; only a fresh press goes on.
    FreshPress press;
    press.wait(SDLK_RETURN, context.closeEndsWinnerScreen);
}

void drawWinnerPrompt(const MatchContext& context) {
    drawTextCentred(context.screen, context.mediumFont, 0, 420, 640,
                    textOf(context, "[PRESSENTER]"));
    presentRect(context.screen, 0, 0, 0, 0);
}

void drawWinnerScreen(const MatchState& match, int winner, const MatchContext& context,
                      bool listening) {
    SDL_ShowCursor(1);
    SDL_Surface* screen = context.screen;
    if (context.style) {
        SDL_Rect whole = {0, 0, static_cast<Uint16>(screen->w), static_cast<Uint16>(screen->h)};
        context.style->paintBackground(screen, whole);
    }
    // A name too long for its line is cut at its end, so the line stays on the screen.
    char line[600];
    std::snprintf(line, sizeof line, " %s", textOf(context, "[WINNER]"));
    const std::string winnerName = fitText(context.bigFont, match.players[winner].name,
                                           screen->w - textWidth(context.bigFont, line));
    std::snprintf(line, sizeof line, "%s %s", winnerName.c_str(), textOf(context, "[WINNER]"));
    drawText(screen, context.bigFont, (screen->w - textWidth(context.bigFont, line)) >> 1, 50,
             line);
    int scores[matchSlotCount] = {};
    int order[matchSlotCount] = {};
    const int count = match.playerCount < matchSlotCount ? match.playerCount : matchSlotCount;
    for (int i = 0; i < count; ++i) scores[i] = match.players[i].score;
    orderByScore(scores, count, order);
    for (int k = 0; k < count; ++k) {
        const PlayerState& player = match.players[order[k]];
        std::snprintf(line, sizeof line, " has %d points\n", player.score);
        const std::string name = fitText(context.mediumFont, player.name,
                                         scoreLineWidth - textWidth(context.mediumFont, line));
        std::snprintf(line, sizeof line, "%s has %d points\n", name.c_str(), player.score);
        drawText(screen, context.mediumFont, scoreLineX, 130 + 35 * k, line);
    }
    if (listening)
        drawWinnerPrompt(context);
    else
        presentRect(screen, 0, 0, 0, 0);
}

void runMatch(MatchState& match, const MatchContext& context) {
    // Made without a recorder, so the match is played but not recorded.
    LiveTickInput live;
    runMatch(match, context, live);
}

void runMatch(MatchState& match, const MatchContext& context, TickInput& input) {
    match.drawMatch(context.screen);
    SDL_ShowCursor(0);
    TickCommands local;
    TickCommands commands;
    int tick = 0;
    if (!playCountdown(match, context, input, &local)) {
        input.matchEnded(tick, -1);
        return;
    }
    for (;;) {
        // Asleep until the tick is over; only the program's own events (the music) come in
        // before. The input of the tick is gathered at its end, as one batch.
        const Uint32 tickEnd = SDL_GetTicks() + static_cast<Uint32>(tickDelay(*context.gameSpeed));
        SDL_Event event;
        bool goesOn = true;
        while (goesOn && waitForEventUntil(&event, tickEnd, eventWaitPosted) == eventWaitGotEvent)
            goesOn = takeTickEvent(match, context, input, event, &local);
        while (goesOn && SDL_PollEvent(&event))
            goesOn = takeTickEvent(match, context, input, event, &local);
        if (!goesOn) {
            input.matchEnded(tick, -1);
            return;
        }
        const int steps = input.ticksThisFrame();
        for (int s = 0; s < steps; ++s) {
            commands.clear();
            const TickInputResult answer = input.commandsForTick(tick, local, &commands);
            local.clear();
            if (answer == tickOver) {
                input.matchEnded(tick, -1);
                return;
            }
            if (answer == tickNotReady) break;
            if (answer == tickWon) {
                input.matchEnded(tick, input.winner());
                showWinnerScreen(match, input.winner(), context);
                return;
            }
            const int winner = input.stepTick(match, commands, context.screen);
            input.tickStepped(tick, match, winner);
            ++tick;
            if (winner >= 0) {
                input.matchEnded(tick, winner);
                showWinnerScreen(match, winner, context);
                return;
            }
        }
        presentDrawn(context.screen);
    }
}
