// OnlineMachine: one machine of an online-play end-to-end test (its X server, its directory and
// the game, in this network namespace or one the test made), and the helpers those tests share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/XvfbServer.h"

// The device picture of a remote player: after key sets and computer, without joysticks.
constexpr int remoteDevice = 3;

void sleepMs(int ms);

struct Row {
    const char* name;
    int device;  // -1: not ticked
};

// "pname.ctl" with the given rows; the others unticked.
std::vector<unsigned char> setupRows(const std::vector<Row>& rows);
// Default options but a quick match: speed 15, ten meals, six points to win (unless given).
std::vector<unsigned char> quickOptions(int32_t pointsToWin = 6);
// The tick length of quickOptions' speed, in milliseconds.
constexpr int quickTickMs = 1000 / 15;
// A UDP port nobody uses now.
int freePort();
// Waits until the game's standard error holds text.
bool waitForText(GameProcess& game, const std::string& text, int timeoutMs);
// The match's score panel is black in its bottom right corner; the setup, waiting and winner
// screens are tiled there.
bool panelCorner(const Screenshot& shot);
bool waitForMatchScreen(GameProcess& game, bool shown, int timeoutMs);
// Whether the notice box on the screen has a detail line under its title: the box is a line
// taller, so its bottom edge (from the frame's middle colour to its dark one) lies 30 pixels
// lower than a one-line box's.
bool noticeHasDetailLine(const Screenshot& shot);
// A notice the game shows after an online failure stays until a key, then the main menu comes;
// from there the game quits with status 0.
void dismissNoticeAndQuit(GameProcess& game);

struct OnlineMachine {
    XvfbServer x;
    GameDirectory dir;
    GameProcess game;

    // The network namespace the game runs in; empty: this one. Its X server stays in this one:
    // the game reaches it through the socket file in /tmp/.X11-unix, which every namespace sees.
    std::string netns;
    // Whether a hosting game asks the router to forward its port: off (--no-portmap) unless a
    // test has a router of its own in a namespace, so no test asks the machine's real router.
    bool portMapping = false;
    // More of the game's environment ("NAME=value").
    std::vector<std::string> extraEnvironment;

    // Starts the game, with the match recorder preloaded, with the given setup rows, quickOptions
    // and the arguments after "-n".
    void start(const std::vector<Row>& rows, const std::vector<std::string>& arguments,
               int32_t pointsToWin = 6);
    // Starts the host with the given rows on UDP port `port` and takes it to the setup screen,
    // where it offers the rows listed in openRows ("2 3") to joiners; more arguments may follow.
    void startHost(const std::vector<Row>& rows, const std::string& port, const std::string& openRows,
                   const std::vector<std::string>& moreArguments = {});

    // The display as the match's last tick left it, saved as the winner screen began; empty
    // when the game has shown none. The recorder may still be writing on a busy machine: it is
    // read again until it loads, for 10 s at most.
    std::vector<uint8_t> lastArena();
    // The CLOCK_MONOTONIC times, in milliseconds, at which the game updated its window so far.
    std::vector<double> presentTimes() const;

private:
    // The pixels of a BMP file the recorder wrote in the game's directory.
    std::vector<uint8_t> pixelsOf(const std::string& bitmap);
};

// The picture held still for longer than one and a half ticks between `from` and `to` (two
// CLOCK_MONOTONIC times in milliseconds): a tick whose commands had not come, or a machine too
// busy to keep up, as the player sees it.
int countStalls(const std::vector<double>& presents, double from, double to, int tickMs);
// This process's CLOCK_MONOTONIC in milliseconds, the clock presentTimes uses.
double monotonicMs();
