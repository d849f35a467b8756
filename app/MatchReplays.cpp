// MatchReplays: the replay viewer, and the theme and snake banks a replay is shown with.
#include "app/MatchReplays.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/MatchSession.h"
#include "app/NoticeBox.h"
#include "game/MatchLoop.h"
#include "game/MatchState.h"
#include "gfx/DisplayPresenter.h"
#include "gfx/FileSearch.h"
#include "gfx/List.h"
#include "gfx/StringTable.h"
#include "gfx/Vrek_RegionSaver.h"
#include "gfx/Vrek_Sprite.h"
#include "gfx/draw.h"
#include "gfx/text.h"
#include "replay/ContentHash.h"
#include "replay/ReplayHeader.h"
#include "replay/ReplayMatch.h"
#include "replay/ReplayPlayback.h"
#include "replay/ReplayReader.h"
#include "sound/sound.h"
#include "ui/UiStyle.h"

namespace {

// A replay names its banks; only a bare file name of the working directory is looked up, so a
// file from elsewhere never makes the game open another path.
bool isBareFileName(const std::string& name) {
    return !name.empty() && name[0] != '.' && name.find('/') == std::string::npos;
}

bool matchesFile(const std::string& name, uint64_t hash) {
    uint64_t found = 0;
    // The order matters: the name is checked before any file is opened, and the hashes are
    // compared only after the file was read successfully. An empty name fails at the first test.
    return isBareFileName(name) && fileContentHash(name.c_str(), &found) && found == hash;
}

}  // namespace

std::string replayTheme(const ReplayHeader& header) {
    if (matchesFile(header.themeName, header.themeHash)) return header.themeName;
    FileSearchRecord record;
    const FileSearchHandle search = findFirstFile("*.thm", &record);
    // The record holds a name only when the search found something. Without any theme the result
    // is empty, which watchReplay turns into a null theme.
    std::string first = search == -1 ? "" : record.name;
    closeFileSearch(search);
    std::fprintf(stderr, "RPL : theme %s is missing or differs; the replay shows %s\n",
                 header.themeName.c_str(), first.empty() ? "no theme" : first.c_str());
    return first;
}

std::vector<Vrek_Sprite*> replaySnakeBanks(const ReplayHeader& header) {
    std::vector<Vrek_Sprite*> banks;
    for (const ReplayPlayer& p : header.players) {
        // The fallback for this player, null when there is no bank list. The result has one entry
        // for each player in header order, and the sprites in it still belong to snakeBanks.
        Vrek_Sprite* chosen = snakeBanks ? static_cast<Vrek_Sprite*>(snakeBanks->at(0)) : nullptr;
        size_t k = 0;
        while (k < snakeBankFiles.size() && snakeBankFiles[k] != p.snakeBank) ++k;
        // Both conditions are needed: the bank must be among those loaded, and its file must have
        // the recorded content. The index found in snakeBankFiles is used on snakeBanks, so the
        // two lists must keep the same order.
        if (k < snakeBankFiles.size() && matchesFile(p.snakeBank, p.snakeHash))
            chosen = static_cast<Vrek_Sprite*>(snakeBanks->at(static_cast<int>(k)));
        else
            std::fprintf(stderr,
                         "RPL : snake %s of %s is missing or differs; the replay shows %s\n",
                         p.snakeBank.c_str(), p.name.c_str(),
                         snakeBankFiles.empty() ? "none" : snakeBankFiles[0].c_str());
        banks.push_back(chosen);
    }
    return banks;
}

namespace {

constexpr int noticeX = 20;
constexpr int noticeY = 220;
constexpr int noticeW = 600;
constexpr int noticeH = 40;
constexpr int viewerLabelY = 468;  // the small font's 11 rows and one of air end at the bottom

// A framed line of text across the middle of the arena.
void drawNotice(const char* text) {
    SDL_Rect box = {noticeX, noticeY, noticeW, noticeH};
    // Without a style the text is drawn straight over the arena, with no box behind it.
    if (uiStyle) {
        uiStyle->tileRect(screen, box);
        drawGradientFrame(screen, noticeX, noticeY, noticeW, noticeH, uiStyle->colour1,
                          uiStyle->colour2, uiStyle->colour3);
    }
    drawTextCentred(screen, mediumFont, noticeX, noticeY + 12, noticeW, text);
    presentRect(screen, noticeX, noticeY, noticeW, noticeH);
}

// The "Replay" label and the viewer's keys, in a strip over the middle of the arena's bottom
// border (the bottom wall row and the lower few pixels of the row above it).
void drawViewerLabel() {
    const std::string line =
        std::string(strings.getText("[RPLLABEL]")) + "   " + strings.getText("[RPLHINTS]");
    const int w = textWidth(smallFont, line.c_str()) + 8;
    const int x = (640 - w) / 2;
    fillRect(screen, x, viewerLabelY, w, 480 - viewerLabelY, SDL_Color{0, 0, 0, 0});
    drawText(screen, smallFont, x + 4, viewerLabelY, line.c_str());
}

// The playback with its pause notice, which keeps the arena beneath it to put it back, and with
// the label when it is watched from the Replays screen.
class ReplayViewer : public ReplayPlayback {
public:
    ReplayViewer(ReplayReader& reader, MatchState& match, bool labelled)
        : ReplayPlayback(reader, match), labelled_(labelled) {}

    TickInputResult commandsForTick(int tick, const TickCommands& local,
                                    TickCommands* out) override {
        // The match has just drawn its arena in full before the first tick.
        if (tick == 0 && labelled_) drawViewerLabel();
        return ReplayPlayback::commandsForTick(tick, local, out);
    }
    // A tick may draw its cells and panel over the label: it goes back on top.
    void tickStepped(int tick, const MatchState& match, int winner) override {
        ReplayPlayback::tickStepped(tick, match, winner);
        if (labelled_) drawViewerLabel();
    }

    // A replay that turns out damaged (or ends unlike the match it played) says so in the window
    // at once, before any winner screen.
    void matchEnded(int ticks, int winner) override {
        ReplayPlayback::matchEnded(ticks, winner);
        if (problem().empty()) return;
        std::fprintf(stderr, "RPL : %s\n", problem().c_str());
        SDL_ShowCursor(1);
        showNoticeBox(strings.getText("[RPLDAMAGED]"), nullptr);
    }

protected:
    void pauseChanged() override {
        if (paused()) {
            // The arena has to be saved before the notice is drawn, or resuming would put the
            // notice itself back. Resuming then updates this rectangle alone.
            saver_.save(screen, noticeX, noticeY, noticeW, noticeH);
            drawNotice(strings.getText("[RPLPAUSED]"));
        } else {
            saver_.restore(screen);
            presentRect(screen, noticeX, noticeY, noticeW, noticeH);
        }
    }

private:
    Vrek_RegionSaver saver_;
    bool labelled_;
};

int reportOutcome(const ReplayReader& reader, const ReplayViewer& viewer) {
    if (!viewer.problem().empty()) return 1;  // said when it turned out
    if (viewer.outcome() == replayCut) {
        std::fprintf(stderr,
                     "RPL : %s: the replay is cut off; played to its last complete tick, %d\n",
                     reader.fileName().c_str(), reader.ticksRead());
        SDL_ShowCursor(1);
        // The shared notice waits for a fresh press: Right held for fast-forward does not end it.
        showNoticeBox(strings.getText("[RPLCUT]"), nullptr);
    }
    return 0;
}

}  // namespace

int watchReplay(ReplayReader& reader, bool labelled) {
    const ReplayHeader& header = reader.header();
    const std::string theme = replayTheme(header);
    std::vector<Vrek_Sprite*> banks = replaySnakeBanks(header);
    MatchState replayed;
    replayed.sounds = soundEffects;
    setUpReplayMatch(header, replayed, screen, theme.empty() ? nullptr : theme.c_str(),
                     banks.data());
    replayed.panelFont = smallFont;
    MatchContext context;
    fillMatchContext(context);
    context.gameSpeed = &header.options[0];
    // Watching is no match to lose: closing the window ends the winner screen too.
    context.closeEndsWinnerScreen = true;
    ReplayViewer viewer(reader, replayed, labelled);
    runMatch(replayed, context, viewer);
    std::printf("RPL : watched %s: %s\n", reader.fileName().c_str(),
                matchEndSummary(replayed, reader.ticksRead()).c_str());
    const int status = reportOutcome(reader, viewer);
    replayed.teardownMatch();
    return status;
}
