// Countdown: the get-ready count shown over the arena before a match's first tick.
#include "game/Countdown.h"

#include <algorithm>

#include "game/LevelMap.h"
#include "game/MatchLoop.h"
#include "game/MatchState.h"
#include "game/PlayerState.h"
#include "gfx/DisplayPresenter.h"
#include "gfx/StringTable.h"
#include "gfx/Vrek_Sprite.h"
#include "gfx/draw.h"
#include "gfx/text.h"
#include "ui/KeyLabel.h"
#include "ui/UiStyle.h"

namespace {

constexpr int labelPadding = 4;
constexpr int labelNameWidth = 150;  // a longer name is cut at its end
constexpr int labelGap = 12;         // between the spawn point and the box

// Without a string table the labels are empty, and the callers can still join and measure them.
const char* textOf(const MatchContext& context, const char* key) {
    return context.strings ? context.strings->getText(key) : "";
}

// The height of a line of the font: its glyphs' height, 10 for a font without glyphs.
int lineHeight(Vrek_Sprite* font) {
    if (!font || font->frameCount < 34 || !font->frames[33].surface) return 10;
    return font->frames[33].surface->h + 2;
}

// A slot outside the table counts as a computer's, so slotDevice is never read out of range.
int deviceOf(const MatchContext& context, const PlayerState& player) {
    if (player.slot < 0 || player.slot >= matchSlotCount) return matchDeviceComputer;
    return context.slotDevice[player.slot];
}

// The widest of the three rows sets the width. The 44 is the column of the snake picture, five
// frames at steps of 8 pixels and a gap of 4; it must match the name's offset in drawLabel, as
// must the cut of the name.
int labelWidth(const MatchContext& context, Vrek_Sprite* small, const PlayerState& player,
               const PlayerKeyLines& lines) {
    int w = 44 + textWidth(context.mediumFont, fitText(context.mediumFont, player.name,
                                                       labelNameWidth).c_str());
    w = std::max(w, textWidth(small, lines.steer.c_str()));
    w = std::max(w, textWidth(small, lines.fire.c_str()));
    return w + 2 * labelPadding;
}

void drawLabel(MatchState& match, const MatchContext& context, const PlayerState& player,
               std::vector<SDL_Rect>* taken) {
    Vrek_Sprite* small = match.panelFont ? match.panelFont : context.mediumFont;
    const PlayerKeyLines lines = playerKeyLines(context, player);
    // At least 10 because the snake picture starts 2 pixels down and a cell is 8 high.
    const int nameHeight = std::max(lineHeight(context.mediumFont), 10);
    const int h = nameHeight + 2 * lineHeight(small) + 2 * labelPadding;
    const SDL_Rect box = countdownLabelBox(player.snake.spawnX, player.snake.spawnY,
                                           labelWidth(context, small, player, lines), h, *taken);
    // Recorded at once so that the boxes of later players keep clear of this one.
    taken->push_back(box);
    fillRect(context.screen, box.x, box.y, box.w, box.h, SDL_Color{0, 0, 0, 0});
    drawRect(context.screen, box.x, box.y, box.w, box.h,
             SDL_Color{countdownLabelFrameR, countdownLabelFrameG, countdownLabelFrameB, 0});
    const int x = box.x + labelPadding;
    int y = box.y + labelPadding;
    if (player.snake.bank) {
        // The snake as the score panel shows it: head, three segments, tail.
        player.snake.bank->drawFrame(context.screen, x, y + 2, 14);
        for (int k = 1; k <= 3; k++) player.snake.bank->drawFrame(context.screen, x + 8 * k, y + 2, 2);
        player.snake.bank->drawFrame(context.screen, x + 32, y + 2, 18);
    }
    drawText(context.screen, context.mediumFont, x + 44, y,
             fitText(context.mediumFont, player.name, labelNameWidth).c_str());
    y += nameHeight;
    drawText(context.screen, small, x, y, lines.steer.c_str());
    drawText(context.screen, small, x, y + lineHeight(small), lines.fire.c_str());
}

}  // namespace

std::string steeringKeys(const StringTable* strings, const int32_t* keys, bool relative) {
    auto name = [strings](int32_t symbol) { return std::string(keyLabel(strings, symbol)); };
    if (relative) return name(keys[commandTurnLeft]) + "  " + name(keys[commandTurnRight]);
    // The order on screen is up, left, down, right, whatever order the command indices have.
    return name(keys[commandUp]) + "  " + name(keys[commandLeft]) + "  " + name(keys[commandDown]) +
           "  " + name(keys[commandRight]);
}

// In a count of 3000 ms, 999 gives 3 - 2997 / 3000 = 3, 1000 gives 2 and 2999 gives 1; at 3000 the
// result is 0.
int countdownNumber(Uint32 elapsed, Uint32 length) {
    // This also keeps a zero length out of the division below, and keeps the quotient under
    // countdownSteps, so a running count never shows 0.
    if (elapsed >= length || length == 0) return 0;
    return countdownSteps - static_cast<int>(elapsed * countdownSteps / length);
}

PlayerKeyLines playerKeyLines(const MatchContext& context, const PlayerState& player) {
    PlayerKeyLines lines;
    if (player.isComputer) return lines;
    const int device = deviceOf(context, player);
    // The slot is checked again here because slotSteering is indexed by it directly.
    const bool relative = player.slot >= 0 && player.slot < matchSlotCount &&
                          context.slotSteering[player.slot] == matchSteeringRelative;
    const std::string steer = std::string(textOf(context, "[GRSTEER]")) + " ";
    const std::string fire = std::string(textOf(context, "[GRFIRE]")) + " ";
    // Only a key set's device number may index context.keys; a joystick has no row read there.
    if (device == matchDeviceKeySet1 || device == matchDeviceKeySet2) {
        lines.steer = steer + steeringKeys(context.strings, context.keys[device], relative);
        lines.fire = fire + keyLabel(context.strings, context.keys[device][commandFire]);
    } else if (device >= matchDeviceJoystick1) {
        // Sticks are numbered from 1 for the player: matchDeviceJoystick1 itself shows as 1.
        // Steering and fire both name the same stick.
        const std::string stick =
            std::string(textOf(context, "[GRSTICK]")) + " " +
            std::to_string(device - matchDeviceJoystick1 + 1);
        lines.steer = steer + stick;
        lines.fire = fire + stick;
    }
    // A device that fits neither branch leaves both lines empty; drawLabel still keeps room for
    // them.
    return lines;
}

SDL_Rect countdownLabelBox(int spawnX, int spawnY, int w, int h,
                           const std::vector<SDL_Rect>& taken) {
    const int cellX = spawnX * cellSize;
    const int cellY = spawnY * cellSize + arenaTop;
    // The arena's pixel limits are 640 to the right and 32 + 448 = 480 at the bottom.
    const int right = arenaWidth * cellSize;
    const int bottom = arenaTop + arenaHeight * cellSize;
    // Inside the arena, the spawn point's cell left uncovered where there is room for that.
    const auto inside = [&](int x, int y) {
        // The lower limit is applied last, so a box wider than the arena starts at column 0.
        x = std::max(0, std::min(x, right - w));
        y = std::max(arenaTop, std::min(y, bottom - h));
        return SDL_Rect{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                        static_cast<Uint16>(h)};
    };
    const int besideRight = cellX + cellSize + labelGap;
    const int besideLeft = cellX - labelGap - w;
    // With w = 150, a spawn in column 10 gives besideRight = 80 + 8 + 12 = 100, which fits. Column
    // 70 gives 580, and 730 is past 640, so the left side at 560 - 12 - 150 = 398 goes first.
    const int first = besideRight + w > right ? besideLeft : besideRight;
    const int second = first == besideRight ? besideLeft : besideRight;
    const int middle = cellY + cellSize / 2 - h / 2;
    const auto meets = [](const SDL_Rect& a, const SDL_Rect& b) {
        // The strict comparisons let two boxes touch edge to edge without counting as an overlap.
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    const auto isFree = [&](const SDL_Rect& candidate) {
        for (const SDL_Rect& other : taken)
            if (meets(candidate, other)) return false;
        return true;
    };
    // Beside the spawn point first, then ever further up and down on either side, in half
    // heights: the nearest free place.
    const int step = std::max(h / 2, cellSize);
    // The step is at least one cell, so k * step grows and the search ends even for a very flat
    // box. A box 40 high moves in steps of 20, up to k = 22.
    for (int k = 0; k * step <= bottom - arenaTop; ++k) {
        for (const int dy : {k * step, -k * step}) {
            // Both sides are tried at one height before the box moves further away. The candidate
            // is tested after clamping, since that is where it would be drawn.
            for (const int x : {first, second}) {
                const SDL_Rect candidate = inside(x, middle + dy);
                if (isFree(candidate)) return candidate;
            }
            // At k = 0 both offsets are 0, so a second pass would test the same places again.
            if (k == 0) break;
        }
    }
    // With no free place left, the box goes to its preferred spot and may cover another.
    return inside(first, middle);
}

// All markers are drawn before the first box, so a box that reaches over another player's spawn
// point stays readable.
void drawCountdownLabels(MatchState& match, const MatchContext& context) {
    for (int i = 0; i < match.playerCount; ++i) {
        const Snake& snake = match.players[i].snake;
        if (snake.waiting && !snake.absent) snake.drawSpawnMarker(context.screen);
    }
    // The number shows in the middle of the arena throughout: no box goes under it.
    std::vector<SDL_Rect> taken = {SDL_Rect{countdownBoxX, countdownBoxY, countdownBoxW, countdownBoxH}};
    // Boxes are placed in player order, so a lower index gets its preferred place first and later
    // ones give way.
    for (int i = 0; i < match.playerCount; ++i) {
        const PlayerState& player = match.players[i];
        if (!player.isComputer && !player.snake.absent) drawLabel(match, context, player, &taken);
    }
}

void drawCountdownNumber(const MatchContext& context, int number) {
    SDL_Surface* screen = context.screen;
    // Filling the whole box wipes the previous digit, which the new one might not cover.
    fillRect(screen, countdownBoxX, countdownBoxY, countdownBoxW, countdownBoxH,
             SDL_Color{0, 0, 0, 0});
    // Without a style the number stands on the plain box, with no frame.
    if (context.style)
        drawGradientFrame(screen, countdownBoxX, countdownBoxY, countdownBoxW, countdownBoxH,
                          context.style->colour4, context.style->colour5, context.style->colour6);
    const std::string digit = std::to_string(number);
    drawTextCentred(screen, context.bigFont, countdownBoxX, countdownBoxY + 12, countdownBoxW,
                    digit.c_str());
    // Just the number's box is presented. drawCountdownLabels makes no such call itself, so its
    // caller has to see to the players' boxes.
    presentRect(screen, countdownBoxX, countdownBoxY, countdownBoxW, countdownBoxH);
}
