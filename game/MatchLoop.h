// MatchLoop: the timed loop that plays a match, its pause menu and the winner screen.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "game/TickCommand.h"
#include "gfx/Vrek_RegionSaver.h"
#include "ui/CUIScreen.h"

class MatchState;
class StringTable;
class TickInput;
class Vrek_Sprite;
struct UiStyle;

constexpr int matchSlotCount = 8;      // rows of the game-setup screen a player can come from
constexpr int matchKeyCommands = 7;    // one key per command, commands 0 to 6
constexpr int matchDeviceKeySet1 = 0;  // the device choices of a setup row
constexpr int matchDeviceKeySet2 = 1;
constexpr int matchDeviceComputer = 2;
constexpr int matchDeviceJoystick1 = 3;   // joystick n is device 3 + n
constexpr int matchSteeringRelative = 1;  // any other steering choice is absolute
// Stick positions closer to the centre than this count as the centre, so the noise of an analog
// stick at rest does not steer.
constexpr int joystickDeadZone = 8000;
constexpr Uint32 matchCountdownMs = 2000;  // the get-ready count, 3, 2, 1
constexpr Uint32 winnerScreenDeafMs = 1500;  // the winner screen takes no input at first

// Everything the match loop needs from the application, which owns all of it.
struct MatchContext {
    SDL_Surface* screen;         // borrowed: the display
    UiStyle* style;              // borrowed: its texture is the background picture
    Vrek_Sprite* bigFont;        // borrowed
    Vrek_Sprite* mediumFont;     // borrowed
    const StringTable* strings;  // borrowed
    const int32_t* gameSpeed;    // borrowed: read at every tick
    // The SDL key symbol of each command, for key set 1 and key set 2.
    int32_t keys[2][matchKeyCommands];
    // The steering and device choices of each setup row, by row.
    int slotSteering[matchSlotCount];
    int slotDevice[matchSlotCount];
    // The get-ready count before the first tick; every match has it, a test may shorten it.
    Uint32 countdownMs = matchCountdownMs;
    // A close request (the window's close, SIGTERM) ends the winner screen and stays queued; a
    // live match's winner screen waits for Return whatever comes.
    bool closeEndsWinnerScreen = false;
};

// The pause menu: its two buttons ("[RESGM]" 0, "[QUITGM]" 1) are put in by the application when
// it builds its screens; both objects live until the program ends.
extern CUIScreen pauseScreen;
extern Vrek_RegionSaver pauseSaver;

// Plays the match until a player wins (then shows the winner screen) or the pause menu quits it.
void runMatch(MatchState& match, const MatchContext& context);
// The same with the commands of each tick taken from `input` (live, replay or networked): the
// events of a frame give the local players' commands, the input the ones to queue.
void runMatch(MatchState& match, const MatchContext& context, TickInput& input);
// The modal pause menu; true to go on with the match, false to quit it.
bool pauseMenu(const MatchContext& context);
// The winner screen for player `winner`; it takes no key or click in its first
// winnerScreenDeafMs, then shows its prompt and returns after Return or a mouse button press
// made after that (a key held then must be released first, so key repeat never skips it), or
// at a close request when the context says so.
void showWinnerScreen(const MatchState& match, int winner, const MatchContext& context);
// Its picture alone: the background, the winner's line, the scores and, once it listens, the
// prompt; shown.
void drawWinnerScreen(const MatchState& match, int winner, const MatchContext& context,
                      bool listening = true);
void drawWinnerPrompt(const MatchContext& context);

// What the loop does after one event of a tick.
enum MatchEventResult { matchContinues, matchQuit };
// Appends the commands one event gives the local players to *out, in queue order, or runs the
// pause menu for Escape.
MatchEventResult gatherMatchEvent(const MatchState& match, const MatchContext& context,
                                  const SDL_Event& event, TickCommands* out);
// gatherMatchEvent, then queues what it gathered.
MatchEventResult handleMatchEvent(MatchState& match, const MatchContext& context,
                                  const SDL_Event& event);

// The pure rules, apart so they can be checked one by one. Each fills `out` with the commands in
// the order they are queued and returns how many there are.
// A key press for a player on a key set: keys holds the symbol of each command.
int keyCommands(const int32_t keys[matchKeyCommands], bool relative, bool waiting, int symbol,
                int out[matchKeyCommands + 1]);
// A stick movement for a player on that joystick.
int axisCommands(bool relative, bool waiting, int axis, int value, int out[4]);
// The milliseconds between two ticks; a speed below 1 counts as 1.
int tickDelay(int gameSpeed);
// Player indexes from the highest score to the lowest, by the exchange ordering of the winner
// screen (equal scores do not always keep their index order).
void orderByScore(const int* scores, int count, int* order);
