// StateHash: the match state folded field by field into a content hash.
#include "replay/StateHash.h"

#include "game/Corpse.h"
#include "game/MatchRandom.h"
#include "game/MatchState.h"
#include "replay/ContentHash.h"

namespace {

// Reduces a match to one 64-bit number, so that two runs can be compared tick by tick.
// matchStateHash passes a single StateFold through the fold functions, and each value updates the
// running hash left by the one before. The order of the calls is therefore part of the result:
// moving, adding or dropping a field changes the hashes, and they no longer compare with ones
// stored earlier.
class StateFold {
public:
    void word(int32_t value) { hash = addWordToContentHash(hash, value); }
    void flag(bool value) { word(value ? 1 : 0); }
    void cell(CellPos c) {
        word(c.x);
        word(c.y);
    }
    uint64_t hash = contentHashStart;
};

void foldOptions(StateFold& f, const MatchState& m) {
    const int32_t options[] = {m.defaultSnakeLength,
                               m.snakeLengthIncrease,
                               m.mealCount,
                               m.mealChangeTime,
                               m.bonusCount,
                               m.bonusChangeTime,
                               m.seed,
                               m.maxAmmo,
                               m.pointsToWin,
                               m.pointsPerMeal,
                               m.pointsPerShotHit,
                               m.pointsPerBodyHit,
                               m.crashPenalty,
                               m.hitPenalty};
    for (int32_t v : options) f.word(v);
}

void foldRandom(StateFold& f) {
    // The generator's state comes from a free function, not from the match passed in, so take the
    // hash while the generator still serves that match.
    const MatchRandomState random = matchRandomState();
    for (int32_t w : random.words) f.word(w);
    f.word(random.front);
    f.word(random.rear);
}

void foldItems(StateFold& f, const ItemSet* items) {
    // The flag keeps a missing set apart from an empty one: the first folds a lone 0, the second
    // starts with 1 and then its count.
    f.flag(items != nullptr);
    if (!items) return;
    f.word(items->count);
    f.word(items->blink);
    f.word(items->moving);
    for (const CellPos& c : items->positions) f.cell(c);
}

void foldPlayer(StateFold& f, const PlayerState& p) {
    f.word(p.score);
    f.word(p.ammo);
    f.flag(p.isComputer);
    f.word(p.commandCount);
    // Only queued commands count, so leftovers behind them cannot make equal states differ. With
    // commandCount 2, the words are 2, commands[0] and commands[1]; the second bound keeps the
    // loop inside the queue.
    for (int k = 0; k < p.commandCount && k < maxQueuedCommands; ++k) f.word(p.commands[k]);
    const Snake& s = p.snake;
    f.word(s.length);
    // This takes each entry segments holds, whatever length says.
    for (const CellPos& c : s.segments) f.cell(c);
    f.word(s.growth);
    f.word(s.direction);
    f.word(s.startDelay);
    f.flag(s.waiting);
    f.flag(s.absent);
    f.word(s.spawnX);
    f.word(s.spawnY);
    f.word(s.index);
}

void foldShotsAndRemains(StateFold& f, const MatchState& m) {
    // The count goes first, marking where the shots stop and the remains begin.
    f.word(static_cast<int32_t>(m.shots.shots.size()));
    for (const Shot& shot : m.shots.shots) {
        f.word(shot.x);
        f.word(shot.y);
        f.word(shot.dx);
        f.word(shot.dy);
        f.word(shot.owner);
        f.word(shot.direction);
        f.flag(shot.active);
    }
    // List order matters: the same remains linked in another order give another hash. The cast
    // relies on the list holding nothing but Corpse objects.
    for (ListNode* node = m.corpses.head; node; node = node->next) {
        const Corpse& corpse = *static_cast<const Corpse*>(node->data);
        f.word(corpse.length);
        f.word(corpse.life);
        f.word(corpse.lifetime);
        for (const CellPos& c : corpse.segments) f.cell(c);
    }
}

}  // namespace

uint64_t matchStateHash(const MatchState& m) {
    StateFold f;
    foldOptions(f, m);
    foldRandom(f);
    if (m.map)
        for (int32_t code : m.map->cells) f.word(code);
    f.word(m.mealTimer);
    f.word(m.bonusTimer);
    foldItems(f, m.meals);
    foldItems(f, m.bonuses);
    f.word(m.playerCount);
    // Player slots from playerCount on are left out, so their contents do not matter.
    for (int i = 0; i < m.playerCount; ++i) foldPlayer(f, m.players[i]);
    foldShotsAndRemains(f, m);
    return f.hash;
}
