// CommandLine: reads the program's options into fullscreen, noAudio, languageIndex, displayScale.
#include "app/CommandLine.h"

#include <cstdio>
#include <cstring>

#include "app/AppGlobals.h"
#include "gfx/ScaleLayout.h"

namespace {

bool readScale(const char* argument) {
    const char digit = argument[2];
    if (digit < '0' || digit > '0' + maxDisplayScale || argument[3] != '\0') return false;
    displayScale = digit - '0';
    return true;
}

}  // namespace

void printUsage(const char* programName) {
    std::printf("Usage : %s [options]\n\n", programName);
    std::printf("options :\n\n");
    std::printf("\t-F or -f        : fullscreen\n");
    std::printf("\t-N or -n        : no audio\n");
    std::printf("\t-L[k] or -l[k]  : set language to k\n");
    std::printf("\t-R FILE or -r FILE : watch the replay FILE, then end\n");
    std::printf("\t-S[k] or -s[k]  : scale the picture k times (1 to 4; 0 fits the desktop)\n");
    std::printf("\t-H or -h or -?  : this help screen\n\n");
}

void parseCommandLine(int argc, char** argv) {
    for (int i = 0; i < argc; i++) {
        const char* argument = argv[i];
        // Only the second character counts: "-fullscreen" is -f.
        if (std::strlen(argument) < 2 || argument[0] != '-') continue;
        switch (argument[1]) {
            case 'F':
            case 'f':
                fullscreen = true;
                break;
            case 'N':
            case 'n':
                noAudio = true;
                break;
            case 'L':
            case 'l':
                // One digit only: -L35 is language 3; a bare -L changes nothing.
                if (argument[2] != '\0') languageIndex = argument[2] - '0';
                break;
            case 'R':
            case 'r':
                // The file is the next argument, or the rest of this one ("-rmatch.rpl").
                if (argument[2] != '\0')
                    replayToWatch = argument + 2;
                else if (i + 1 < argc)
                    replayToWatch = argv[++i];
                else
                    std::printf("CMD : Command %s needs a replay file\n", argument);
                break;
            case 'S':
            case 's':
                // Exactly one digit of the range; anything else is an unknown option.
                if (!readScale(argument))
                    std::printf("CMD : Command %s not recognised\n", argument);
                break;
            case 'H':
            case 'h':
            case '?':
                printUsage(argv[0]);
                break;
            default:
                std::printf("CMD : Command %s not recognised\n", argument);
                break;
        }
    }
}
