// NetTickInput: lockstep ticks from the network, the shared pause and the end from elsewhere.
#include "net/NetTickInput.h"

#include <cstdio>

#include "game/MatchLoop.h"
#include "game/MatchState.h"
#include "game/TickRecorder.h"
#include "gfx/DisplayPresenter.h"
#include "gfx/StringTable.h"
#include "gfx/draw.h"
#include "gfx/text.h"
#include "net/HashLedger.h"
#include "net/transport.h"
#include "replay/ReplayMatch.h"
#include "ui/UiStyle.h"

namespace {

// The pause box, where the single-screen pause menu sits.
constexpr int boxX = 160;
constexpr int boxY = 160;
constexpr int boxW = 320;
constexpr int boxH = 160;
// The late notice, at the arena's foot.
constexpr int lateX = 100;
constexpr int lateY = 420;
constexpr int lateW = 440;
constexpr int lateH = 40;
constexpr uint32_t lateShownMs = 4000;

const char* textOf(const MatchContext& context, const char* key) {
    return context.strings ? context.strings->getText(key) : "";
}

}  // namespace

NetTickInput::NetTickInput(NetMatchLink& link, MatchState& match, const MatchContext& context,
                           MatchStateHasher hasher, TickRecorder* recorder,
                           const std::string& localName)
    : link_(link), match_(match), context_(context), hasher_(hasher), recorder_(recorder),
      localName_(localName), outcome_(NetMatchOutcome::none), pauseShown_(false),
      pauseShownSeconds_(0), lateNoticesSeen_(link.lateNotices()),
      noPauseNoticesSeen_(link.noPauseNotices()), noticeKey_("[NETLATE]"), lateShownUntilMs_(0),
      rollback_(link.rollbackWindow() > 0
                    ? new RollbackPlay(link, match, context.screen, hasher, recorder)
                    : nullptr),
      stalls_(0), localPlayers_(0), feltTicks_(0), feltKeys_(0) {}

NetTickInput::~NetTickInput() = default;

// Keeps the first outcome the link reports; later calls no longer ask, so the reason cannot change
// once the match has ended.
bool NetTickInput::checkOutcome() {
    if (outcome_ == NetMatchOutcome::none) outcome_ = link_.outcome();
    return outcome_ != NetMatchOutcome::none;
}

TickInputResult NetTickInput::commandsForTick(int tick, const TickCommands& local,
                                              TickCommands* out) {
    for (const TickCommand& c : local) link_.queueLocal(c.player, c.command);
    notePresses(rollback_ ? rollback_->currentTick() : tick, local);
    // Wait for the tick a little, so that a bundle arriving just after the frame began is not
    // a whole frame late; the frame's own delay has passed already.
    const uint32_t start = netNowMs();
    const uint32_t patience = static_cast<uint32_t>(tickDelay(*context_.gameSpeed)) / 2;
    if (rollback_) {
        if (checkOutcome()) return tickOver;
        const RollbackPlay::Step step = rollback_->prepare(patience);
        showCorrection();
        if (checkOutcome()) return tickOver;
        if (step == RollbackPlay::Step::won) return tickWon;
        if (step == RollbackPlay::Step::notReady) {
            ++stalls_;
            return tickNotReady;
        }
        rollback_->localCommands(out);
        return tickReady;
    }
    NetMessage::TickBundle bundle;
    for (;;) {
        if (checkOutcome()) return tickOver;
        if (link_.nextTick(static_cast<uint32_t>(tick), bundle)) break;
        const uint32_t waited = netNowMs() - start;
        if (waited >= patience) {
            ++stalls_;
            return tickNotReady;
        }
        link_.service(static_cast<int>(patience - waited));
    }
    handPlayersToComputer(match_, bundle.computerMask);
    bundleCommands(bundle, match_.playerCount, out);
    noteOwnCommandsPlayed(tick, *out);
    if (recorder_) recorder_->recordTick(tick, *out);
    return tickReady;
}

int NetTickInput::stepTick(MatchState& match, const TickCommands& commands, SDL_Surface* screen) {
    if (!rollback_) return TickInput::stepTick(match, commands, screen);
    // Its own players' commands are played in the tick they were sent for, at once.
    noteOwnCommandsPlayed(rollback_->currentTick(), commands);
    rollback_->stepPrepared();
    showCorrection();
    return -1;  // a winner counts once its tick is confirmed
}

void NetTickInput::notePresses(int tick, const TickCommands& local) {
    for (const TickCommand& c : local) {
        // More than the match's queue holds would never be played: they are not waited for.
        if (pressTicks_.size() >= maxPlayers * maxQueuedCommands) break;
        pressTicks_.push_back(tick);
        localPlayers_ |= static_cast<uint8_t>(1u << c.player);
    }
}

void NetTickInput::noteOwnCommandsPlayed(int tick, const TickCommands& commands) {
    for (const TickCommand& c : commands) {
        if (pressTicks_.empty()) return;
        if (!(localPlayers_ & 1u << c.player)) continue;
        feltTicks_ += tick - pressTicks_.front();
        ++feltKeys_;
        pressTicks_.pop_front();
    }
}

// One line at the match's end: how soon this machine's keys reached its snakes, how often the
// match waited, and what playing ahead corrected.
void NetTickInput::reportPlay() const {
    const double felt = feltKeys_ > 0 ? static_cast<double>(feltTicks_) / feltKeys_ : 0.0;
    const RollbackMatch* engine = rollback_ ? rollback_->engine() : nullptr;
    std::fprintf(stderr,
                 "NET : own keys played %.2f ticks after their tick (%d keys), %d stalls, "
                 "%d corrections (largest %d cells)\n",
                 felt, feltKeys_, stalls_, engine ? engine->corrections() : 0,
                 engine ? engine->largestCorrectionCells() : 0);
}

int NetTickInput::winner() const { return rollback_ ? rollback_->confirmedWinner() : -1; }

// A correction drew the whole arena again: it is shown whole, with the pause box over it.
void NetTickInput::showCorrection() {
    if (!rollback_->takeRedrawn() || !context_.screen) return;
    if (pauseShown_) {
        pauseShown_ = false;
        showPause();
    }
    presentRect(context_.screen, 0, 0, 0, 0);
}

void NetTickInput::tickStepped(int tick, const MatchState& match, int winner) {
    (void)winner;
    if (rollback_) return;  // confirmed ticks report their hashes as they are confirmed
    const uint32_t played = static_cast<uint32_t>(tick);
    const bool check = HashLedger::isCheckTick(played) && hasher_;
    link_.tickPlayed(played, check ? hasher_(match) : 0);
}

void NetTickInput::matchEnded(int ticks, int winner) {
    hidePause();
    hideNotice();
    // Played ahead, the replay holds the confirmed ticks only.
    if (rollback_) ticks = rollback_->confirmedTick();
    if (recorder_) recorder_->recordEnd(ticks, winner);
    reportPlay();
    if (winner >= 0) {
        link_.matchWon();
    } else if (outcome_ == NetMatchOutcome::none) {
        link_.quitMatch();
    }
}

TickEventResult NetTickInput::handleEvent(const SDL_Event& event) {
    // The gate sees every key event, so that it learns of Escape's release.
    const bool fresh = escapeGate_.passes(event);
    if (event.type != SDL_KEYDOWN) return tickEventNotMine;
    const SDLKey key = event.key.keysym.sym;
    if (key == SDLK_ESCAPE) {
        // A held Escape's repeat is swallowed rather than passed on to the players' controls.
        if (!fresh) return tickEventTaken;
        link_.requestPause(!link_.paused(), localName_);
        // Arms the gate as if only Escape were down, so the next toggle needs a release first.
        Uint8 held[SDLK_LAST] = {};
        held[SDLK_ESCAPE] = 1;
        escapeGate_.arm(held, SDLK_LAST);
        return tickEventTaken;
    }
    if (!link_.paused()) return tickEventNotMine;
    return key == SDLK_q ? tickEventEndsMatch : tickEventTaken;
}

int NetTickInput::ticksThisFrame() {
    link_.service(0);
    if (checkOutcome()) return 1;  // the next tick's question ends the match
    if (rollback_) {
        // Bundles made before a pause still correct what was played ahead.
        rollback_->takeBundles();
        showCorrection();
    }
    if (link_.paused()) {
        showPause();
        return 0;
    }
    hidePause();
    showNotice();
    if (rollback_) return rollback_->ticksThisFrame();
    return link_.bundlesWaiting() >= 2 ? 2 : 1;
}

void NetTickInput::showNotice() {
    const uint32_t now = netNowMs();
    const uint32_t late = link_.lateNotices();
    const uint32_t noPause = link_.noPauseNotices();
    if (late != lateNoticesSeen_) {
        lateNoticesSeen_ = late;
        noticeKey_ = "[NETLATE]";
        lateShownUntilMs_ = now + lateShownMs;
    }
    if (noPause != noPauseNoticesSeen_) {
        noPauseNoticesSeen_ = noPause;
        noticeKey_ = "[NETNOPAUSE]";
        lateShownUntilMs_ = now + lateShownMs;
    }
    SDL_Surface* screen = context_.screen;
    if (lateShownUntilMs_ == 0 || !screen) return;
    if (static_cast<int32_t>(now - lateShownUntilMs_) >= 0) {
        hideNotice();
        return;
    }
    if (context_.style) {
        SDL_Rect box = {lateX, lateY, lateW, lateH};
        context_.style->tileRect(screen, box);
        drawGradientFrame(screen, lateX, lateY, lateW, lateH, context_.style->colour4,
                          context_.style->colour5, context_.style->colour6);
    }
    drawTextCentred(screen, context_.mediumFont, lateX, lateY + 10, lateW, textOf(context_, noticeKey_));
    presentRect(screen, lateX, lateY, lateW, lateH);
}

// The arena as the match left it, without the notice: when its time is up, and at the match's
// end, so that the last picture of the arena, the one the results follow, is the match's own.
void NetTickInput::hideNotice() {
    SDL_Surface* screen = context_.screen;
    if (lateShownUntilMs_ == 0 || !screen) return;
    lateShownUntilMs_ = 0;
    match_.drawMatch(screen);
    presentRect(screen, 0, 0, 0, 0);
}

void NetTickInput::showPause() {
    if (pauseShown_ && pauseShownFor_ == link_.pauserName() && pauseShownSeconds_ == link_.pauseSeconds())
        return;
    SDL_Surface* screen = context_.screen;
    if (!screen) return;
    if (!pauseShown_) pauseSaver_.save(screen, boxX, boxY, boxW, boxH);
    pauseShown_ = true;
    pauseShownFor_ = link_.pauserName();
    pauseShownSeconds_ = link_.pauseSeconds();
    if (context_.style) {
        SDL_Rect box = {boxX, boxY, boxW, boxH};
        context_.style->tileRect(screen, box);
        drawGradientFrame(screen, boxX, boxY, boxW, boxH, context_.style->colour4,
                          context_.style->colour5, context_.style->colour6);
    }
    drawTextCentred(screen, context_.mediumFont, boxX, boxY + 25, boxW, textOf(context_, "[NETPAUSED]"));
    // A joiner's pause ends by itself: the box says when, under the pauser's name.
    const bool bounded = pauseShownSeconds_ > 0;
    drawTextCentred(screen, context_.mediumFont, boxX, boxY + (bounded ? 50 : 60), boxW,
                    pauseShownFor_.c_str());
    if (bounded) {
        const std::string ends = std::string(textOf(context_, "[NETPAUSEENDS]")) + " " +
                                 std::to_string(pauseShownSeconds_) + " s";
        drawTextCentred(screen, context_.mediumFont, boxX, boxY + 78, boxW, ends.c_str());
    }
    drawTextCentred(screen, context_.mediumFont, boxX, boxY + 105, boxW,
                    textOf(context_, "[NETPAUSEKEYS]"));
    presentRect(screen, boxX, boxY, boxW, boxH);
}

void NetTickInput::hidePause() {
    // pauseShown_ is set only after a screen was found and its region saved, so the restore below
    // has both.
    if (!pauseShown_) return;
    pauseShown_ = false;
    pauseSaver_.restore(context_.screen);
    presentRect(context_.screen, boxX, boxY, boxW, boxH);
}
