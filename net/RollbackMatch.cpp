// RollbackMatch: stepping ahead on guessed commands, confirming ticks and playing them again.
#include "net/RollbackMatch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "game/TickInput.h"
#include "net/HashLedger.h"
#include "replay/ReplayMatch.h"

namespace {

bool byPlayer(const TickCommand& a, const TickCommand& b) { return a.player < b.player; }

}  // namespace

RollbackMatch::RollbackMatch(MatchState& match, SDL_Surface* screen, Mix_Chunk* const* sounds,
                             int window, MatchStateHasher hasher)
    : match_(match),
      screen_(screen),
      sounds_(sounds),
      window_(std::max(1, std::min(window, rollbackMaxWindow))),
      hasher_(hasher),
      confirmedMask_(0),
      confirmed_(0),
      current_(0),
      wrongFrom_(-1),
      corrections_(0),
      winnerTick_(-1),
      played_(),
      snakeCorrections_(),
      largestCells_(0),
      records_() {
    for (TickCommands& commands : commands_) commands.reserve(maxPlayers * maxQueuedCommands);
    for (int i = 0; i < match_.playerCount && i < maxPlayers; ++i)
        if (match_.players[i].isComputer) confirmedMask_ |= static_cast<uint8_t>(1u << i);
    snapshotOf(0).capture(match_, screen_);
}

// The match may be gone already (the input that owns the engine outlives it); playTickAt leaves
// its effect counter unset after each tick, so there is nothing to undo.
RollbackMatch::~RollbackMatch() = default;

bool RollbackMatch::canStepAhead() const {
    return current_ - confirmed_ < window_ && winnerTick_ < 0;
}

bool RollbackMatch::stepAhead(const TickCommands& local) {
    settle();
    if (!canStepAhead()) return false;
    // The others are guessed to give no command, and the computer to steer whom it steered.
    beginTick(local, confirmedMask_);
    return true;
}

bool RollbackMatch::stepConfirmed(const TickCommands& all, uint8_t computerMask) {
    settle();
    if (confirmed_ != current_ || !canStepAhead()) return false;
    confirmedMask_ |= computerMask;
    beginTick(all, confirmedMask_);
    ++confirmed_;
    return true;
}

void RollbackMatch::beginTick(const TickCommands& commands, uint8_t computerMask) {
    TickCommands& played = commands_[current_ % window_];
    played = commands;
    // Confirmed commands come in player order; a guess in the same order compares equal.
    std::stable_sort(played.begin(), played.end(), byPlayer);
    TickRecord& record = records_[current_ % window_];
    std::fill(record.heard, record.heard + soundEffectCount, 0);
    record.computerMask = computerMask;
    playTickAt(current_);
    ++current_;
    snapshotOf(current_).capture(match_, screen_);
}

bool RollbackMatch::confirm(const TickCommands& all, uint8_t computerMask) {
    if (confirmed_ >= current_) return false;
    // A player once handed to the computer stays the computer's.
    confirmedMask_ |= computerMask;
    TickCommands& played = commands_[confirmed_ % window_];
    TickRecord& record = records_[confirmed_ % window_];
    if (!(played == all) || record.computerMask != confirmedMask_) {
        played = all;
        record.computerMask = confirmedMask_;
        if (wrongFrom_ < 0) wrongFrom_ = confirmed_;
    }
    ++confirmed_;
    return true;
}

bool RollbackMatch::settle() {
    if (wrongFrom_ < 0) return false;
    CellPos heads[maxPlayers];
    int lengths[maxPlayers];
    noteSnakesShown(heads, lengths);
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
        // Ticks past the confirmed ones are still guesses: they keep the newest hand-overs.
        if (tick >= confirmed_) records_[tick % window_].computerMask |= confirmedMask_;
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
    countSnakeCorrections(heads, lengths);
    return true;
}

void RollbackMatch::playTickAt(int tick) {
    TickRecord& record = records_[tick % window_];
    handPlayersToComputer(match_, record.computerMask);
    int counts[soundEffectCount] = {};
    match_.effectCounts = counts;
    const int winner = playTick(match_, commands_[tick % window_], screen_);
    match_.effectCounts = nullptr;
    record.winner = winner;
    record.hash = hasher_ && HashLedger::isCheckTick(static_cast<uint32_t>(tick)) ? hasher_(match_) : 0;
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

void RollbackMatch::noteSnakesShown(CellPos* heads, int* lengths) const {
    for (int i = 0; i < match_.playerCount && i < maxPlayers; ++i) {
        const Snake& snake = match_.players[i].snake;
        lengths[i] = static_cast<int>(snake.segments.size());
        heads[i] = snake.segments.empty() ? CellPos{0, 0} : snake.segments.front();
    }
}

void RollbackMatch::countSnakeCorrections(const CellPos* heads, const int* lengths) {
    CellPos now[maxPlayers];
    int nowLengths[maxPlayers];
    noteSnakesShown(now, nowLengths);
    for (int i = 0; i < match_.playerCount && i < maxPlayers; ++i) {
        int cells = 0;
        if (lengths[i] > 0 && nowLengths[i] > 0)
            cells = std::abs(now[i].x - heads[i].x) + std::abs(now[i].y - heads[i].y);
        else
            cells = std::abs(nowLengths[i] - lengths[i]);
        if (cells == 0) continue;
        ++snakeCorrections_[i];
        largestCells_ = std::max(largestCells_, cells);
    }
}

int RollbackMatch::confirmedWinner() const {
    if (wrongFrom_ >= 0 || winnerTick_ < 0 || winnerTick_ >= confirmed_) return -1;
    return records_[winnerTick_ % window_].winner;
}
