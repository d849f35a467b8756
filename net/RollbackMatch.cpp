// RollbackMatch: stepping ahead on guessed commands, confirming ticks and playing them again.
#include "net/RollbackMatch.h"

#include <algorithm>
#include <cstdio>

#include "game/MatchState.h"
#include "game/TickInput.h"

namespace {

bool byPlayer(const TickCommand& a, const TickCommand& b) { return a.player < b.player; }

}  // namespace

RollbackMatch::RollbackMatch(MatchState& match, SDL_Surface* screen, Mix_Chunk* const* sounds)
    : match_(match),
      screen_(screen),
      sounds_(sounds),
      confirmed_(0),
      current_(0),
      wrongFrom_(-1),
      corrections_(0),
      winnerTick_(-1),
      played_(),
      records_() {
    for (TickCommands& commands : commands_) commands.reserve(maxPlayers * maxQueuedCommands);
    snapshotOf(0).capture(match_, screen_);
}

RollbackMatch::~RollbackMatch() { match_.effectCounts = nullptr; }

bool RollbackMatch::canStepAhead() const {
    return current_ - confirmed_ < rollbackWindow && winnerTick_ < 0;
}

bool RollbackMatch::stepAhead(const TickCommands& local) {
    settle();
    if (!canStepAhead()) return false;
    TickCommands& played = commands_[current_ % rollbackWindow];
    played = local;
    // Confirmed commands come in player order; a guess in the same order compares equal.
    std::stable_sort(played.begin(), played.end(), byPlayer);
    TickRecord& record = records_[current_ % rollbackWindow];
    std::fill(record.heard, record.heard + soundEffectCount, 0);
    playTickAt(current_);
    ++current_;
    snapshotOf(current_).capture(match_, screen_);
    return true;
}

bool RollbackMatch::confirm(const TickCommands& all) {
    if (confirmed_ >= current_) return false;
    TickCommands& played = commands_[confirmed_ % rollbackWindow];
    if (!(played == all)) {
        played = all;
        if (wrongFrom_ < 0) wrongFrom_ = confirmed_;
    }
    ++confirmed_;
    return true;
}

bool RollbackMatch::settle() {
    if (wrongFrom_ < 0) return false;
    if (!snapshotOf(wrongFrom_).restore(match_, screen_)) {
        // Only a match changed under the engine gets here; playing on from a wrong state
        // would be worse than keeping the guess.
        std::fprintf(stderr, "NET : rollback: the state before tick %d cannot be restored\n",
                     wrongFrom_);
        wrongFrom_ = -1;
        return false;
    }
    const int end = current_;
    winnerTick_ = -1;
    for (int tick = wrongFrom_; tick < end; ++tick) {
        playTickAt(tick);
        snapshotOf(tick + 1).capture(match_, screen_);
        if (winnerTick_ >= 0) {
            // The match ends here now: the ticks guessed beyond it are not played.
            current_ = tick + 1;
            break;
        }
    }
    wrongFrom_ = -1;
    ++corrections_;
    return true;
}

void RollbackMatch::playTickAt(int tick) {
    int counts[soundEffectCount] = {};
    match_.effectCounts = counts;
    const int winner = playTick(match_, commands_[tick % rollbackWindow], screen_);
    match_.effectCounts = nullptr;
    TickRecord& record = records_[tick % rollbackWindow];
    record.winner = winner;
    if (winner >= 0 && winnerTick_ < 0) winnerTick_ = tick;
    playMissingEffects(record, counts);
}

void RollbackMatch::playMissingEffects(TickRecord& record, const int* counts) {
    for (int effect = 0; effect < soundEffectCount; ++effect) {
        for (; record.heard[effect] < counts[effect]; ++record.heard[effect]) {
            playSoundEffect(sounds_, effect);
            ++played_[effect];
        }
    }
}

int RollbackMatch::confirmedWinner() const {
    if (wrongFrom_ >= 0 || winnerTick_ < 0 || winnerTick_ >= confirmed_) return -1;
    return records_[winnerTick_ % rollbackWindow].winner;
}
