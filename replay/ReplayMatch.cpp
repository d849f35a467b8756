// ReplayMatch: copying a match's set-up into a replay header and back.
#include "replay/ReplayMatch.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "game/MatchState.h"
#include "replay/ReplayHeader.h"
#include "replay/StateHash.h"

// Carries a match's set-up both ways: describeMatch copies seed, options, level cells and players
// of a match into a header, and setUpReplayMatch writes them from a header into a match and runs
// its setup. Both hold a table of the same twelve option fields in the same order, which is also
// their order in the header, so a change to one table needs the same change to the other. During
// play handPlayersToComputer switches who steers, and matchEndSummary puts the end state into
// text.
void describeMatch(const MatchState& m, ReplayHeader* h) {
    h->formatVersion = replayNewestFormatVersion;
    h->computerSkill = m.computerSkill;
    h->seed = m.seed;
    // Header option 0, the speed, is not touched here, so entry i of this table lands in options[i
    // + 1]: mealCount, at index 2, becomes options[3].
    const int32_t options[replayOptionCount - 1] = {
        m.defaultSnakeLength, m.snakeLengthIncrease, m.mealCount,    m.mealChangeTime,
        m.bonusCount,         m.bonusChangeTime,     m.pointsToWin,  m.pointsPerMeal,
        m.pointsPerShotHit,   m.pointsPerBodyHit,    m.crashPenalty, m.hitPenalty};
    std::copy(options, options + replayOptionCount - 1, h->options + 1);
    h->maxAmmo = m.maxAmmo;
    // Before the first tick only spawn markers have been written into the level, and only on
    // free cells: taking them out gives the level exactly as it was set up.
    for (int i = 0; i < arenaCellCount; ++i)
        h->cells[i] = m.map->cells[i] == cellSpawnGuard ? cellFree : m.map->cells[i];
    h->players.resize(static_cast<size_t>(m.playerCount));
    for (int i = 0; i < m.playerCount; ++i) {
        ReplayPlayer& p = h->players[static_cast<size_t>(i)];
        p.name = m.players[i].name ? m.players[i].name : "";
        p.slot = m.players[i].slot;
        p.computer = m.players[i].isComputer;
    }
}

void setUpReplayMatch(const ReplayHeader& h, MatchState& m, SDL_Surface* screen,
                      const char* themeFile, Vrek_Sprite* const* snakeBanks) {
    int32_t* const fields[replayOptionCount - 1] = {
        &m.defaultSnakeLength, &m.snakeLengthIncrease, &m.mealCount,    &m.mealChangeTime,
        &m.bonusCount,         &m.bonusChangeTime,     &m.pointsToWin,  &m.pointsPerMeal,
        &m.pointsPerShotHit,   &m.pointsPerBodyHit,    &m.crashPenalty, &m.hitPenalty};
    for (int k = 0; k < replayOptionCount - 1; ++k) *fields[k] = h.options[k + 1];
    m.maxAmmo = h.maxAmmo;
    m.seed = h.seed;
    m.computerSkill = skillFromNumber(h.computerSkill);
    m.levelCells = h.cells;
    m.levelFile = nullptr;
    m.themeFile = themeFile;
    m.setupMatch(static_cast<int>(h.players.size()), screen);
    // From here on the match holds no pointer to the header's cells; the player names set below do
    // stay borrowed from it.
    m.levelCells = nullptr;
    for (int i = 0; i < m.playerCount; ++i) {
        const ReplayPlayer& p = h.players[static_cast<size_t>(i)];
        PlayerState& player = m.players[i];
        player.slot = p.slot;
        player.isComputer = p.computer;
        player.name = p.name.c_str();
        player.snake.bank = snakeBanks ? snakeBanks[i] : nullptr;
        player.snake.placeSpawnMarker(screen, 0);
    }
}

// Bits are only ever set to computer, never back, and bits at or above playerCount have no effect.
// A mask of 5 (binary 101) hands over players 0 and 2.
void handPlayersToComputer(MatchState& m, uint32_t players) {
    for (int i = 0; i < m.playerCount; ++i)
        if (players & 1u << i) m.players[i].isComputer = true;
}

std::string matchEndSummary(const MatchState& m, int ticks) {
    std::string text = std::to_string(ticks) + " ticks, scores";
    for (int i = 0; i < m.playerCount; ++i) text += " " + std::to_string(m.players[i].score);
    // The text needs 30 bytes: 13 for the words, 16 hex digits and the closing null.
    char hash[32];
    std::snprintf(hash, sizeof hash, ", state hash %016" PRIx64, matchStateHash(m));
    return text + hash;
}
