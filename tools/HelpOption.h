// HelpOption: the -h and --help of the command-line tools.
#pragma once

#include <cstring>

// True for an argument that asks for the usage; a tool looks at every argument, so that a help
// request is never taken for a file name.
inline bool asksForHelp(const char* argument) {
    return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0;
}
