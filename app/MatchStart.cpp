// MatchStart: a match built from the game-setup screen, played, and taken down again.
#include "app/MatchStart.h"

#include <cstdio>
#include <ctime>

#include "app/AppGlobals.h"
#include "app/MatchReplays.h"
#include "app/NoticeBox.h"
#include "app/OnlinePlay.h"
#include "app/ScreenStateMachine.h"
#include "app/Settings.h"
#include "app/SetupChoices.h"
#include "app/SetupScreen.h"
#include "game/LevelMap.h"
#include "game/LiveTickInput.h"
#include "game/MatchLoop.h"
#include "game/MatchState.h"
#include "gfx/DisplayPresenter.h"
#include "gfx/EventWait.h"
#include "gfx/List.h"
#include "gfx/StringTable.h"
#include "gfx/Vrek_Sprite.h"
#include "replay/ReplayWriter.h"
#include "sound/sound.h"
#include "ui/CUICheckBox.h"
#include "ui/CUIImageCycler.h"
#include "ui/CUISkinSpinner.h"
#include "ui/CUITextEntry.h"
#include "ui/UiStyle.h"

namespace {


int tickedSlotCount() {
    int count = 0;
    for (int i = 0; i < setupSlotCount; ++i)
        if (slotCheckBox(i)->ticked) ++count;
    return count;
}

// The same test the editor makes of a theme: the arena must show its floor and its walls.
bool themeIsUsable(const char* name) {
    if (!name) return false;
    Vrek_Sprite theme;
    theme.load(name, screen->format);
    const bool usable = isUsableTheme(theme);
    theme.release();
    return usable;
}


void fillPlayer(MatchState& state, int j, int slot) {
    PlayerState& player = state.players[j];
    player.slot = slot;
    player.isComputer = slotDevice(slot)->index == deviceComputer;
    // Past the end of the list gives its last bank.
    player.snake.bank = static_cast<Vrek_Sprite*>(snakeBanks->at(slotSnake(slot)->value));
    CUITextEntry* name = slotName(slot);
    name->buffer[name->length] = '\0';
    player.name = name->buffer;
    player.snake.placeSpawnMarker(screen, 0);
}

}  // namespace

void copyOptions(MatchState& state, const GameOptions& options) {
    state.defaultSnakeLength = options.defaultSnakeLength;
    state.snakeLengthIncrease = options.snakeLengthIncrease;
    state.mealCount = options.mealCount;
    state.mealChangeTime = options.mealChangeTime;
    state.bonusCount = options.bonusCount;
    state.bonusChangeTime = options.bonusChangeTime;
    state.pointsToWin = options.pointsToWin;
    state.pointsPerMeal = options.pointsPerMeal;
    state.pointsPerShotHit = options.pointsPerShotHit;
    state.pointsPerBodyHit = options.pointsPerBodyHit;
    state.crashPenalty = options.crashPenalty;
    state.hitPenalty = options.hitPenalty;
}

const char* matchRefusal() {
    if (!themeIsUsable(currentThemeName())) return "[NOTHEME]";
    if (tickedSlotCount() > 0 && (!snakeBanks || snakeBanks->count == 0)) return "[NOSNAKE]";
    return nullptr;
}

void fillMatchContext(MatchContext& context) {
    context.screen = screen;
    context.style = uiStyle;
    context.bigFont = bigFont;
    context.mediumFont = mediumFont;
    context.strings = &strings;
    context.gameSpeed = &gameOptions.gameSpeed;
    for (int set = 0; set < 2; ++set)
        for (int c = 0; c < matchKeyCommands; ++c)
            context.keys[set][c] = controlField(keySets[set], c);
    for (int i = 0; i < setupSlotCount; ++i) {
        context.slotSteering[i] = slotSteering(i)->index;
        context.slotDevice[i] = slotDevice(i)->index;
    }
}

MatchState* createMatchFromSetup() {
    MatchState* state = new MatchState();
    copyOptions(*state, gameOptions);
    state->themeFile = currentThemeName();
    state->levelFile = currentLevelName();
    state->seed = static_cast<int>(std::time(nullptr));
    state->computerSkill = setupChoices.skill;
    state->maxAmmo = matchMaxAmmo;
    state->sounds = soundEffects;
    state->setupMatch(tickedSlotCount(), screen);
    int j = 0;
    for (int slot = 0; slot < setupSlotCount; ++slot)
        if (slotCheckBox(slot)->ticked) fillPlayer(*state, j++, slot);
    state->panelFont = smallFont;
    return state;
}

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
        match->teardownMatch();
        delete match;
        match = nullptr;
        // The key that ended the winner screen may still be down on the game-setup screen.
        heldKeys.armFromKeyboard();
        setupKeysFrom = SDL_GetTicks() + setupDeafAfterMatchMs;
        if (failed) showSaveFailure(failed, saveError);
    }
    screenDrawn = false;
    drawCurrentScreen();
    presentRect(screen, 0, 0, 0, 0);
}
