// CommandLine: reads the program's options into fullscreen, noAudio, languageIndex, displayScale
// and the online-play choices.
#include "app/CommandLine.h"

#include <cstdio>
#include <cstring>

#include "app/AppGlobals.h"
#include "gfx/ScaleLayout.h"
#include "net/DatagramGuard.h"
#include "net/JoinCode.h"
#include "net/NetMessage.h"

namespace {

// --host, --host=PORT, --join=HOST[:PORT] or CODE, --no-portmap, --lockstep; false for any
// other argument.
bool parseNetOption(const char* argument) {
    if (std::strcmp(argument, "--no-portmap") == 0) {
        netPortMapping = false;
        return true;
    }
    if (std::strcmp(argument, "--lockstep") == 0) {
        netLockstep = true;
        return true;
    }
    if (std::strcmp(argument, "--host") == 0) {
        netHostPort = netDefaultPort;
        return true;
    }
    // The prefix is 7 characters long, so "--host=5000" hands "5000" to parseNetPort. A bare
    // "--host=" hands over an empty text, which is refused there.
    if (std::strncmp(argument, "--host=", 7) == 0) {
        if (!parseNetPort(argument + 7, &netHostPort)) {
            std::printf("CMD : %s needs a port from 1 to 65535\n", argument);
            // parseNetPort leaves the port alone when it fails, so an earlier --host would still
            // count without this reset. The option is still reported as handled, or
            // parseCommandLine would log it a second time as unknown.
            netHostPort = -1;
        }
        return true;
    }
    if (std::strncmp(argument, "--join=", 7) == 0) {
        // The parsed host and port serve only to check the text and are then dropped.
        // netJoinTarget points into the argument itself, which stays valid while the program runs,
        // and a refused target leaves an earlier one in place.
        std::string host;
        int port = 0;
        if (parseJoinTarget(argument + 7, &host, &port)) netJoinTarget = argument + 7;
        else std::printf("CMD : %s needs a host and maybe a port from 1 to 65535\n", argument);
        return true;
    }
    return false;
}

}  // namespace

// Writes *port only on success, so a caller can store a default there first and keep it when the
// text is refused.
bool parseNetPort(const char* text, int* port) {
    long value = 0;
    if (!text || !*text) return false;
    for (const char* p = text; *p; ++p) {
        // The sixth character is refused before it is added, so value never exceeds 99999 and
        // cannot overflow. Leading zeros count towards the five: "00080" gives 80, "000080" fails.
        // Signs and spaces fail as non-digits.
        if (*p < '0' || *p > '9' || p - text >= 5) return false;
        value = value * 10 + (*p - '0');
    }
    if (value < 1 || value > 65535) return false;
    *port = static_cast<int>(value);
    return true;
}

// On false the outputs may already have been written: "lan:0" leaves host "lan" and the default
// port behind. Use them only after true.
bool parseJoinTarget(const char* target, std::string* host, int* port) {
    if (!target) return false;
    // A join code stands for "a.b.c.d:PORT"; a damaged one is refused, not looked up as a name.
    if (looksLikeJoinCode(target)) {
        uint32_t address = 0;
        uint16_t codedPort = 0;
        if (!decodeJoinCode(target, &address, &codedPort)) return false;
        *host = describeHost(address);
        *port = codedPort;
        return true;
    }
    // The last colon splits host from port: "lan:5000" gives "lan" and 5000, while ":5000" gives
    // an empty host and is refused below.
    const char* colon = std::strrchr(target, ':');
    *host = colon ? std::string(target, colon) : std::string(target);
    *port = netDefaultPort;
    if (host->empty()) return false;
    // Without a colon the default port stored above stands. With one, a port must follow, so
    // "lan:" fails.
    return !colon || parseNetPort(colon + 1, port);
}

namespace {

bool readScale(const char* argument) {
    const char digit = argument[2];
    // The order of the tests matters: for a bare "-s" argument[2] is the terminator, which fails
    // the first test, so argument[3] beyond the end is not read. "-s2" passes and "-s12" fails on
    // its fourth character.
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
    std::printf("\t-H or -h or -?  : this help screen\n");
    std::printf("\t--host[=PORT]   : host online play (port %d)\n", netDefaultPort);
    std::printf("\t--join=HOST[:PORT] or --join=CODE : join online play\n");
    std::printf("\t--no-portmap    : do not ask the router to forward the hosted port\n");
    std::printf("\t--lockstep      : hosted matches wait for every tick's commands (no rollback)\n\n");
}

// Options take effect in order, so of two scales or two replay files the last accepted one wins.
// An argument that does not begin with '-' is skipped silently, which is how a usual program name
// passes.
void parseCommandLine(int argc, char** argv) {
    for (int i = 0; i < argc; i++) {
        const char* argument = argv[i];
        // Only the second character counts: "-fullscreen" is -f.
        if (std::strlen(argument) < 2 || argument[0] != '-') continue;
        // This must come before the switch, which would see the second '-' of "--host" and log the
        // option as unknown. Long options that parseNetOption does not know do end up there.
        if (parseNetOption(argument)) continue;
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
            // Taking the next argument also advances i, so the file name is not examined as an
            // option, even when it starts with '-': "-r -f" watches a file called "-f" and leaves
            // fullscreen alone.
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
