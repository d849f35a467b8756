// The program's entry point: start-up, the main event loop and shutdown.
#include <cstdio>

#include "app/CommandLine.h"
#include "app/LoadingScreen.h"
#include "app/MatchReplays.h"
#include "app/OnlinePlay.h"
#include "app/SetupChoices.h"
#include "app/StartUp.h"
#include "app/AppGlobals.h"
#include "replay/ReplayReader.h"

int main(int argc, char** argv) {
    // Unbuffered, so every log line is out at once, even when the process is killed.
    std::setbuf(stdout, nullptr);
    std::setbuf(stderr, nullptr);
    parseCommandLine(argc, argv);
    // A replay that cannot be read is refused before any window opens.
    ReplayReader replay;
    if (replayToWatch && !replay.open(replayToWatch)) {
        std::fprintf(stderr, "RPL : %s\n", replay.error().c_str());
        return 1;
    }
    startSdl();
    // Before the screens are built: a hosting game offers one more device choice.
    const bool hostingRefused = !replayToWatch && !startHosting();
    setVideoMode();
    loadMenuBanks();
    buildUiStyle();
    beginLoadingScreen(screen);
    runLoadingSteps();
    if (replayToWatch) {
        const int status = watchReplay(replay);
        shutDown();
        return status;
    }
    startHostService();
    showMainMenu();
    if (hostingRefused) {
        showHostingRefused();
        showMainMenu();
    }
    if (netJoinTarget) {
        runJoiner(netJoinTarget);
        showMainMenu();
    }
    runMainLoop();
    // The rows as the player left them, whichever way the game ends.
    int error = 0;
    saveSetupRows(&error);
    stopOnlinePlay();
    shutDown();
    return 0;
}
