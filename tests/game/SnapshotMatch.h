// SnapshotMatch: a seeded match with computer players and one scripted human, for the tests of
// saved states and of rollback.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "game/MatchDriver.h"
#include "game/MatchRandomSlot.h"
#include "game/TickCommand.h"
#include "gfx/Vrek_Sprite.h"
#include "tests/game/GameTestBanks.h"
#include "tests/support/TestBank.h"

// A 64-bit hash of the screen's rows, eight bytes at a step, to compare pictures tick by tick
// without keeping them.
inline uint64_t screenHash(const SDL_Surface* screen) {
    uint64_t hash = 1469598103934665603ULL;
    const uint8_t* bytes = static_cast<const uint8_t*>(screen->pixels);
    const size_t size = static_cast<size_t>(screen->pitch) * static_cast<size_t>(screen->h);
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        hash = (hash ^ word) * 1099511628211ULL;
        hash ^= hash >> 29;
    }
    for (; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ULL;
    return hash;
}

// The commands a scripted human player gives at a tick: the same for the same seed, player and
// tick whenever they are asked for, about one tick in four, fire among them.
inline TickCommands scriptedCommands(int seed, int player, int tick) {
    std::mt19937 random(static_cast<uint32_t>(seed * 7919 + player * 104729 + tick));
    TickCommands out;
    if (random() % 4 == 0) out.push_back(TickCommand{player, static_cast<int>(random() % 7)});
    return out;
}

// A match as the game sets it up, with the test banks, many meals and bonuses and a short
// time of remains, so shots, remains and items all come about in a few hundred ticks.
class SnapshotMatch {
public:
    // Writes its banks into the working directory (a test's temporary folder).
    bool setUp(int seed, int players, unsigned computerMask) {
        if (!writeTestTheme("snap.thm") || !writeTestSnakeBank("snap.snk")) return false;
        SDL_Surface* format =
            SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 16, 0xF800, 0x07E0, 0x001F, 0);
        const bool loaded = snakeBank.load("snap.snk", format->format);
        SDL_FreeSurface(format);
        if (!loaded) return false;
        MatchSettings settings;
        settings.pointsToWin = 1000000;
        settings.mealCount = 20;
        settings.bonusCount = 20;
        settings.maxAmmo = 10;
        driver.checkEveryTick = false;
        if (!driver.setUp(settings, nullptr, "snap.thm", seed, players, computerMask, &snakeBank) ||
            !loadPanelFont())
            return false;
        match().panelFont = &panelFont;
        match().drawMatch(screen());
        return true;
    }
    MatchState& match() { return driver.match(); }
    SDL_Surface* screen() { return driver.screen(); }

    MatchDriver driver;
    Vrek_Sprite snakeBank;
    Vrek_Sprite panelFont;

private:
    // Every character a box of its own colour, so a changed score changes the panel's pixels.
    bool loadPanelFont() {
        std::vector<BankFrame> glyphs;
        for (int code = 32; code < 128; code++) {
            const uint32_t colour = 0x030507u * static_cast<uint32_t>(code) & 0xFFFFFFu;
            std::vector<std::vector<uint32_t>> rows(8, std::vector<uint32_t>(6, colour));
            for (auto& row : rows) row[5] = bankTransparent;
            glyphs.push_back(frameFromRows(rows));
        }
        return writeTestBank("snap.fnt", glyphs) && panelFont.load("snap.fnt", screen()->format);
    }
};
