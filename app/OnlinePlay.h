// OnlinePlay: online play from the game's screens: the host's session and its remote rows, the
// hosted match, and the joining game's waiting screen and matches.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "net/PortMapper.h"

// Opens the UDP port asked for with --host. False (one stderr line, the game then does not host)
// when it cannot be opened; true and nothing done when the game does not host. Nobody answers
// on the port until startHostService.
bool startHosting();
// Services the host's session on a thread of its own from now on: called once loading is over,
// since a failed step of it ends the process. The thread is stopped before any later exit.
void startHostService();
// The notice for a --host whose port could not be opened: the game goes on as a local one.
void showHostingRefused();
// The host says goodbye to every joiner (a running match ends for all) and closes the port.
void stopOnlinePlay();
bool hostingOnline();
// The UDP port hosted on, or -1.
int hostedPort();
// What the router said of the hosted port (off when not hosting, --no-portmap or online.ctl's
// setting).
PortMapResult hostPortMapping();

// The device choice of a remote player: the last picture of the device bank.
int remoteDeviceIndex();
// The choices a device selector offers: every picture while hosting, all but the remote
// player's otherwise (0: every picture, for a bank without one).
int offeredDeviceChoices();

// While hosting: offers the rows set to "remote player" to joiners, shows the joiners' names in
// their rows and sends every joiner the rows as the setup screen shows them. True when a row
// changed, or the router's answer came, and the screen needs drawing again.
bool refreshHostRows();
// The event the host's session posts when a joiner came or left: for refreshHostRows, not for a
// screen.
bool isLobbyChangeEvent(const SDL_Event& event);
// The host's [PLAY]: the match on every machine, then the game-setup screen again.
void playHostedMatch();

// How a join from the Online screen differs from --join.
struct JoinRules {
    // See NetClientSession::setAnswerLimit; 0: only the join limit.
    uint32_t answerLimitMs = 0;
    // After its first match the joiner leaves, for the screen it came from.
    bool leaveAfterMatch = false;
};

// The whole life of a joining game: connects to "HOST[:PORT]", shows the host's rows until the
// host starts a match, plays it, and waits again (or leaves, by the rules); ends on Escape, a
// closed window or a failure (shown with its reason), for the screen it came from. True when the
// host admitted this machine.
bool runJoiner(const char* target, const JoinRules& rules = JoinRules());
