// XvfbServer: a private X server on a free display for one end-to-end test.
#pragma once

#include <string>

#include <sys/types.h>

class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Starts Xvfb with one screen of the given depth and size (1024 x 768 unless given); the
    // server picks a free display itself and tells its number through a pipe, so parallel tests
    // never collide.
    bool start(int depth, int width = 1024, int height = 768);
    void stop();

    const std::string& display() const { return displayName; }
    // The depth a 640 x 480 window asked for with 16 bits and SDL_ANYFORMAT gets on this server
    // from the SDL library this program runs on (classic SDL 1.2 takes the server's own depth,
    // sdl12-compat keeps 16); 0 when no window could be opened. Probed by start().
    int windowDepth() const { return probedDepth; }

private:
    // Opens that window once, in a child process, so this program's own SDL stays untouched.
    void probeWindowDepth();

    pid_t pid = -1;
    std::string displayName;
    int probedDepth = 0;
};
