// GameProcess: the real tavrin binary running in a window of a private X server, driven like a
// player would drive it (pointer, buttons, keys) and watched through its log and its pixels.
#include "tests/e2e/GameProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// A file that can't be opened gives an empty string, so a log the child has not created yet reads
// as one with no text in it.
std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Scales one colour channel of a pixel to 0..255 from the bits its mask covers. With mask 0xF800
// the shift is 11 and the maximum 31, so a raw value of 16 becomes 16 * 255 / 31 = 131, and 31
// becomes 255.
int channel(unsigned long pixel, unsigned long mask) {
    // A mask without a set bit would give the loop below nothing to stop at.
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) shift++;
    unsigned long value = (pixel & mask) >> shift;
    unsigned long max = mask >> shift;
    return static_cast<int>(value * 255 / max);
}

}  // namespace

bool Screenshot::savePng(const std::string& path) const {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports a write error by jumping back to this point, so the write struct and the file
    // are released here and the caller gets false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One row buffer of three bytes a pixel is reused for the whole picture; each row is written
    // before the next overwrites it.
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            Rgb c = at(x, y);
            row[3 * x] = static_cast<png_byte>(c.r);
            row[3 * x + 1] = static_cast<png_byte>(c.g);
            row[3 * x + 2] = static_cast<png_byte>(c.b);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at the close, so a failure there counts as a failed
    // save.
    return std::fclose(file) == 0;
}

// The exited flag keeps the signal from a process that was already reaped, whose number the system
// may have given to another. Waiting after the kill leaves no zombie behind.
GameProcess::~GameProcess() {
    if (pid > 0 && !exited) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (display) XCloseDisplay(display);
}

bool GameProcess::start(const std::string& workDir, const std::string& displayName,
                        const std::vector<std::string>& givenArguments,
                        const std::vector<std::string>& environment) {
    std::vector<std::string> arguments = givenArguments;
    bool hosts = false, mappingOff = false;
    for (const std::string& a : arguments) {
        hosts = hosts || a.rfind("--host", 0) == 0;
        mappingOff = mappingOff || a == "--no-portmap";
    }
    if (hosts && !mappingOff && !mayAskRouter) arguments.push_back("--no-portmap");
    outPath = workDir + "/stdout.log";
    errPath = workDir + "/stderr.log";
    pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        if (chdir(workDir.c_str()) != 0) _exit(126);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (displayName.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", displayName.c_str(), 1);
        // The window must be a real X window, whatever the test program itself runs with.
        unsetenv("SDL_VIDEODRIVER");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        for (const std::string& entry : environment) putenv(strdup(entry.c_str()));
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // sdl12-compat may replace its window while it sets a mode: a request on the old one is then
    // an error to recover from (the window is looked up again), not the end of the test program.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    if (!displayName.empty()) display = XOpenDisplay(displayName.c_str());
    return displayName.empty() || display != nullptr;
}

bool GameProcess::waitForOutput(const std::string& text, int timeoutMs) {
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
        if (output().find(text) != std::string::npos) return true;
        pause(20);
    }
    // One more look after the deadline catches text that arrived during the last pause, and gives
    // a timeout of 0 a single check.
    return output().find(text) != std::string::npos;
}

// The topmost viewable window of at least the given size: in a window that is SDL's own toplevel,
// in full screen the larger window it puts over everything.
Window GameProcess::findGameWindow(int minWidth, int minHeight) {
    Window found = 0;
    // The list runs from bottom to top, so the last window kept is the topmost; with no match the
    // result stays 0.
    for (Window w : topLevelWindows(true, minWidth, minHeight)) found = w;
    return found;
}

std::string GameProcess::windowClass() {
    XClassHint hint = {nullptr, nullptr};
    if (display == nullptr || topWindow == 0 || !XGetClassHint(display, topWindow, &hint))
        return "";
    const std::string name = hint.res_class ? hint.res_class : "";
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return name;
}

std::vector<Window> GameProcess::topLevelWindows(bool viewableOnly, int minWidth, int minHeight) {
    std::vector<Window> windows;
    Window root = DefaultRootWindow(display);
    Window parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return windows;
    // The children come in stacking order, bottom first.
    for (unsigned int i = 0; i < count; i++) {
        XWindowAttributes attributes;
        // A window can vanish between the listing and this request. The error handler set in start
        // lets the call return 0, and the window is skipped.
        if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
        if (viewableOnly && attributes.map_state != IsViewable) continue;
        if (attributes.width >= minWidth && attributes.height >= minHeight)
            windows.push_back(children[i]);
    }
    // Xlib allocated the list, and the caller of XQueryTree has to free it.
    if (children) XFree(children);
    return windows;
}

bool GameProcess::waitForWindow(int timeoutMs, int minWidth, int minHeight) {
    if (!display) return false;
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
        topWindow = findGameWindow(minWidth, minHeight);
        if (topWindow) break;
        pause(20);
    }
    if (!topWindow) return false;
    // The window is mapped inside SDL_SetVideoMode, before it returns: input is for later.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    return waitForScreenSet(left.count() > 0 ? static_cast<int>(left.count()) : 0);
}

bool GameProcess::waitForScreenSet(int timeoutMs) {
    if (!screenSet) screenSet = waitForOutput("VID : Screen set", timeoutMs);
    return screenSet;
}

int GameProcess::waitForExit(int timeoutMs) {
    // A child can be reaped only once, so later calls answer from the stored status.
    if (exited) return exitStatus;
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (Clock::now() < end) {
        // WNOHANG returns 0 while the child still runs, which keeps the loop in charge of the
        // timeout.
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            exited = true;
            exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return exitStatus;
        }
        pause(20);
    }
    // Past the deadline the process is killed and then reaped with a blocking wait; -1 is stored,
    // so later calls report the same.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    exited = true;
    exitStatus = -1;
    return -1;
}

std::string GameProcess::output() const { return readWhole(outPath); }
std::string GameProcess::errors() const { return readWhole(errPath); }

void GameProcess::sync() {
    // XSync returns once the server has handled the requests sent so far; False keeps the events
    // in this connection's queue.
    XSync(display, False);
    // Give the game a moment to take the events out of its queue and draw.
    pause(60);
}

// Values below 1 become 1, so the block size used for input and screenshots is never zero or
// negative.
void GameProcess::setPictureScale(int scale) { pictureScale = scale < 1 ? 1 : scale; }

int GameProcess::windowWidth() { return windowAttributes().width; }

int GameProcess::windowHeight() { return windowAttributes().height; }

std::string GameProcess::windowTitle() {
    char* name = nullptr;
    if (!display || !topWindow || !XFetchName(display, topWindow, &name) || !name) return "";
    const std::string title = name;
    XFree(name);
    return title;
}

// The attributes of the game's window, looked up again each time: in full screen SDL maps its
// window over the first one a moment later, and sdl12-compat may replace its window.
XWindowAttributes GameProcess::windowAttributes() {
    XWindowAttributes attributes{};
    XSync(display, False);
    // When no window qualifies at this moment, the last known one is kept and tried below.
    if (Window top = findGameWindow(640, 480)) topWindow = top;
    // On failure the attributes are all zero, so windowWidth and windowHeight return 0.
    if (!topWindow || !XGetWindowAttributes(display, topWindow, &attributes))
        attributes = XWindowAttributes{};
    return attributes;
}

// In full screen the picture sits centred in a larger window; a plain window is the picture.
void GameProcess::pictureOrigin(int& left, int& top) {
    // For a 1920 x 1080 window at scale 2, left is (1920 - 1280) / 2 = 320 and top is (1080 - 960)
    // / 2 = 60.
    left = (windowWidth() - 640 * pictureScale) / 2;
    top = (windowHeight() - 480 * pictureScale) / 2;
}

void GameProcess::toRoot(int x, int y, int& rootX, int& rootY) {
    int left = 0, top = 0;
    // This call is needed at scale 1 too, where its offsets are dropped: it looks the window up
    // again and so refreshes topWindow for the translation below.
    pictureOrigin(left, top);
    if (pictureScale == 1) left = top = 0;
    Window child;
    // Half a block is added to aim at the middle. At scale 2 with left 320, game column 10 becomes
    // 320 + 20 + 1 = 341 in the window, before the server turns it into a screen position.
    XTranslateCoordinates(display, topWindow, DefaultRootWindow(display),
                          left + x * pictureScale + pictureScale / 2,
                          top + y * pictureScale + pictureScale / 2, &rootX, &rootY, &child);
}

void GameProcess::moveTo(int x, int y) {
    waitForScreenSet(screenSetWaitMs);
    int rootX = 0, rootY = 0;
    toRoot(x, y, rootX, rootY);
    XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
    sync();
}

// The pointer is moved and given time to arrive first, because a button event carries no position
// of its own.
void GameProcess::pressButton(int x, int y) {
    moveTo(x, y);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    sync();
}

void GameProcess::releaseButton() {
    waitForScreenSet(screenSetWaitMs);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    sync();
}

void GameProcess::quickClick(int x, int y, int holdMs) {
    moveTo(x, y);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    pause(holdMs);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

void GameProcess::click(int x, int y) {
    pressButton(x, y);
    releaseButton();
}

// The server's keyboard has no key for most accented letters; such a key sym is put on a
// punctuation key no test types, as a keyboard layout of that language would (a German one has
// its u with diaeresis where a US one has the left bracket). A key code the keyboard does not use
// would not do: SDL 2 (under sdl12-compat) knows no scancode for it and drops what it types.
KeyCode GameProcess::keyCodeOf(const char* keysymName) {
    const KeySym sym = XStringToKeysym(keysymName);
    KeyCode code = XKeysymToKeycode(display, sym);
    if (code != 0 || sym == NoSymbol) return code;
    // A key already given another sym no longer has its own, so the next one is taken.
    for (const char* spare : {"bracketleft", "bracketright", "semicolon", "apostrophe"}) {
        code = XKeysymToKeycode(display, XStringToKeysym(spare));
        if (code != 0) break;
    }
    if (code == 0) return 0;
    KeySym both[2] = {sym, sym};
    XChangeKeyboardMapping(display, code, 2, both, 1);
    XSync(display, False);
    // Clients learn of the new mapping from the event it sends; give them time to read it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return code;
}

void GameProcess::keyDown(const char* keysymName) {
    waitForScreenSet(screenSetWaitMs);
    XTestFakeKeyEvent(display, keyCodeOf(keysymName), True, CurrentTime);
    sync();
}

void GameProcess::keyUp(const char* keysymName) {
    waitForScreenSet(screenSetWaitMs);
    XTestFakeKeyEvent(display, keyCodeOf(keysymName), False, CurrentTime);
    sync();
}

void GameProcess::pressKey(const char* keysymName) {
    keyDown(keysymName);
    keyUp(keysymName);
}

// Suits letters and digits, whose keysym name is the character itself; a space, for one, is named
// "space" and needs pressKey. "A" is sent as Shift_L down, a down, a up, Shift_L up.
void GameProcess::typeText(const std::string& text) {
    for (char c : text) {
        char name[2] = {c, 0};
        bool upper = c >= 'A' && c <= 'Z';
        if (upper) keyDown("Shift_L");
        pressKey(upper ? std::string(1, static_cast<char>(c - 'A' + 'a')).c_str() : name);
        if (upper) keyUp("Shift_L");
    }
}

// exitStatus keeps its initial -1, so a waitForExit afterwards returns -1 at once.
void GameProcess::killNow() {
    if (pid <= 0 || exited) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    exited = true;
}

void sendWindowClose(Display* display, Window window) {
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 makes Xlib read the data as longs; the first names the protocol and the second is
    // the time stamp.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(display, window, False, NoEventMask, &event);
}

void GameProcess::closeWindow() {
    waitForScreenSet(screenSetWaitMs);
    // SDL's first toplevel window is the one that speaks the window-manager protocols; the
    // full-screen window above it does not.
    for (Window w : topLevelWindows(false)) {
        sendWindowClose(display, w);
        break;
    }
    XFlush(display);
}

// Reads the scaled picture and keeps one pixel a block: at scale 2, game pixel (3, 5) comes from
// image pixel (6, 10). The lookup in pictureOrigin must come before the capture, as it refreshes
// topWindow.
Screenshot GameProcess::screenshot() {
    Screenshot shot;
    XSync(display, False);
    int left = 0, top = 0;
    pictureOrigin(left, top);
    const int k = pictureScale;
    XImage* image = XGetImage(display, topWindow, left, top, 640 * k, 480 * k, AllPlanes, ZPixmap);
    // A failed capture returns a picture of width 0 without pixels; check width before calling
    // at().
    if (!image) return shot;
    shot.width = 640;
    shot.height = 480;
    shot.pixels.resize(640 * 480);
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            unsigned long p = XGetPixel(image, x * k, y * k);
            bool even = true;
            // Both loops stop at the first pixel that differs, so a block counts once however many
            // of its pixels are off.
            for (int dy = 0; dy < k && even; dy++)
                for (int dx = 0; dx < k && even; dx++)
                    even = XGetPixel(image, x * k + dx, y * k + dy) == p;
            shot.unevenBlocks += !even;
            shot.pixels[y * 640 + x] = Rgb{channel(p, image->red_mask),
                                           channel(p, image->green_mask),
                                           channel(p, image->blue_mask)};
        }
    XDestroyImage(image);
    return shot;
}

// Uses the window found last without looking it up again, unlike screenshot.
Rgb GameProcess::windowPixel(int x, int y) { return pixelOf(topWindow, x, y); }

Rgb GameProcess::screenPixel(int x, int y) { return pixelOf(DefaultRootWindow(display), x, y); }

bool GameProcess::waitForScreenPixel(int x, int y, Rgb colour, int tolerance, int timeoutMs) {
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // The colour is tested before the clock, so even a timeout of 0 gets one look.
    do {
        Rgb c = screenPixel(x, y);
        if (std::abs(c.r - colour.r) <= tolerance && std::abs(c.g - colour.g) <= tolerance &&
            std::abs(c.b - colour.b) <= tolerance)
            return true;
        pause(30);
    } while (Clock::now() < end);
    return false;
}

Rgb GameProcess::pixelOf(Window window, int x, int y) {
    XSync(display, False);
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    // No real channel is negative, so -1 marks a pixel that could not be read.
    if (!image) return Rgb{-1, -1, -1};
    unsigned long p = XGetPixel(image, 0, 0);
    Rgb colour{channel(p, image->red_mask), channel(p, image->green_mask),
               channel(p, image->blue_mask)};
    XDestroyImage(image);
    return colour;
}

bool GameProcess::waitForPixel(int x, int y, Rgb colour, int tolerance, int timeoutMs) {
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        Screenshot shot = screenshot();
        // An empty capture has no pixels to index; it counts as no match and is tried again.
        if (shot.width) {
            Rgb c = shot.at(x, y);
            if (std::abs(c.r - colour.r) <= tolerance && std::abs(c.g - colour.g) <= tolerance &&
                std::abs(c.b - colour.b) <= tolerance)
                return true;
        }
        pause(30);
    } while (Clock::now() < end);
    // Keep what the window showed, so a failure can be looked at.
    static int failures = 0;
    // The process number and the counter keep pictures from several failures or parallel test
    // programs apart.
    screenshot().savePng("e2e-failure-" + std::to_string(getpid()) + "-" +
                         std::to_string(failures++) + ".png");
    return false;
}

GameDirectory::GameDirectory(const std::vector<std::string>& names, bool withData) {
    char pattern[] = "/tmp/tavrin-e2e-XXXXXX";
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array. On failure dir
    // stays empty, and nothing is copied or later removed.
    dir = mkdtemp(pattern) ? pattern : "";
    if (!withData || dir.empty()) return;
    fs::path data(TAVRIN_DATA_DIR);
    std::error_code error;
    // Only regular files directly in the data directory are taken, not subdirectories. The error
    // code keeps a failed copy from throwing.
    if (names.empty()) {
        for (const auto& entry : fs::directory_iterator(data, error))
            if (entry.is_regular_file())
                fs::copy_file(entry.path(), fs::path(dir) / entry.path().filename(), error);
    } else {
        for (const std::string& name : names) fs::copy_file(data / name, fs::path(dir) / name, error);
    }
}

GameDirectory::~GameDirectory() {
    std::error_code error;
    // Setting TAVRIN_KEEP_E2E to any value keeps the directory, with its logs, for inspection.
    if (!dir.empty() && !std::getenv("TAVRIN_KEEP_E2E")) fs::remove_all(dir, error);
}

// A missing file gives an empty vector, just as an empty one does; exists tells them apart.
std::vector<unsigned char> GameDirectory::read(const std::string& name) const {
    std::string bytes = readWhole(file(name));
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

bool GameDirectory::exists(const std::string& name) const { return fs::exists(file(name)); }
