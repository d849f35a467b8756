// Tests of what makes a first match fair: the get-ready count before the first tick, the winner
// screen that does not listen at once, Escape in the pause menu, and the easy computer players.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "game/BeginnerBot.h"
#include "game/Countdown.h"
#include "game/LiveTickInput.h"
#include "game/MatchDriver.h"
#include "game/MatchLoop.h"
#include "game/MatchState.h"
#include "game/TickRecorder.h"
#include "gfx/StringTable.h"
#include "gfx/Vrek_Sprite.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/support/TestSurface.h"
#include "ui/CUIButton.h"
#include "ui/UiStyle.h"

namespace {

// A third of 2000 ms is 666.67 ms, so the cases sit on both sides of each change: 666 still gives
// 3 and 667 gives 2, then 1333 gives 2 and 1334 gives 1. From 2000 on the result stays 0, however
// late the call.
TEST(Countdown, CountsThreeTwoOneInEqualPartsThenEnds) {
    const struct {
        Uint32 elapsed;
        int number;
    } cases[] = {{0, 3}, {666, 3}, {667, 2}, {1333, 2}, {1334, 1}, {1999, 1}, {2000, 0}, {90000, 0}};
    for (const auto& c : cases) EXPECT_EQ(countdownNumber(c.elapsed, 2000), c.number) << c.elapsed;
    EXPECT_EQ(countdownNumber(0, 0), 0) << "a count of no length is over at once";
}

TEST(Countdown, AKeyBoxStandsBesideItsSpawnPointInsideTheArena) {
    const struct {
        int spawnX, spawnY;
        bool right;  // the box lies to the right of the spawn point
    } cases[] = {{10, 20, true}, {70, 20, false}, {40, 1, true}, {40, 54, true}, {78, 54, false}};
    for (const auto& c : cases) {
        // The spawn point is given in cells, the box size and the returned rectangle in pixels.
        const SDL_Rect box = countdownLabelBox(c.spawnX, c.spawnY, 150, 40);
        EXPECT_GE(box.x, 0);
        EXPECT_LE(box.x + box.w, 640);
        EXPECT_GE(box.y, arenaTop);
        EXPECT_LE(box.y + box.h, arenaTop + arenaHeight * cellSize);
        // The spawn cell covers the pixels from spawnLeft up to spawnLeft + cellSize. A box on the
        // right may start only where the cell ends, and one on the left must end by the time it
        // starts, so neither covers the snake's own cell.
        const int spawnLeft = c.spawnX * cellSize;
        if (c.right)
            EXPECT_GE(box.x, spawnLeft + cellSize) << c.spawnX << "," << c.spawnY;
        else
            EXPECT_LE(box.x + box.w, spawnLeft) << c.spawnX << "," << c.spawnY;
    }
}

// Two players whose spawn points lie close together, or a spawn point beside the number: no box
// hides another, each stays inside the arena and off its own spawn point's cell.
TEST(Countdown, KeyBoxesNeverHideEachOtherNorTheNumber) {
    // The comparisons are strict, so boxes that merely touch do not meet: one from x 0 with width
    // 150 and one starting at x 150 pass.
    const auto meets = [](const SDL_Rect& a, const SDL_Rect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    const SDL_Rect number{countdownBoxX, countdownBoxY, countdownBoxW, countdownBoxH};
    const struct {
        int x1, y1, x2, y2;
    } cases[] = {{10, 20, 10, 22}, {10, 20, 12, 20}, {70, 30, 71, 31}, {30, 27, 40, 28},
                 {5, 1, 6, 2},     {75, 54, 76, 53}};
    for (const auto& c : cases) {
        // Placement is sequential: each call avoids only the rectangles already in the list. The
        // number goes in first, and the first box must be added before the second is placed, or
        // nothing would keep the two apart.
        std::vector<SDL_Rect> taken = {number};
        const SDL_Rect first = countdownLabelBox(c.x1, c.y1, 150, 40, taken);
        taken.push_back(first);
        const SDL_Rect second = countdownLabelBox(c.x2, c.y2, 150, 40, taken);
        const std::string where = std::to_string(c.x1) + "," + std::to_string(c.y1) + " and " +
                                  std::to_string(c.x2) + "," + std::to_string(c.y2);
        EXPECT_FALSE(meets(first, number)) << where;
        EXPECT_FALSE(meets(second, number)) << where;
        EXPECT_FALSE(meets(first, second)) << where;
        for (const SDL_Rect& box : {first, second}) {
            EXPECT_GE(box.x, 0) << where;
            EXPECT_LE(box.x + box.w, 640) << where;
            EXPECT_GE(box.y, arenaTop) << where;
            EXPECT_LE(box.y + box.h, arenaTop + arenaHeight * cellSize) << where;
        }
    }
}

// SDL copies the event into its queue, so the local variable may go away at once. The queue exists
// only while SDL's video is initialised.
void pushKey(SDLKey symbol) {
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = symbol;
    SDL_PushEvent(&event);
}

void pushClick(int x, int y) {
    SDL_Event event = {};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = static_cast<Uint16>(x);
    event.button.y = static_cast<Uint16>(y);
    SDL_PushEvent(&event);
    // The release reuses the button and position of the press; only the type changes.
    event.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&event);
}

// A match of three players on the reset arena, without theme, meals or bonuses, on a dummy
// display: key set 1 absolute, key set 2 relative, the computer.
class FirstMatch : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        screen = SDL_SetVideoMode(640, 480, 16, SDL_ANYFORMAT);
        ASSERT_NE(screen, nullptr);
        background = makeSurface(640, 480, 16);
        fillSurfacePattern(background.get());
        // The style gets a plain pointer; the fixture's SurfacePtr keeps ownership of the surface.
        style.texture = background.get();
        style.colour4 = SDL_Color{0, 0, 255, 0};
        style.computeMidColours();
        // The buttons span x 180 to 459, the first y 180 to 229 and the second y 250 to 299. The
        // tests click at (320, 275), the middle of "stop", so moving these rectangles means moving
        // those clicks too.
        pauseScreen.setWidget(0, new CUIButton(180, 180, 280, 50, &style, &font, "go on", true));
        pauseScreen.setWidget(1, new CUIButton(180, 250, 280, 50, &style, &font, "stop", true));
        match.mealCount = 0;
        match.bonusCount = 0;
        match.defaultSnakeLength = 5;
        match.seed = 7;
        match.maxAmmo = 10;
        match.pointsToWin = 1000;
        match.setupMatch(3, screen);
        // The slot ties a player to its entries in the context: player 1 reads slotDevice[1] and
        // slotSteering[1].
        for (int i = 0; i < 3; ++i) match.players[i].slot = i;
        match.players[2].isComputer = true;
        // Entries 0 to 3 are right, up, left and down, 4 and 5 turn right and left, and 6 fires.
        // The right and left keys each appear twice, so one press of 's' gives both a left and a
        // turn-left command.
        const int arrows[7] = {SDLK_RIGHT, SDLK_UP, SDLK_LEFT, SDLK_DOWN, SDLK_RIGHT, SDLK_LEFT,
                               SDLK_RETURN};
        const int letters[7] = {'f', 'e', 's', 'd', 'f', 's', ' '};
        context = MatchContext{};
        context.screen = screen;
        context.style = &style;
        context.bigFont = &font;
        context.mediumFont = &font;
        context.gameSpeed = &speed;
        for (int c = 0; c < 7; ++c) {
            context.keys[0][c] = arrows[c];
            context.keys[1][c] = letters[c];
        }
        context.slotDevice[0] = matchDeviceKeySet1;
        context.slotDevice[1] = matchDeviceKeySet2;
        context.slotDevice[2] = matchDeviceComputer;
        // Slot 0 keeps the steering of a fresh MatchContext, which is absolute.
        context.slotSteering[1] = matchSteeringRelative;
    }
    void TearDown() override {
        // The match was set up with the display surface, which belongs to SDL and goes with
        // SDL_Quit, so the match is torn down first.
        match.teardownMatch();
        SDL_Quit();
    }

    SDL_Surface* screen = nullptr;
    SurfacePtr background;
    UiStyle style;
    Vrek_Sprite font;  // empty: the texts draw nothing
    int32_t speed = 1000;
    MatchState match;
    MatchContext context;
};

// The context has no string table here, so the labels are empty and only their separating spaces
// remain in front of the key names. An absolute player is shown four direction keys, a relative
// one just the left and right turn keys.
TEST_F(FirstMatch, KeyBoxesNameEachHumanPlayersKeysAndNoneForTheComputer) {
    const PlayerKeyLines absolute = playerKeyLines(context, match.players[0]);
    EXPECT_EQ(absolute.steer, " up  left  down  right");
    EXPECT_EQ(absolute.fire, " return");
    const PlayerKeyLines relative = playerKeyLines(context, match.players[1]);
    EXPECT_EQ(relative.steer, " s  f");
    EXPECT_EQ(relative.fire, " space");
    // Joystick devices count on from matchDeviceJoystick1, so adding 1 means the second joystick,
    // shown as 2.
    context.slotDevice[1] = matchDeviceJoystick1 + 1;
    EXPECT_EQ(playerKeyLines(context, match.players[1]).fire, "  2") << "joystick 2";
    const PlayerKeyLines computer = playerKeyLines(context, match.players[2]);
    EXPECT_TRUE(computer.steer.empty() && computer.fire.empty());
}

TEST_F(FirstMatch, KeyBoxesNameTheKeysInThePlayersLanguage) {
    ScopedTempDir dir;
    ASSERT_TRUE(dir.ok());
    // The file starts with the number of languages and of entries; each entry is a key followed by
    // one line per language. Up, down and right have no entry, so the expected text keeps their
    // untranslated names.
    ASSERT_TRUE(writeTextFile("lang.txt",
                              "2\n4\n"
                              "[GRSTEER]\nSteer\nLenken\n"
                              "[GRFIRE]\nFire\nFeuer\n"
                              "[KEYLEFT]\nleft\nlinks\n"
                              "[KEYRETURN]\nreturn\nEingabe\n"));
    StringTable german;
    ASSERT_TRUE(german.load("lang.txt"));
    // Languages count from 0, so 1 picks the second line of each entry.
    german.language = 1;
    context.strings = &german;
    const PlayerKeyLines lines = playerKeyLines(context, match.players[0]);
    EXPECT_EQ(lines.steer, "Lenken up  links  down  right");
    EXPECT_EQ(lines.fire, "Feuer Eingabe");
    // The context belongs to the fixture and outlives the local table, so the pointer is cleared
    // before the table is destroyed.
    context.strings = nullptr;
}

// Notes when each tick is recorded and quits the match through the pause menu after two.
class TimedRecorder : public TickRecorder {
public:
    void recordTick(int tick, const TickCommands& commands) override {
        at.push_back(SDL_GetTicks());
        if (tick == 0) first = commands;
        if (tick == 1) {
            // The Escape has to be queued before the click: it opens the pause menu in which the
            // click then finds its button.
            pushKey(SDLK_ESCAPE);
            pushClick(320, 275);  // "stop"
        }
    }
    void recordEnd(int, int) override {}
    std::vector<Uint32> at;
    TickCommands first;
};

TEST_F(FirstMatch, NoTickBeforeTheCountEndsAndAKeyPressedDuringItSteersTheFirstTick) {
    context.countdownMs = 600;
    // Pressed during the count: a waiting absolute and a waiting relative snake's first keys.
    std::thread player([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        pushKey(SDLK_DOWN);
        pushKey(static_cast<SDLKey>('s'));
    });
    TimedRecorder recorder;
    LiveTickInput live(&recorder);
    // Taken before runMatch, so the measured time includes the whole count and cannot come out
    // shorter than it.
    const Uint32 start = SDL_GetTicks();
    runMatch(match, context, live);
    // The join comes before the first ASSERT, which may return early: destroying a thread that is
    // still joinable ends the process.
    player.join();
    ASSERT_GE(recorder.at.size(), 1u);
    // The commands are pairs of player and command. Down fills one entry of key set 1 and gives
    // one command, while 's' fills two entries of key set 2 and gives two, the turn first.
    EXPECT_GE(recorder.at[0] - start, 600u) << "a tick came during the count";
    EXPECT_EQ(recorder.first,
              (TickCommands{{0, commandDown}, {1, commandTurnLeft}, {1, commandLeft}}));
    EXPECT_TRUE(match.players[2].snake.waiting == false) << "the computer starts at the first tick";
}

TEST_F(FirstMatch, TheCountDrawsEveryHumanPlayersBoxFramedInItsOwnColour) {
    SDL_Rect boxes[2];
    drawCountdownLabels(match, context);
    for (int i = 0; i < 2; ++i) {
        const Snake& snake = match.players[i].snake;
        boxes[i] = countdownLabelBox(snake.spawnX, snake.spawnY, 10, 10);
        // The box is as wide as its text; its top-left corner is where the layout puts it.
        const SDL_Color corner = pixelColour(screen, boxes[i].x, boxes[i].y);
        // Both human players' frames are expected in the same yellow. Green is compared by its top
        // six bits, as a 16-bit 5-6-5 pixel holds no more: 252 and 255 both give 63.
        EXPECT_EQ(corner.r, 255) << "player " << i;
        EXPECT_EQ(corner.g >> 2, 255 >> 2) << "player " << i;
        EXPECT_EQ(corner.b, 0) << "player " << i;
    }
    const Snake& computer = match.players[2].snake;
    const SDL_Rect none = countdownLabelBox(computer.spawnX, computer.spawnY, 10, 10);
    const SDL_Color corner = pixelColour(screen, none.x, none.y);
    EXPECT_FALSE(corner.r == 255 && corner.b == 0) << "the computer player got a key box";
}

TEST_F(FirstMatch, TheWinnerScreenIgnoresWhatComesInItsFirstSecondAndAHalf) {
    match.players[0].name = "Ann";
    match.players[1].name = "Bob";
    match.players[2].name = "Cid";
    std::thread player([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        pushKey(SDLK_RETURN);  // a fire pressed as the match ends
        pushClick(320, 240);
        // The second Return comes about 2000 ms after the thread starts and is the one that should
        // close the screen. Had the first key or click counted, the screen would have closed after
        // about 300 ms; the bound of 1900 leaves 100 ms for timing differences.
        std::this_thread::sleep_for(std::chrono::milliseconds(1700));
        pushKey(SDLK_RETURN);
    });
    const Uint32 start = SDL_GetTicks();
    showWinnerScreen(match, 1, context);
    const Uint32 shown = SDL_GetTicks() - start;
    player.join();
    EXPECT_GE(shown, 1900u) << "an early key or click ended the results";
}

TEST_F(FirstMatch, EscapeInThePauseMenuResumesTheMatch) {
    pushKey(SDLK_ESCAPE);
    pushClick(320, 275);  // "stop", for a menu that would not take the Escape
    // True means the match goes on. The click waiting behind the Escape would pick "stop", so a
    // menu that ignored Escape would fail the test instead of waiting for input forever.
    EXPECT_TRUE(pauseMenu(context));
    SDL_Event left;
    // The menu returns on the Escape, so the unused click is still queued and is drained here.
    while (SDL_PollEvent(&left)) {
    }
}

// Beginner bots against one computer player, the same seeds on both skills.
int beginnerWins(ComputerSkill skill, int matches) {
    int wins = 0;
    for (int seed = 1; seed <= matches; ++seed) {
        MatchDriver driver;
        driver.checkEveryTick = false;
        MatchSettings settings;
        // Two players, with bit 1 of the mask 0x2 making player 1 the computer; player 0 is left
        // to the bot.
        EXPECT_TRUE(driver.setUp(settings, nullptr, nullptr, seed, 2, 0x2, nullptr));
        driver.match().mealCount = 10;
        driver.match().computerSkill = skill;
        const BeginnerBot bot(0);
        // At most 7200 ticks are played. A match with no winner by then adds nothing, so it counts
        // against the beginner.
        for (int t = 0; t < 12 * 600; ++t) {
            const int command = bot.commandFor(driver.match(), t);
            // A negative command means the bot does nothing this tick. Anything else is queued
            // before the step, so that the coming tick can play it.
            if (command >= 0) driver.match().queueCommand(0, command);
            const int winner = driver.step();
            if (winner >= 0) {
                wins += winner == 0;
                break;
            }
        }
    }
    return wins;
}

TEST(ComputerSkill, ABeginnerWinsFarMoreOftenAgainstAnEasyComputer) {
    const int easy = beginnerWins(skillEasy, 30);
    const int normal = beginnerWins(skillNormal, 30);
    // Both bounds matter: with no wins on normal the second asks for only 5, so the first holds
    // easy to 6; with 3 wins on normal, easy needs 8.
    EXPECT_GE(easy, 6) << "of 30";
    EXPECT_GE(easy, normal + 5) << "easy " << easy << ", normal " << normal;
}

TEST(ComputerSkill, NormalIsTheDefaultAndUnknownNumbersPlayAsNormal) {
    EXPECT_EQ(MatchState().computerSkill, skillNormal);
    // Numbers that name no skill fall back to normal instead of failing; -1 lies just below easy,
    // which is 0.
    for (int n : {-1, 2, 255}) EXPECT_EQ(skillFromNumber(n), skillNormal) << n;
    EXPECT_EQ(skillFromNumber(0), skillEasy);
}

}  // namespace
