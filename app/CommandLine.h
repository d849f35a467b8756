// CommandLine: reads the program's options into fullscreen, noAudio and languageIndex.
#pragma once

// Examines every argument, the program name included: -F/-f full screen, -N/-n no audio,
// -L<k>/-l<k> language k, -H/-h/-? the usage text (the program then goes on), -R/-r FILE the
// replay to watch. Others are logged.
void parseCommandLine(int argc, char** argv);
void printUsage(const char* programName);
