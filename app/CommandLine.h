// CommandLine: reads the program's options into fullscreen, noAudio, languageIndex, displayScale.
#pragma once

// Examines every argument, the program name included: -F/-f full screen, -N/-n no audio,
// -L<k>/-l<k> language k, -H/-h/-? the usage text (the program then goes on), -R/-r FILE the
// replay to watch, -S<k>/-s<k> display scale k (0 to 4). Others, and a scale without its one
// digit, are logged.
void parseCommandLine(int argc, char** argv);
void printUsage(const char* programName);
