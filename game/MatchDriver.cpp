// MatchDriver: setting up a headless match, scripting it and checking it after every tick.
#include "game/MatchDriver.h"

#include <cstdio>
#include <cstdlib>

#include "game/Corpse.h"

namespace {

// Plays a match without a display or a person and audits its whole state. setUp builds the match
// on an in-memory surface, addCommand files scripted input, and step queues that input, lets the
// match advance and then runs the chain of checks; run repeats step. The match logs its score
// changes straight into events_, which step empties first, so the score check can set them against
// the scores noted before the tick. fail keeps the first fault for good, and that also stops later
// runs. setUp must have made the match before step is called.
bool isInterior(int x, int y) {
    return x >= 1 && x <= arenaWidth - 2 && y >= 1 && y <= arenaHeight - 2;
}

std::string at(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

}  // namespace

MatchDriver::MatchDriver() : checkEveryTick(true), match_(nullptr), screen_(nullptr), tick_(0) {}

MatchDriver::~MatchDriver() {
    // teardownMatch works on the live match, so it comes before the delete; the surface goes last
    // because the match was set up on it. Both pointers are null when setUp never got that far.
    if (match_) match_->teardownMatch();
    delete match_;
    if (screen_) SDL_FreeSurface(screen_);
}

bool MatchDriver::setUp(const MatchSettings& s, const char* levelFile, const char* themeFile,
                        int seed, int players, unsigned computerMask, Vrek_Sprite* snakeBank) {
    // A driver plays one match: a second setUp is refused, as is a player count outside 0 to
    // maxPlayers.
    if (match_ || players < 0 || players > maxPlayers) return false;
    screen_ = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 16, 0xF800, 0x07E0, 0x001F, 0);
    if (!screen_) return false;
    // The match is given pointers to this text, so the paths are kept in members that last as long
    // as the driver. A null path is still passed on as null below.
    levelFile_ = levelFile ? levelFile : "";
    themeFile_ = themeFile ? themeFile : "";
    match_ = new MatchState;
    MatchState& m = *match_;
    m.defaultSnakeLength = s.defaultSnakeLength;
    m.snakeLengthIncrease = s.snakeLengthIncrease;
    m.mealCount = s.mealCount;
    m.mealChangeTime = s.mealChangeTime;
    m.bonusCount = s.bonusCount;
    m.bonusChangeTime = s.bonusChangeTime;
    m.pointsToWin = s.pointsToWin;
    m.pointsPerMeal = s.pointsPerMeal;
    m.pointsPerShotHit = s.pointsPerShotHit;
    m.pointsPerBodyHit = s.pointsPerBodyHit;
    m.crashPenalty = s.crashPenalty;
    m.hitPenalty = s.hitPenalty;
    m.seed = seed;
    m.maxAmmo = s.maxAmmo;
    m.levelFile = levelFile ? levelFile_.c_str() : nullptr;
    m.themeFile = themeFile ? themeFile_.c_str() : nullptr;
    // setupMatch gets no options as arguments and can only find them in the match, so they are all
    // assigned before this call.
    m.setupMatch(players, screen_);
    names_.clear();
    // All names are stored before the first c_str() is taken. Taking the pointers in this loop
    // would leave them dangling when a later push_back makes the vector move its strings.
    for (int i = 0; i < m.playerCount; i++) names_.push_back("P" + std::to_string(i + 1));
    for (int i = 0; i < m.playerCount; i++) {
        PlayerState& player = m.players[i];
        player.slot = i;
        // Bit i belongs to player i: a mask of 5, binary 101, gives players 0 and 2 to the
        // computer and leaves player 1 to the script.
        player.isComputer = (computerMask >> i) & 1u;
        player.snake.bank = snakeBank;
        player.name = names_[static_cast<size_t>(i)].c_str();
        player.snake.placeSpawnMarker(screen_, 0);
    }
    m.scoreLog = &events_;
    tick_ = 0;
    // A match that breaks a rule from the start makes setUp return false too, with the reason in
    // failure().
    return checkInvariants();
}

// Entries stay in the script and are matched by tick number, so ticks may be added in any order;
// commands for the same tick are queued in the order they were added. An entry for a tick already
// stepped has no effect.
void MatchDriver::addCommand(int tick, int player, int command) {
    script_.push_back(Scripted{tick, player, command});
}

int MatchDriver::step() {
    MatchState& m = *match_;
    for (const Scripted& s : script_)
        if (s.tick == tick_) m.queueCommand(s.player, s.command);
    // Noted just before the match moves, so the difference checkScores sees is the work of
    // stepMatch alone. The size also tells checkScores that a tick has been run.
    scoresBefore_.assign(static_cast<size_t>(m.playerCount), 0);
    for (int i = 0; i < m.playerCount; i++)
        scoresBefore_[static_cast<size_t>(i)] = m.players[i].score;
    events_.clear();
    int winner = m.stepMatch(screen_);
    // Counted before the check, so a failure names the ticks completed: a fault after the first
    // step reads "tick 1", one found in setUp "tick 0".
    tick_++;
    if (checkEveryTick) checkInvariants();
    return winner;
}

int MatchDriver::run(int n) {
    int ran = 0;
    // A failure from an earlier call counts too: run then returns 0. The tick that brings a winner
    // is included in the count.
    while (ran < n && !failed()) {
        int winner = step();
        ran++;
        if (winner >= 0) break;
    }
    return ran;
}

bool MatchDriver::fail(const std::string& what) {
    if (failure_.empty()) failure_ = "tick " + std::to_string(tick_) + ": " + what;
    return false;
}

bool MatchDriver::checkInvariants() {
    std::vector<int> covered(arenaCellCount, 0);  // how many snake or corpse segments lie on a cell
    // checkSnakes comes before checkCorpses, which goes on counting in the same vector. The &&
    // ends the chain at the first fault, so a check can rely on what the earlier ones established.
    return checkMap() && checkSnakes(&covered) && checkCorpses(&covered) && checkItemsAndShots() &&
           checkScores();
}

bool MatchDriver::checkMap() {
    const LevelMap& map = *match_->map;
    for (int x = 0; x < arenaWidth; x++) {
        for (int y = 0; y < arenaHeight; y++) {
            int code = map.cell(x, y);
            bool border = !isInterior(x, y);
            if (border && code != cellHardWallA && code != cellHardWallB)
                return fail("border cell " + at(x, y) + " holds " + std::to_string(code));
            // With 3 players the valid codes are -1, 0 to 2, 10 to 14 and 20. A 3 is then a fault,
            // because no such player exists.
            bool known = code == cellFree || (code >= 0 && code < match_->playerCount) ||
                         (code >= cellHardWallA && code <= cellCorpse) || code == cellSpawnGuard;
            if (!known) return fail("cell " + at(x, y) + " holds the code " + std::to_string(code));
        }
    }
    return true;
}

// Compares both ways. Each segment must lie on a cell with its player's code and no two may share
// one, so the segments account for exactly length cells; if the map holds length cells with that
// code, none is left over. Ten segments but 11 cells would reveal a cell that no segment covers.
bool MatchDriver::checkSnakes(std::vector<int>* covered) {
    const MatchState& m = *match_;
    const LevelMap& map = *m.map;
    std::vector<int> cellsOfSnake(static_cast<size_t>(m.playerCount), 0);
    for (int x = 0; x < arenaWidth; x++)
        for (int y = 0; y < arenaHeight; y++)
            if (map.cell(x, y) >= 0 && map.cell(x, y) < m.playerCount)
                cellsOfSnake[static_cast<size_t>(map.cell(x, y))]++;
    for (int i = 0; i < m.playerCount; i++) {
        const PlayerState& player = m.players[i];
        const Snake& snake = player.snake;
        std::string who = "player " + std::to_string(i) + ": ";
        if (snake.index != i) return fail(who + "snake index " + std::to_string(snake.index));
        // Has to hold before the segment loop below, which uses length to index the vector.
        if (snake.length < 0 || static_cast<size_t>(snake.length) != snake.segments.size() ||
            snake.segments.size() != snake.segmentFrames.size())
            return fail(who + "length " + std::to_string(snake.length) + " with " +
                        std::to_string(snake.segments.size()) + " segments");
        if ((snake.absent || snake.waiting) && snake.length != 0)
            return fail(who + "segments while not moving");
        // Columns 3 to 76 and rows 3 to 52 keep at least two interior cells between the spawn
        // point and the border. A snake out of play is exempt.
        if (!snake.absent &&
            (snake.spawnX < 3 || snake.spawnX > 76 || snake.spawnY < 3 || snake.spawnY > 52))
            return fail(who + "spawn point " + at(snake.spawnX, snake.spawnY));
        if (snake.direction < 0 || snake.direction > 3)
            return fail(who + "direction " + std::to_string(snake.direction));
        if (player.ammo < 0 || player.ammo > m.maxAmmo)
            return fail(who + "ammo " + std::to_string(player.ammo));
        if (player.commandCount < 0 || player.commandCount > maxQueuedCommands)
            return fail(who + "command queue");
        for (int k = 0; k < snake.length; k++) {
            CellPos c = snake.segments[static_cast<size_t>(k)];
            // Tested before the map is read, because cell() does no range check.
            if (!isInterior(c.x, c.y))
                return fail(who + "segment " + std::to_string(k) + " at " + at(c.x, c.y));
            if (map.cell(c.x, c.y) != i)
                return fail(who + "segment " + std::to_string(k) + " at " + at(c.x, c.y) +
                            " carries " + std::to_string(map.cell(c.x, c.y)));
            if (++(*covered)[static_cast<size_t>(LevelMap::cellIndex(c.x, c.y))] > 1)
                return fail(who + "two segments on " + at(c.x, c.y));
            if (k > 0) {
                CellPos ahead = snake.segments[static_cast<size_t>(k - 1)];
                // Only side-by-side cells have a distance sum of 1: (10, 5) and (11, 5) give 1,
                // the diagonal (11, 6) gives 2 and the same cell 0.
                if (std::abs(ahead.x - c.x) + std::abs(ahead.y - c.y) != 1)
                    return fail(who + "segments " + std::to_string(k - 1) + " and " +
                                std::to_string(k) + " apart");
            }
        }
        if (cellsOfSnake[static_cast<size_t>(i)] != snake.length)
            return fail(who + std::to_string(cellsOfSnake[static_cast<size_t>(i)]) +
                        " map cells for " + std::to_string(snake.length) + " segments");
    }
    return true;
}

// The same two-way comparison as for snakes, but over all corpses together, since the map does not
// tell one corpse from another.
bool MatchDriver::checkCorpses(std::vector<int>* covered) {
    const LevelMap& map = *match_->map;
    int corpseSegments = 0;
    for (ListNode* node = match_->corpses.head; node; node = node->next) {
        const Corpse& corpse = *static_cast<const Corpse*>(node->data);
        if (corpse.length != static_cast<int>(corpse.segments.size()) ||
            corpse.segmentFrames.size() != corpse.segments.size())
            return fail("corpse length " + std::to_string(corpse.length));
        if (corpse.life < 0 || corpse.life > corpse.lifetime)
            return fail("corpse life " + std::to_string(corpse.life));
        for (const CellPos& c : corpse.segments) {
            // Such a segment has no cell to look up and is not counted, so a cellCorpse left on
            // the map for it shows up in the totals below.
            if (c.x < 0) continue;  // destroyed by a shot
            if (!isInterior(c.x, c.y)) return fail("corpse segment at " + at(c.x, c.y));
            if (map.cell(c.x, c.y) != cellCorpse)
                return fail("corpse cell " + at(c.x, c.y) + " carries " +
                            std::to_string(map.cell(c.x, c.y)));
            if (++(*covered)[static_cast<size_t>(LevelMap::cellIndex(c.x, c.y))] > 1)
                return fail("corpse segment shares " + at(c.x, c.y));
            corpseSegments++;
        }
    }
    int corpseCells = 0;
    for (int i = 0; i < arenaCellCount; i++)
        if (map.cells[i] == cellCorpse) corpseCells++;
    if (corpseCells != corpseSegments)
        return fail(std::to_string(corpseCells) + " corpse cells for " +
                    std::to_string(corpseSegments) + " corpse segments");
    return true;
}

bool MatchDriver::checkItemsAndShots() {
    const MatchState& m = *match_;
    const ItemSet* sets[2] = {m.meals, m.bonuses};
    for (const ItemSet* set : sets) {
        if (!set) continue;
        // moving is an index and must name an existing item, except in an empty set, where any
        // value from 0 up passes.
        if (set->count != static_cast<int>(set->positions.size()) || set->blink < -1 ||
            set->blink > 4 || set->moving < 0 || (set->count > 0 && set->moving >= set->count))
            return fail("item set state");
        for (int i = 0; i < set->count; i++) {
            CellPos c = set->positions[static_cast<size_t>(i)];
            if (set->isPlaced(i) && !isInterior(c.x, c.y)) return fail("item at " + at(c.x, c.y));
        }
    }
    if (m.shots.count != static_cast<int>(m.shots.shots.size())) return fail("shot count");
    for (const Shot& shot : m.shots.shots) {
        // Shots are held to the grid, not to the interior: one on a border cell passes, unlike a
        // segment or a placed item.
        if (!LevelMap::isInside(shot.x, shot.y)) return fail("shot at " + at(shot.x, shot.y));
        if (!shot.active) return fail("a stopped shot survived its movement");
        if (shot.owner < 0 || shot.owner >= m.playerCount)
            return fail("shot owner " + std::to_string(shot.owner));
    }
    return true;
}

// Checks each logged change against its option, then each player's total against the real change.
// A score going from 4 to 7 with a meal worth 1 and a shot hit worth 2 gives 3 both ways; a score
// altered without a log entry gives a difference.
bool MatchDriver::checkScores() {
    const MatchState& m = *match_;
    if (scoresBefore_.size() != static_cast<size_t>(m.playerCount))
        return true;  // before the first tick
    std::vector<long long> sum(static_cast<size_t>(m.playerCount), 0);
    int counts[5] = {0, 0, 0, 0, 0};
    std::vector<int> meals(static_cast<size_t>(m.playerCount), 0);
    for (const ScoreEvent& e : events_) {
        if (e.player < 0 || e.player >= m.playerCount)
            return fail("score event for player " + std::to_string(e.player));
        int expected = 0;
        switch (e.reason) {
            case scoreCrash:
                expected = -m.crashPenalty;
                break;
            case scoreBodyHit:
                expected = m.pointsPerBodyHit;
                break;
            case scoreMeal:
                expected = m.pointsPerMeal;
                break;
            case scoreShotHit:
                expected = m.pointsPerShotHit;
                break;
            case scoreWasShot:
                expected = -m.hitPenalty;
                break;
        }
        if (e.delta != expected)
            return fail("score change " + std::to_string(e.delta) + " for rule " +
                        std::to_string(e.reason));
        sum[static_cast<size_t>(e.player)] += e.delta;
        // The reason serves as an index, so the rule codes must stay within 0 to 4.
        counts[e.reason]++;
        if (e.reason == scoreMeal && ++meals[static_cast<size_t>(e.player)] > 1)
            return fail("two meals in one tick");
        // A crash always puts the snake back on a spawn point (or out of play) in the same tick.
        if (e.reason == scoreCrash && m.players[e.player].snake.length != 0)
            return fail("crashed snake still moving");
    }
    for (int i = 0; i < m.playerCount; i++) {
        long long change =
            static_cast<long long>(m.players[i].score) - scoresBefore_[static_cast<size_t>(i)];
        if (change != sum[static_cast<size_t>(i)])
            return fail("player " + std::to_string(i) + " score changed by " +
                        std::to_string(change) + " without a rule");
    }
    // A shot hit is logged twice, as a gain and as a loss. The counts run over all players, so who
    // gained and who lost is not compared.
    if (counts[scoreShotHit] != counts[scoreWasShot])
        return fail("shot gains and shot losses do not pair");
    if (counts[scoreBodyHit] > counts[scoreCrash]) return fail("body hits without crashes");
    return true;
}
