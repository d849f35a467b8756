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

// A picture of the game's window, 640 x 480 pixels as the player sees them. From a scaled
// window it is the top-left pixel of every block, and unevenBlocks counts the blocks whose pixels
// are not all alike (none when the window is exactly the picture blown up).
struct Screenshot {
    int width = 0;
    int height = 0;
    int unevenBlocks = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool savePng(const std::string& path) const;
};

// A colour of a screenshot against one worked out in a surface of the game window's depth. A
// 16-bit window's 5-6-5 pixels reach the screen widened to 8 bits a channel, and each SDL library
// widens them in its own way: only the bits the game drew are compared.
inline bool sameAtDepth(Rgb shown, Rgb expected, int depth) {
    if (depth == 16)
        return shown.r >> 3 == expected.r >> 3 && shown.g >> 2 == expected.g >> 2 &&
               shown.b >> 3 == expected.b >> 3;
    return shown.r == expected.r && shown.g == expected.g && shown.b == expected.b;
}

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
    // A game started with --host asks the router of the network it is on to forward its port. A
    // test may ask only a router of its own, in namespaces it made: every start with --host gets
    // --no-portmap unless this is set.
    bool mayAskRouter = false;

    // Starts the program in workDir with DISPLAY set to display (empty: unset) and extra
    // environment entries "NAME=value"; its standard output and error go to files in workDir.
    bool start(const std::string& workDir, const std::string& display,
               const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment = {});

    // Waits until the standard output holds text; false after timeoutMs.
    bool waitForOutput(const std::string& text, int timeoutMs = 10000);
    // Debian's SDL 1.2 discards the X events queued before SDL_SetVideoMode returns, and the game
    // says "VID : Screen set" right after it: every input below (the pointer, buttons, keys, the
    // window's close) first waits for that line, and waitForWindow waits for it too.
    // Waits for the game's window, at least minWidth x minHeight, to be mapped on top; false after
    // timeoutMs. In full screen the picture lies in a window the size of the display, mapped
    // beside the 640 x 480 one: ask for that size to get it.
    bool waitForWindow(int timeoutMs = 10000, int minWidth = 640, int minHeight = 480);
    // Waits for the process to end; its exit status, or -1 on a signal or timeout (then killed).
    // Only the exit ends the wait, so the bound is generous: a sanitized game on a busy machine
    // can take several seconds to finish loading, shut down and check its memory.
    int waitForExit(int timeoutMs = 30000);

    std::string output() const;
    std::string errors() const;
    // The class of the game window's WM_CLASS (what a desktop entry's StartupWMClass names),
    // once waitForWindow found it; empty when it has none.
    std::string windowClass();
    pid_t processId() const { return pid; }

    // The game shows its picture scale times (-s); input and screenshots are then in game
    // pixels: a point goes to the middle of its block of the window, whose picture is centred.
    void setPictureScale(int scale);
    // The size of the game's window.
    int windowWidth();
    int windowHeight();
    // The window's name as task bars and window lists show it (WM_NAME).
    std::string windowTitle();

    // Player input, in game pixels (window coordinates at scale 1).
    void moveTo(int x, int y);
    void click(int x, int y);
    // A click whose release follows the press after holdMs, as fast as a player's; returns at
    // once, without the pause the other inputs leave for the game.
    void quickClick(int x, int y, int holdMs);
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
    // One pixel of the window, in window coordinates.
    Rgb windowPixel(int x, int y);
    // One pixel of the screen as it shows, whichever window is there, and a wait for its colour.
    Rgb screenPixel(int x, int y);
    bool waitForScreenPixel(int x, int y, Rgb colour, int tolerance, int timeoutMs);
    // Waits until the pixel at (x, y) has the given colour (within tolerance per channel).
    bool waitForPixel(int x, int y, Rgb colour, int tolerance, int timeoutMs = 5000);

private:
    KeyCode keyCodeOf(const char* keysymName);
    static constexpr int screenSetWaitMs = 30000;
    // Waits for the game's "VID : Screen set" line; true once it came.
    bool waitForScreenSet(int timeoutMs);
    Window findGameWindow(int minWidth, int minHeight);
    std::vector<Window> topLevelWindows(bool viewableOnly, int minWidth = 640, int minHeight = 480);
    XWindowAttributes windowAttributes();
    Rgb pixelOf(Window window, int x, int y);
    void pictureOrigin(int& left, int& top);
    void toRoot(int x, int y, int& rootX, int& rootY);
    void sync();

    std::string program = TAVRIN_BINARY;
    pid_t pid = -1;
    int exitStatus = -1;
    bool exited = false;
    std::string outPath;
    std::string errPath;
    Display* display = nullptr;  // owned connection to the private server
    Window topWindow = 0;        // the toplevel window SDL created
    bool screenSet = false;      // the game said "VID : Screen set"
    int pictureScale = 1;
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
