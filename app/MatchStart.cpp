// MatchStart: the setup screen's [PLAY]: a local match played and taken down, or the hosted one.
#include "app/MatchStart.h"

#include "app/AppGlobals.h"
#include "app/MatchSession.h"
#include "app/NoticeBox.h"
#include "app/OnlinePlay.h"
#include "app/ScreenStateMachine.h"
#include "app/Settings.h"
#include "app/SetupChoices.h"
#include "app/SetupScreen.h"
#include "game/LiveTickInput.h"
#include "game/MatchLoop.h"
#include "game/MatchState.h"
#include "gfx/DisplayPresenter.h"
#include "gfx/EventWait.h"
#include "gfx/StringTable.h"
#include "replay/ReplayWriter.h"

void playMatchFromSetup() {
    // The rows are saved as the match starts, so a crash or a closed window keeps them.
    int saveError = 0;
    if (const char* reason = matchRefusal()) {
        showNoticeBox(strings.getText(reason), nullptr);
    } else if (hostingOnline()) {
        const char* failed = saveSetupRows(&saveError);
        playHostedMatch();
        if (failed) showSaveFailure(failed, saveError);
        setupKeysFrom = SDL_GetTicks() + setupDeafAfterMatchMs;
    } else {
        const char* failed = saveSetupRows(&saveError);
        match = createMatchFromSetup();
        ReplayWriter replay;
        const bool recorded = startMatchReplay(*match, &replay);
        LiveTickInput live(&replay);
        MatchContext context;
        fillMatchContext(context);
        runMatch(*match, context, live);
        if (recorded) logMatchReplay(replay, *match);
        takeDownMatch(match);
        // The key that ended the winner screen may still be down on the game-setup screen.
        heldKeys.armFromKeyboard();
        setupKeysFrom = SDL_GetTicks() + setupDeafAfterMatchMs;
        if (failed) showSaveFailure(failed, saveError);
    }
    screenDrawn = false;
    drawCurrentScreen();
    presentRect(screen, 0, 0, 0, 0);
}
