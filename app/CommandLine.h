// CommandLine: reads the program's options into fullscreen, noAudio, languageIndex, displayScale
// and the online-play choices.
#pragma once

#include <string>

// Examines every argument, the program name included: -F/-f full screen, -N/-n no audio,
// -L<k>/-l<k> language k, -H/-h/-? the usage text (the program then goes on), -R/-r FILE the
// replay to watch, -S<k>/-s<k> display scale k (0 to 4), --host[=PORT] hosts online play,
// --join=HOST[:PORT] or --join=CODE (a join code) joins it, --no-portmap keeps the router's
// port mapping off. Others, and a scale without its one digit, are logged.
void parseCommandLine(int argc, char** argv);
void printUsage(const char* programName);
// A UDP port of online play: 1 to 65535 in decimal digits only.
bool parseNetPort(const char* text, int* port);
// "HOST" or "HOST:PORT" (the default port without one), or a join code (its address and port);
// false for an empty host, a bad port or a damaged join code.
bool parseJoinTarget(const char* target, std::string* host, int* port);
