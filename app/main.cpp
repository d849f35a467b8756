// The program's entry point: start-up, the main event loop and shutdown.
#include <cstdio>

#include "app/CommandLine.h"
#include "app/LoadingScreen.h"
#include "app/StartUp.h"
#include "app/AppGlobals.h"

int main(int argc, char** argv) {
    // Unbuffered, so every log line is out at once, even when the process is killed.
    std::setbuf(stdout, nullptr);
    std::setbuf(stderr, nullptr);
    parseCommandLine(argc, argv);
    startSdl();
    setVideoMode();
    loadMenuBanks();
    buildUiStyle();
    beginLoadingScreen(screen);
    runLoadingSteps();
    showMainMenu();
    runMainLoop();
    shutDown();
    return 0;
}
