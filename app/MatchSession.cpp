// MatchSession: a match and its context set up from the application's state, and its recording.
#include "app/MatchSession.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "app/SetupChoices.h"
#include "app/SetupScreen.h"
#include "game/LevelMap.h"
#include "game/MatchLoop.h"
#include "game/MatchState.h"
#include "gfx/FileSearch.h"
#include "gfx/List.h"
#include "gfx/Vrek_Sprite.h"
#include "replay/ContentHash.h"
#include "replay/ReplayCatalog.h"
#include "replay/ReplayHeader.h"
#include "replay/ReplayMatch.h"
#include "replay/ReplayWriter.h"
#include "sound/sound.h"
#include "ui/CUICheckBox.h"
#include "ui/CUIImageCycler.h"
#include "ui/CUISkinSpinner.h"
#include "ui/CUITextEntry.h"
#include "ui/UiStyle.h"

namespace {

// Gives the player count that sizes the match, so it must test the rows exactly as the filling
// loop in createMatchFromSetup does.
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
    // The answer is taken while the sprite is still loaded; release() comes after it on both
    // outcomes.
    const bool usable = isUsableTheme(theme);
    theme.release();
    return usable;
}

// Fills player j from setup row `slot`. There must be at least one snake bank, which matchRefusal
// checks beforehand whenever a row is ticked.
void fillPlayer(MatchState& state, int j, int slot) {
    PlayerState& player = state.players[j];
    player.slot = slot;
    player.isComputer = slotDevice(slot)->index == deviceComputer;
    // Past the end of the list gives its last bank.
    player.snake.bank = static_cast<Vrek_Sprite*>(snakeBanks->at(slotSnake(slot)->value));
    CUITextEntry* name = slotName(slot);
    // The entry keeps its text by length, while the player's name is read as a C string. The
    // player only points into this buffer, so the row's entry must outlive the match and its text
    // shows through.
    name->buffer[name->length] = '\0';
    player.name = name->buffer;
    player.snake.placeSpawnMarker(screen, 0);
}

}  // namespace

// Also used for a joiner's match, with the options the host sent. The speed stays out because the
// loop reads it through MatchContext::gameSpeed.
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
    // Banks matter only when a row is ticked: with no ticked row, an empty bank list is no reason
    // to refuse.
    if (tickedSlotCount() > 0 && (!snakeBanks || snakeBanks->count == 0)) return "[NOSNAKE]";
    return nullptr;
}

void fillMatchContext(MatchContext& context) {
    context.screen = screen;
    context.style = uiStyle;
    context.bigFont = bigFont;
    context.mediumFont = mediumFont;
    context.strings = &strings;
    // A pointer, not a copy: the loop sees the application's own speed. A joined match points it
    // at the host's speed instead.
    context.gameSpeed = &gameOptions.gameSpeed;
    for (int set = 0; set < 2; ++set)
        for (int c = 0; c < matchKeyCommands; ++c)
            context.keys[set][c] = controlField(keySets[set], c);
    // These are copies taken now. Online matches call this first and then overwrite the devices of
    // rows played elsewhere with -1.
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
    // The options, files, seed and sounds are set before this call, and the players are filled
    // after it, once the match knows their count.
    state->setupMatch(tickedSlotCount(), screen);
    int j = 0;
    // Players are numbered without gaps while keeping their row: with rows 0 and 2 ticked, player
    // 0 has slot 0 and player 1 has slot 2.
    for (int slot = 0; slot < setupSlotCount; ++slot)
        if (slotCheckBox(slot)->ticked) fillPlayer(*state, j++, slot);
    state->panelFont = smallFont;
    return state;
}

// Takes the pointer by reference so that the caller's own variable, such as the global `match`,
// does not dangle. Anything still reading the match, like logMatchReplay, must run before it.
void takeDownMatch(MatchState*& owned) {
    owned->teardownMatch();
    delete owned;
    owned = nullptr;
}

namespace {

bool fileExists(const std::string& name) {
    struct stat info;
    return stat(name.c_str(), &info) == 0;
}

// A null name gives 0, so a match without a theme still gets a defined hash.
uint64_t hashOf(const char* fileName) {
    uint64_t hash = 0;
    if (fileName) fileContentHash(fileName, &hash);
    return hash;
}

}  // namespace

void describeSetupMatch(const MatchState& match, ReplayHeader* header) {
    describeMatch(match, header);
    header->gameVersion = gameVersionText;
    // The match holds no speed from copyOptions, so the first option is filled in here, after
    // describeMatch.
    header->options[0] = gameOptions.gameSpeed;
    const char* level = currentLevelName();
    const char* theme = currentThemeName();
    header->levelName = level ? level : "";
    header->themeName = theme ? theme : "";
    header->themeHash = hashOf(theme);
    // Device, steering and bank are read from the setup rows again, through each player's slot, so
    // the rows must still be as they were when the match was created.
    for (ReplayPlayer& p : header->players) {
        p.device = slotDevice(p.slot)->index;
        p.steering = slotSteering(p.slot)->index == steeringRelative ? 1 : 0;
        p.snakeBank = snakeBankFileOf(p.slot);
        p.snakeHash = hashOf(p.snakeBank.c_str());
    }
}

// The pointer leads into snakeBankFiles and holds only as long as that list is unchanged.
const char* snakeBankFileOf(int slot) {
    if (snakeBankFiles.empty()) return "";
    // With three files, a value of 5 becomes index 2. A negative value would turn into a huge
    // size_t and also end at the last bank.
    size_t k = static_cast<size_t>(slotSnake(slot)->value);
    // Past the end gives the last bank, as in the match.
    if (k >= snakeBankFiles.size()) k = snakeBankFiles.size() - 1;
    return snakeBankFiles[k].c_str();
}

std::string newReplayFileName(std::time_t when) {
    std::tm local = {};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = std::string(replayFolder) + "/" + stamp;
    std::string name = base + ".rpl";
    // The stamp counts whole seconds, so a second replay started within the same second gets "-2",
    // and a third "-3".
    for (int n = 2; fileExists(name) && n < 1000; ++n)
        name = base + "-" + std::to_string(n) + ".rpl";
    return name;
}

bool startMatchReplay(const MatchState& match, ReplayWriter* writer) {
    ReplayHeader header;
    describeSetupMatch(match, &header);
    return startReplayFile(header, writer);
}

bool startReplayFile(const ReplayHeader& header, ReplayWriter* writer) {
    // An existing folder is the usual case after the first recorded match, so EEXIST counts as
    // success.
    if (mkdir(replayFolder, 0777) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "RPL : cannot create the folder %s (%s); the match goes unrecorded\n",
                     replayFolder, std::strerror(errno));
        return false;
    }
    const std::string name = newReplayFileName(std::time(nullptr));
    if (!writer->open(name.c_str(), header)) return false;
    // Pruning follows a successful open, so the new file counts among those kept: 100 old replays
    // plus this one make 101, and the oldest goes. When the open fails, nothing is removed.
    pruneReplays(replayFolder, keptReplayCount);
    return true;
}

// Reads the final scores and state from the match, so it belongs between runMatch and
// takeDownMatch.
void logMatchReplay(const ReplayWriter& writer, const MatchState& match) {
    std::printf("RPL : %s: %s\n", writer.fileName().c_str(),
                matchEndSummary(match, writer.ticksRecorded()).c_str());
}

void pruneReplays(const char* folder, int keep) {
    std::vector<std::string> names;
    FileSearchRecord record;
    const FileSearchHandle search = findFirstFileIn(folder, "*.rpl", &record);
    // The names are collected first and files removed only after the search is closed, so removals
    // cannot disturb the directory walk.
    if (search != -1) {
        do
            if (isOwnReplayName(record.name)) names.push_back(record.name);
        while (findNextFile(search, &record));
    }
    closeFileSearch(search);
    std::sort(names.begin(), names.end(), isOlderReplayName);
    // Adding `keep` to i avoids an unsigned subtraction that would wrap with few files: 3 names
    // and keep 100 remove nothing, while 103 names remove indexes 0 to 2, the oldest after the
    // sort.
    for (size_t i = 0; i + static_cast<size_t>(keep) < names.size(); ++i) {
        const std::string path = std::string(folder) + "/" + names[i];
        // A file that cannot be removed is reported and skipped; the remaining old ones are still
        // tried.
        if (std::remove(path.c_str()) != 0)
            std::fprintf(stderr, "RPL : cannot remove the old replay %s (%s)\n", path.c_str(),
                         std::strerror(errno));
    }
}
