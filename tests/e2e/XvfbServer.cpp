// XvfbServer: a private X server on a free display for one end-to-end test.
#include "tests/e2e/XvfbServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <SDL.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

XvfbServer::~XvfbServer() { stop(); }

bool XvfbServer::start(int depth, int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t test = getpid();
    pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // The server goes with the test, also when the test is killed outright (a timeout).
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != test) _exit(1);
        close(fds[0]);
        std::string screenSpec =
            std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
        std::string fd = std::to_string(fds[1]);
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screenSpec.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd waitFor{fds[0], POLLIN, 0};
    // Xvfb writes the display number and a newline once it accepts clients.
    while (poll(&waitFor, 1, 10000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        stop();
        return false;
    }
    displayName = ":" + number;
    // Before any game starts: the probe's window would take the keyboard focus from it.
    probeWindowDepth();
    return true;
}

void XvfbServer::stop() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

void XvfbServer::probeWindowDepth() {
    probedDepth = 0;
    pid_t child = fork();
    if (child < 0) return;
    if (child == 0) {
        setenv("DISPLAY", displayName.c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        if (SDL_Init(SDL_INIT_VIDEO) < 0) _exit(0);
        SDL_Surface* window = SDL_SetVideoMode(640, 480, 16, SDL_ANYFORMAT);
        const int depth = window ? window->format->BitsPerPixel : 0;
        SDL_Quit();
        _exit(depth);
    }
    int status = 0;
    if (waitpid(child, &status, 0) == child && WIFEXITED(status)) probedDepth = WEXITSTATUS(status);
}
