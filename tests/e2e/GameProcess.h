// GameProcess: the real tavrin binary running in a window of a private X server, driven like a
// player would drive it (pointer, buttons, keys) and watched through its log and its pixels.
#pragma once

#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <sys/types.h>

struct Rgb {
    int r, g, b;
};

// A picture of the game's window, 640 x 480 pixels as the player sees them.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool savePng(const std::string& path) const;
};

// What a window manager sends a window when the player closes it (WM_DELETE_WINDOW); the caller
// flushes the connection.
void sendWindowClose(Display* display, Window window);

class GameProcess {
public:
    GameProcess() = default;
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // The program start runs: the game binary of this build unless another is set here (the
    // installed launcher, say).
    void setProgram(const std::string& path) { program = path; }

    // Starts the program in workDir with DISPLAY set to display (empty: unset) and extra
    // environment entries "NAME=value"; its standard output and error go to files in workDir.
    bool start(const std::string& workDir, const std::string& display,
               const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment = {});

    // Waits until the standard output holds text; false after timeoutMs.
    bool waitForOutput(const std::string& text, int timeoutMs = 10000);
    // Waits for the game's window, at least minWidth x minHeight, to be mapped on top; false after
    // timeoutMs. In full screen the picture lies in a window the size of the display, mapped
    // beside the 640 x 480 one: ask for that size to get it.
    bool waitForWindow(int timeoutMs = 10000, int minWidth = 640, int minHeight = 480);
    // Waits for the process to end; its exit status, or -1 on a signal or timeout (then killed).
    int waitForExit(int timeoutMs = 10000);

    std::string output() const;
    std::string errors() const;
    pid_t processId() const { return pid; }

    // Player input, in window coordinates.
    void moveTo(int x, int y);
    void click(int x, int y);
    void pressButton(int x, int y);
    void releaseButton();
    void pressKey(const char* keysymName);
    void keyDown(const char* keysymName);
    void keyUp(const char* keysymName);
    void typeText(const std::string& text);
    // What a window manager sends when the player closes the window.
    void closeWindow();
    // Ends the process at once, as a crash or a pulled plug would.
    void killNow();

    Screenshot screenshot();
    // Waits until the pixel at (x, y) has the given colour (within tolerance per channel).
    bool waitForPixel(int x, int y, Rgb colour, int tolerance, int timeoutMs = 5000);

private:
    Window findGameWindow(int minWidth, int minHeight);
    std::vector<Window> topLevelWindows(bool viewableOnly, int minWidth = 640, int minHeight = 480);
    void sync();

    std::string program = TAVRIN_BINARY;
    pid_t pid = -1;
    int exitStatus = -1;
    bool exited = false;
    std::string outPath;
    std::string errPath;
    Display* display = nullptr;  // owned connection to the private server
    Window topWindow = 0;        // the toplevel window SDL created
};

// A fresh working directory under /tmp filled with copies of the given files of the data
// directory (all files when names is empty); removed with its contents on destruction.
class GameDirectory {
public:
    explicit GameDirectory(const std::vector<std::string>& names = {}, bool withData = true);
    ~GameDirectory();
    GameDirectory(const GameDirectory&) = delete;
    GameDirectory& operator=(const GameDirectory&) = delete;

    const std::string& path() const { return dir; }
    std::string file(const std::string& name) const { return dir + "/" + name; }
    std::vector<unsigned char> read(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    std::string dir;
};
