// RollbackPlay: confirming bundles, playing ahead, keeping pace with the host.
#include "net/RollbackPlay.h"

#include <algorithm>

#include "game/MatchState.h"
#include "game/TickRecorder.h"
#include "net/HashLedger.h"
#include "net/transport.h"

namespace {

// How often a joiner looks at its lead and changes its pace by at most a tick: a change shows in
// the host's reports a round trip later.
constexpr uint32_t paceEveryMs = 500;
// After a change of pace the host's reports tell of the time before it for about a round trip:
// they are dropped for this long.
constexpr uint32_t paceSettleMs = 300;
// A joiner whose commands came at least this many ticks early is ahead of what it needs; it
// aims at one.
constexpr int leadAhead = 2;
// The most ticks one decision changes the pace by: a window's worth, so that a joiner whose start
// came late catches up within a second or two without overshooting on a stale report.
constexpr int paceStepMax = 8;

}  // namespace

void bundleCommands(const NetMessage::TickBundle& bundle, int playerCount, TickCommands* out) {
    for (int p = 0; p < bundle.playerCount && p < playerCount; ++p) {
        for (int c = 0; c < bundle.commands[p].count; ++c)
            out->push_back(TickCommand{p, bundle.commands[p].commands[c]});
    }
}

RollbackPlay::RollbackPlay(NetMatchLink& link, MatchState& match, SDL_Surface* screen,
                           MatchStateHasher hasher, TickRecorder* recorder)
    : link_(link), match_(match), screen_(screen), hasher_(hasher), recorder_(recorder),
      redrawn_(false), leastLead_(0), leadKnown_(false), lastPaceMs_(netNowMs()), extraTicks_(0),
      skippedTicks_(0), settledAtMs_(lastPaceMs_) {
    scratch_.reserve(maxPlayers * maxQueuedCommands);
}

RollbackPlay::~RollbackPlay() = default;

void RollbackPlay::start() {
    if (engine_) return;
    engine_.reset(new RollbackMatch(match_, screen_, match_.sounds, link_.rollbackWindow(), hasher_));
}

int RollbackPlay::currentTick() const { return engine_ ? engine_->currentTick() : 0; }
int RollbackPlay::confirmedTick() const { return engine_ ? engine_->confirmedTick() : 0; }
int RollbackPlay::confirmedWinner() const { return engine_ ? engine_->confirmedWinner() : -1; }

bool RollbackPlay::takeRedrawn() {
    const bool redrawn = redrawn_;
    redrawn_ = false;
    return redrawn;
}

void RollbackPlay::confirmBundle(const NetMessage::TickBundle& bundle) {
    scratch_.clear();
    bundleCommands(bundle, match_.playerCount, &scratch_);
    engine_->confirm(scratch_, bundle.computerMask);
}

bool RollbackPlay::takeBundles() {
    start();
    const int from = engine_->confirmedTick();
    NetMessage::TickBundle bundle;
    while (engine_->confirmedTick() < engine_->currentTick() &&
           link_.readyTick(static_cast<uint32_t>(engine_->confirmedTick()), bundle))
        confirmBundle(bundle);
    const bool redrawn = engine_->settle();
    noteConfirmed(from);
    redrawn_ = redrawn_ || redrawn;
    return redrawn;
}

// The ticks from `from` on are confirmed and settled: what they played is now certain.
void RollbackPlay::noteConfirmed(int from) {
    for (int tick = from; tick < engine_->confirmedTick(); ++tick) {
        if (HashLedger::isCheckTick(static_cast<uint32_t>(tick)))
            link_.reportHash(static_cast<uint32_t>(tick), engine_->hashOf(tick));
        if (recorder_)
            recorder_->recordConfirmedTick(tick, engine_->commandsOf(tick), engine_->computerMaskOf(tick));
    }
}

void RollbackPlay::notePace() {
    int lead = 0;
    if (!link_.takeLeastLead(&lead)) return;
    if (static_cast<int32_t>(netNowMs() - settledAtMs_) < 0) return;
    leastLead_ = leadKnown_ ? std::min(leastLead_, lead) : lead;
    leadKnown_ = true;
}

// The reports made while the pace changed, and for a while after, tell of the time before: they
// are dropped.
void RollbackPlay::restartPace(uint32_t now) {
    lastPaceMs_ = now;
    leadKnown_ = false;
    settledAtMs_ = now + paceSettleMs;
}

int RollbackPlay::ticksThisFrame() {
    notePace();
    const uint32_t now = netNowMs();
    if (extraTicks_ > 0 || skippedTicks_ > 0) {
        const int ticks = extraTicks_ > 0 ? 2 : 0;
        if (extraTicks_ > 0) --extraTicks_;
        else --skippedTicks_;
        if (extraTicks_ == 0 && skippedTicks_ == 0) restartPace(now);
        return ticks;
    }
    if (!leadKnown_ || now - lastPaceMs_ < paceEveryMs) return 1;
    lastPaceMs_ = now;
    leadKnown_ = false;
    if (leastLead_ < 0) {
        extraTicks_ = std::min(-leastLead_, paceStepMax) - 1;
        if (extraTicks_ == 0) restartPace(now);
        return 2;
    }
    if (leastLead_ >= leadAhead) {
        skippedTicks_ = std::min(leastLead_ - 1, paceStepMax) - 1;
        if (skippedTicks_ == 0) restartPace(now);
        return 0;
    }
    return 1;
}

RollbackPlay::Step RollbackPlay::prepare(uint32_t patienceMs) {
    takeBundles();
    const uint32_t start = netNowMs();
    for (;;) {
        if (engine_->confirmedWinner() >= 0) return Step::won;
        if (engine_->canStepAhead()) break;
        // The window is full: wait for the oldest tick's bundle, as lockstep waits.
        const int from = engine_->confirmedTick();
        NetMessage::TickBundle bundle;
        if (engine_->confirmedTick() < engine_->currentTick() &&
            link_.nextTick(static_cast<uint32_t>(from), bundle)) {
            confirmBundle(bundle);
            redrawn_ = engine_->settle() || redrawn_;
            noteConfirmed(from);
            takeBundles();
            continue;
        }
        const uint32_t waited = netNowMs() - start;
        if (waited >= patienceMs) return Step::notReady;
        link_.service(static_cast<int>(patienceMs - waited));
    }
    link_.sendCommandsFor(static_cast<uint32_t>(engine_->currentTick()));
    return Step::ready;
}

void RollbackPlay::localCommands(TickCommands* out) const {
    NetMessage::Commands sent;
    if (!engine_ || !link_.sentCommands(static_cast<uint32_t>(engine_->currentTick()), sent)) return;
    for (int k = 0; k < sent.playerCount; ++k) {
        const NetTickCommands& commands = sent.commands[k];
        for (int c = 0; c < commands.count; ++c)
            out->push_back(TickCommand{sent.players[k], commands.commands[c]});
    }
}

void RollbackPlay::stepPrepared() {
    const int tick = engine_->currentTick();
    NetMessage::TickBundle bundle;
    if (engine_->confirmedTick() == tick && link_.readyTick(static_cast<uint32_t>(tick), bundle)) {
        scratch_.clear();
        bundleCommands(bundle, match_.playerCount, &scratch_);
        engine_->stepConfirmed(scratch_, bundle.computerMask);
        noteConfirmed(tick);
        return;
    }
    scratch_.clear();
    localCommands(&scratch_);
    engine_->stepAhead(scratch_);
}
