// MatchState: the full redraw of a match and the score panel.
#include <cstdio>
#include <string>

#include "game/MatchState.h"
#include "gfx/Vrek_Sprite.h"
#include "gfx/draw.h"
#include "gfx/text.h"

namespace {

constexpr int panelHeight = 32;
constexpr int panelEntryWidth = 160;
constexpr int panelRowHeight = 16;
constexpr int panelNameWidth = 70;  // names wider than this are cut at their end

SDL_Color colour(Uint8 r, Uint8 g, Uint8 b) {
    SDL_Color c;
    c.r = r;
    c.g = g;
    c.b = b;
    c.unused = 0;
    return c;
}

void drawSmallSnake(SDL_Surface* screen, Vrek_Sprite* bank, int x0, int y) {
    if (!bank) return;
    bank->drawFrame(screen, x0, y, 14);
    for (int k = 1; k <= 3; k++) bank->drawFrame(screen, x0 + 8 * k, y, 2);
    bank->drawFrame(screen, x0 + 32, y, 18);
}

}  // namespace

void MatchState::drawMatch(SDL_Surface* screen) {
    map->drawArena(screen);
    drawPanel(screen);
    if (meals) meals->drawItems(screen);
    if (bonuses) bonuses->drawItems(screen);
}

void MatchState::drawPanel(SDL_Surface* screen) {
    if (!screen) return;
    fillRect(screen, 0, 0, 640, panelHeight, colour(0, 0, 0));
    for (int i = 0; i < playerCount; i++) {
        const PlayerState& player = players[i];
        int x0 = panelEntryWidth * (i % 4);
        int y0 = panelRowHeight * (i / 4);
        drawSmallSnake(screen, player.snake.bank, x0, y0 + 2);
        // A long name keeps its beginning, which tells players apart better than its end.
        const std::string name = fitText(panelFont, player.name, panelNameWidth);
        drawText(screen, panelFont, x0 + 46, y0 + 2, name.c_str());
        char score[24];
        std::snprintf(score, sizeof score, ": %d", player.score);
        drawText(screen, panelFont, x0 + 50 + textWidth(panelFont, name.c_str()), y0 + 2, score);
        // One bar per shot in hand; more than fit on the screen are not drawn.
        int bars = player.ammo < 46 ? player.ammo : 46;
        for (int k = 0; k < bars; k++)
            drawRect(screen, x0 + 10 + 14 * k, y0 + 12, 10, 2, colour(0, 0, 255));
    }
}
