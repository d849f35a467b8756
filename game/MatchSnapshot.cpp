// MatchSnapshot: capturing a running match's state and picture and putting them back.
#include "game/MatchSnapshot.h"

#include <algorithm>
#include <cstring>

#include "game/Corpse.h"
#include "game/ItemSet.h"
#include "game/MatchState.h"

namespace {

constexpr size_t preparedSnakeLength = 256;
constexpr size_t preparedCorpses = 48;
constexpr size_t preparedShots = 128;

// Copies a buffer, growing the target by doubling: a snake that grows a little every few ticks
// then costs an allocation now and then, not at every capture.
template <class T>
void copyGrowing(std::vector<T>& to, const std::vector<T>& from) {
    if (to.capacity() < from.size()) {
        size_t room = to.capacity() < 64 ? 64 : to.capacity();
        while (room < from.size()) room *= 2;
        to.reserve(room);
    }
    to.assign(from.begin(), from.end());
}

void captureItems(const ItemSet* items, bool* present, int* count, int* blink, int* moving,
                  std::vector<CellPos>* positions) {
    *present = items != nullptr;
    if (!items) return;
    *count = items->count;
    *blink = items->blink;
    *moving = items->moving;
    copyGrowing(*positions, items->positions);
}

void restoreItems(ItemSet* items, int count, int blink, int moving,
                  const std::vector<CellPos>& positions) {
    if (!items) return;
    items->count = count;
    items->blink = blink;
    items->moving = moving;
    items->positions = positions;
}

// What a tick may change of a player. The name, slot and the borrowed map and bank are left as
// they are: a match keeps them, and a restored match keeps its own.
void copyPlayerRules(PlayerState& to, const PlayerState& from) {
    to.score = from.score;
    to.ammo = from.ammo;
    to.isComputer = from.isComputer;
    for (int k = 0; k < maxQueuedCommands; ++k) to.commands[k] = from.commands[k];
    to.commandCount = from.commandCount;
    Snake& snake = to.snake;
    const Snake& saved = from.snake;
    copyGrowing(snake.segments, saved.segments);
    copyGrowing(snake.segmentFrames, saved.segmentFrames);
    snake.length = saved.length;
    snake.growth = saved.growth;
    snake.direction = saved.direction;
    snake.startDelay = saved.startDelay;
    snake.waiting = saved.waiting;
    snake.absent = saved.absent;
    snake.spawnX = saved.spawnX;
    snake.spawnY = saved.spawnY;
    snake.index = saved.index;
}

}  // namespace

MatchSnapshot::MatchSnapshot()
    : captured_(false),
      random_(),
      cells_(),
      mealTimer_(0),
      bonusTimer_(0),
      meals_(),
      bonuses_(),
      playerCount_(0),
      corpseCount_(0),
      pixelPitch_(0),
      pixelHeight_(0) {
    // Room for a busy match from the start, so captures in play seldom need more.
    players_.resize(maxPlayers);
    for (PlayerState& player : players_) {
        player.snake.segments.reserve(preparedSnakeLength);
        player.snake.segmentFrames.reserve(preparedSnakeLength);
    }
    corpses_.resize(preparedCorpses);
    for (CorpseRecord& record : corpses_) {
        record.segments.reserve(preparedSnakeLength);
        record.segmentFrames.reserve(preparedSnakeLength);
    }
    shots_.reserve(preparedShots);
}

void MatchSnapshot::capture(const MatchState& match, const SDL_Surface* screen) {
    random_ = matchRandomState();
    if (match.map) std::copy(match.map->cells, match.map->cells + arenaCellCount, cells_);
    mealTimer_ = match.mealTimer;
    bonusTimer_ = match.bonusTimer;
    captureItems(match.meals, &meals_.present, &meals_.count, &meals_.blink, &meals_.moving,
                 &meals_.positions);
    captureItems(match.bonuses, &bonuses_.present, &bonuses_.count, &bonuses_.blink,
                 &bonuses_.moving, &bonuses_.positions);
    playerCount_ = match.playerCount;
    if (players_.size() < static_cast<size_t>(playerCount_))
        players_.resize(static_cast<size_t>(playerCount_));
    for (int i = 0; i < playerCount_; ++i)
        copyPlayerRules(players_[static_cast<size_t>(i)], match.players[i]);
    copyGrowing(shots_, match.shots.shots);
    captureCorpses(match);
    capturePixels(screen);
    captured_ = true;
}

void MatchSnapshot::captureCorpses(const MatchState& match) {
    corpseCount_ = 0;
    for (ListNode* node = match.corpses.head; node; node = node->next) {
        if (corpses_.size() <= static_cast<size_t>(corpseCount_)) corpses_.emplace_back();
        const Corpse& corpse = *static_cast<const Corpse*>(node->data);
        CorpseRecord& record = corpses_[static_cast<size_t>(corpseCount_++)];
        copyGrowing(record.segments, corpse.segments);
        copyGrowing(record.segmentFrames, corpse.segmentFrames);
        record.length = corpse.length;
        record.bank = corpse.bank;
        record.life = corpse.life;
        record.lifetime = corpse.lifetime;
    }
}

void MatchSnapshot::capturePixels(const SDL_Surface* screen) {
    pixelPitch_ = 0;
    pixelHeight_ = 0;
    pixels_.clear();
    if (!screen || !screen->pixels) return;
    pixelPitch_ = screen->pitch;
    pixelHeight_ = screen->h;
    const size_t bytes = static_cast<size_t>(pixelPitch_) * static_cast<size_t>(pixelHeight_);
    const uint8_t* from = static_cast<const uint8_t*>(screen->pixels);
    pixels_.assign(from, from + bytes);
}

bool MatchSnapshot::pixelsFit(const SDL_Surface* screen) const {
    if (!screen || pixels_.empty()) return true;  // nothing to put back
    return screen->pixels && screen->pitch == pixelPitch_ && screen->h == pixelHeight_;
}

bool MatchSnapshot::restore(MatchState& match, SDL_Surface* screen) const {
    if (!captured_ || !match.map || match.playerCount != playerCount_ || !pixelsFit(screen))
        return false;
    restoreMatchRandom(random_);
    // The remains first: making one marks its cells, which the saved cells then overwrite.
    restoreCorpses(match);
    std::copy(cells_, cells_ + arenaCellCount, match.map->cells);
    match.mealTimer = mealTimer_;
    match.bonusTimer = bonusTimer_;
    if (meals_.present)
        restoreItems(match.meals, meals_.count, meals_.blink, meals_.moving, meals_.positions);
    if (bonuses_.present)
        restoreItems(match.bonuses, bonuses_.count, bonuses_.blink, bonuses_.moving,
                     bonuses_.positions);
    for (int i = 0; i < playerCount_; ++i)
        copyPlayerRules(match.players[i], players_[static_cast<size_t>(i)]);
    match.shots.shots = shots_;
    match.shots.count = static_cast<int>(shots_.size());
    restorePixels(screen);
    return true;
}

void MatchSnapshot::restoreCorpses(MatchState& match) const {
    for (ListNode* node = match.corpses.head; node; node = node->next)
        releaseCorpse(static_cast<Corpse*>(node->data));
    match.corpses.clear();
    // The list fills at its head: the saved tail goes in first.
    const std::vector<CellPos> none;
    const std::vector<int> noFrames;
    for (int k = corpseCount_ - 1; k >= 0; --k) {
        const CorpseRecord& record = corpses_[static_cast<size_t>(k)];
        // Made empty, then given the saved segments: a dropped segment (x = -1) must not be
        // marked on the map.
        Corpse* corpse = new Corpse(none, noFrames, 0, match.map, record.bank, record.lifetime);
        corpse->segments = record.segments;
        corpse->segmentFrames = record.segmentFrames;
        corpse->length = record.length;
        corpse->life = record.life;
        match.corpses.pushFront(corpse);
    }
}

void MatchSnapshot::restorePixels(SDL_Surface* screen) const {
    if (!screen || pixels_.empty()) return;
    std::memcpy(screen->pixels, pixels_.data(), pixels_.size());
}
