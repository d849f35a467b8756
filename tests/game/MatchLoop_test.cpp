// Tests of the match loop: key and joystick dispatch for both steerings and both key sets, the
// tick delay, the winner ordering, the pause menu and the winner screen's wait.
#include "game/MatchLoop.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/LiveTickInput.h"
#include "game/MatchState.h"
#include "game/TickInput.h"
#include "game/TickRecorder.h"
#include "gfx/Vrek_Sprite.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/support/TestBank.h"
#include "tests/support/TestSurface.h"
#include "ui/CUIButton.h"
#include "ui/FreshPress.h"
#include "ui/UiStyle.h"

namespace {

std::vector<int> keyList(const int32_t keys[7], bool relative, bool waiting, int symbol) {
    int out[8];
    const int n = keyCommands(keys, relative, waiting, symbol, out);
    return std::vector<int>(out, out + n);
}

std::vector<int> axisList(bool relative, bool waiting, int axis, int value) {
    int out[4];
    const int n = axisCommands(relative, waiting, axis, value, out);
    return std::vector<int>(out, out + n);
}

// Key set 1 as the defaults give it: the arrows twice and Return.
const int32_t arrows[7] = {SDLK_RIGHT, SDLK_UP,   SDLK_LEFT,  SDLK_DOWN,
                           SDLK_RIGHT, SDLK_LEFT, SDLK_RETURN};
const int32_t letters[7] = {'f', 'e', 's', 'd', 'f', 's', ' '};

TEST(MatchKeyCommands, FollowTheSteeringAndTheWaitingSnake) {
    struct Case {
        bool relative;
        bool waiting;
        int symbol;
        std::vector<int> commands;
    };
    const Case cases[] = {
        {false, false, SDLK_RIGHT, {commandRight}},
        {false, true, SDLK_UP, {commandUp}},
        {false, false, SDLK_RETURN, {commandFire}},
        {false, false, 'q', {}},
        // Relative steering: Right turns; a waiting snake also gets the heading.
        {true, false, SDLK_RIGHT, {commandTurnRight}},
        {true, true, SDLK_RIGHT, {commandTurnRight, commandRight}},
        {true, true, SDLK_LEFT, {commandTurnLeft, commandLeft}},
        {true, false, SDLK_UP, {}},
        {true, true, SDLK_DOWN, {commandDown}},
        {true, false, SDLK_RETURN, {commandFire}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyList(arrows, c.relative, c.waiting, c.symbol), c.commands)
            << "relative " << c.relative << " waiting " << c.waiting << " key " << c.symbol;
}

TEST(MatchKeyCommands, AKeyOnEveryFieldGivesEveryCommandInOrder) {
    const int32_t same[7] = {'k', 'k', 'k', 'k', 'k', 'k', 'k'};
    EXPECT_EQ(keyList(same, true, true, 'k'),
              std::vector<int>({commandFire, commandTurnLeft, commandTurnRight, commandDown,
                                commandLeft, commandRight, commandUp}));
    EXPECT_EQ(keyList(same, true, false, 'k'),
              std::vector<int>({commandFire, commandTurnLeft, commandTurnRight}));
}

TEST(MatchAxisCommands, FollowTheSteeringAndTheWaitingSnake) {
    struct Case {
        bool relative;
        bool waiting;
        int axis;
        int value;
        std::vector<int> commands;
    };
    const Case cases[] = {
        {false, false, 0, 32767, {commandRight}},
        {false, false, 0, -32768, {commandLeft}},
        {false, false, 1, -32768, {commandUp}},
        {false, false, 1, 32767, {commandDown}},
        {false, false, 0, 0, {}},
        {false, false, 2, 32767, {}},
        {false, false, 0, 500, {}},  // the noise of a stick at rest
        {true, false, 0, 32767, {commandTurnRight}},
        {true, false, 0, -32768, {commandTurnLeft}},
        {true, false, 1, -32768, {}},
        {true, true, 1, -32768, {commandUp}},
        {true, true, 0, 32767, {commandTurnRight, commandRight}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(axisList(c.relative, c.waiting, c.axis, c.value), c.commands)
            << "relative " << c.relative << " waiting " << c.waiting << " axis " << c.axis
            << " value " << c.value;
}

TEST(MatchTick, DelayIsASecondDividedByTheSpeed) {
    EXPECT_EQ(tickDelay(12), 83);
    EXPECT_EQ(tickDelay(30), 33);
    EXPECT_EQ(tickDelay(1), 1000);
    EXPECT_EQ(tickDelay(0), 1000);
    EXPECT_EQ(tickDelay(-4), 1000);
}

TEST(WinnerOrder, RunsFromTheHighestScoreToTheLowest) {
    struct Case {
        std::vector<int> scores;
        std::vector<int> order;
    };
    const Case cases[] = {
        {{0, 0, 1}, {2, 1, 0}},
        {{5, 3, 9, -2}, {2, 0, 1, 3}},
        {{1, 2, 3, 4, 5, 6, 7, 8}, {7, 6, 5, 4, 3, 2, 1, 0}},
        {{4}, {0}},
        // Equal scores: only a strictly greater score moves a player up.
        {{1, 1}, {0, 1}},
        {{3, 1, 3}, {0, 2, 1}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> order(c.scores.size());
        orderByScore(c.scores.data(), static_cast<int>(c.scores.size()), order.data());
        EXPECT_EQ(order, c.order);
    }
}

// A match of four players on the reset arena, without theme, meals or bonuses, on a dummy
// display, with the pause menu's buttons in place.
class MatchDispatch : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        screen = SDL_SetVideoMode(640, 480, 16, SDL_ANYFORMAT);
        ASSERT_NE(screen, nullptr);
        background = makeSurface(640, 480, 16);
        fillSurfacePattern(background.get());
        style.texture = background.get();
        style.colour4 = rgb(0, 0, 255);
        style.colour6 = rgb(0, 0, 0);
        style.computeMidColours();
        pauseScreen.setWidget(0, new CUIButton(180, 180, 280, 50, &style, &font, "go on", true));
        pauseScreen.setWidget(1, new CUIButton(180, 250, 280, 50, &style, &font, "stop", true));

        setUpMatch(match);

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
        context.slotDevice[5] = matchDeviceJoystick1;
        context.slotSteering[1] = matchSteeringRelative;
        context.slotSteering[5] = matchSteeringRelative;
    }
    void TearDown() override {
        match.teardownMatch();
        SDL_Quit();
    }

    void setUpMatch(MatchState& m) {
        m.mealCount = 0;
        m.bonusCount = 0;
        m.defaultSnakeLength = 5;
        m.seed = 7;
        m.maxAmmo = 10;
        m.setupMatch(4, screen);
        // Slot 0 key set 1 absolute, slot 1 key set 2 relative, slot 2 the computer, slot 5
        // joystick 1 relative.
        const int slots[4] = {0, 1, 2, 5};
        for (int i = 0; i < 4; ++i) m.players[i].slot = slots[i];
        m.players[2].isComputer = true;
    }
    // The queued commands of player i, oldest first.
    std::vector<int> queued(int i) const {
        const PlayerState& p = match.players[i];
        std::vector<int> commands;
        for (int k = p.commandCount - 1; k >= 0; --k) commands.push_back(p.commands[k]);
        return commands;
    }
    void clearQueues() {
        for (int i = 0; i < match.playerCount; ++i) match.players[i].commandCount = 0;
    }
    MatchEventResult key(int symbol) {
        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = static_cast<SDLKey>(symbol);
        return handleMatchEvent(match, context, event);
    }
    void axis(int joystick, int axisNumber, int value) {
        SDL_Event event = {};
        event.type = SDL_JOYAXISMOTION;
        event.jaxis.which = static_cast<Uint8>(joystick);
        event.jaxis.axis = static_cast<Uint8>(axisNumber);
        event.jaxis.value = static_cast<Sint16>(value);
        handleMatchEvent(match, context, event);
    }
    void button(int joystick) {
        SDL_Event event = {};
        event.type = SDL_JOYBUTTONDOWN;
        event.jbutton.which = static_cast<Uint8>(joystick);
        handleMatchEvent(match, context, event);
    }
    static void pushClick(int x, int y) {
        SDL_Event event = {};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.state = SDL_PRESSED;
        event.button.x = static_cast<Uint16>(x);
        event.button.y = static_cast<Uint16>(y);
        SDL_PushEvent(&event);
        event.type = SDL_MOUSEBUTTONUP;
        event.button.state = SDL_RELEASED;
        SDL_PushEvent(&event);
    }
    static void pushKey(SDLKey symbol) {
        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = symbol;
        SDL_PushEvent(&event);
    }

    SDL_Surface* screen = nullptr;
    SurfacePtr background;
    UiStyle style;
    Vrek_Sprite font;  // empty: the texts draw nothing
    int32_t speed = 12;
    MatchState match;
    MatchContext context;
};

TEST_F(MatchDispatch, EachKeySetSteersOnlyItsPlayers) {
    key(SDLK_RIGHT);
    EXPECT_EQ(queued(0), std::vector<int>({commandRight}));
    EXPECT_TRUE(queued(1).empty());
    key('f');
    EXPECT_EQ(queued(1), std::vector<int>({commandTurnRight, commandRight}));  // still waiting
    EXPECT_EQ(queued(0), std::vector<int>({commandRight}));
    match.players[1].snake.waiting = false;
    key('f');
    EXPECT_EQ(queued(1), std::vector<int>({commandTurnRight, commandRight, commandTurnRight}));
    key(' ');
    EXPECT_EQ(queued(1).back(), commandFire);
    for (int i : {2, 3}) EXPECT_TRUE(queued(i).empty()) << "player " << i;
}

TEST_F(MatchDispatch, AKeySharedByTwoSetsGivesBothCommands) {
    context.keys[0][commandLeft] = 'x';
    context.keys[1][commandFire] = 'x';
    key('x');
    EXPECT_EQ(queued(0), std::vector<int>({commandLeft}));
    EXPECT_EQ(queued(1), std::vector<int>({commandFire}));
}

TEST_F(MatchDispatch, JoystickEventsGoToThePlayersOnThatJoystick) {
    axis(0, 1, -32768);  // up, while the snake waits
    EXPECT_EQ(queued(3), std::vector<int>({commandUp}));
    match.players[3].snake.waiting = false;
    axis(0, 1, -32768);  // no command for a moving relative snake
    axis(0, 0, 32767);
    button(0);
    EXPECT_EQ(queued(3), std::vector<int>({commandUp, commandTurnRight, commandFire}));
    clearQueues();
    axis(1, 0, 32767);  // the second joystick has no player
    button(1);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(queued(i).empty()) << "player " << i;
}

TEST_F(MatchDispatch, OtherEventsAndTheWindowCloseLeaveTheMatchAlone) {
    SDL_Event event = {};
    for (Uint8 type :
         {SDL_QUIT, SDL_KEYUP, SDL_MOUSEBUTTONDOWN, SDL_MOUSEMOTION, SDL_JOYHATMOTION}) {
        event.type = type;
        event.key.keysym.sym = SDLK_RIGHT;
        EXPECT_EQ(handleMatchEvent(match, context, event), matchContinues);
    }
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(queued(i).empty());
}

TEST_F(MatchDispatch, EscapeAlwaysPausesAndResumeBringsBackThePicture) {
    context.keys[0][commandFire] = SDLK_ESCAPE;
    fillSurfacePattern(screen);
    SurfacePtr before = makeSurface(640, 480, 16);
    SDL_BlitSurface(screen, nullptr, before.get(), nullptr);
    pushClick(320, 205);  // "go on"
    EXPECT_EQ(key(SDLK_ESCAPE), matchContinues);
    EXPECT_TRUE(queued(0).empty()) << "Escape must not give its command";
    // The menu's rectangle; the dummy driver's software pointer may mark the corner.
    EXPECT_TRUE(regionsEqual(screen, before.get(), 150, 150, 340, 180));
}

TEST_F(MatchDispatch, QuitInThePauseMenuEndsTheMatch) {
    pushClick(320, 275);  // "stop"
    EXPECT_EQ(key(SDLK_ESCAPE), matchQuit);
}

TEST_F(MatchDispatch, TheWinnerScreenWaitsForReturnOrAClick) {
    match.players[0].name = "Ann";
    match.players[1].name = "Bob";
    // Pressed before the screen appeared (the last tick of the match): dropped.
    pushKey(SDLK_RETURN);
    FreshPress::afterShown = [] {
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        pushKey(SDLK_a);
        pushKey(SDLK_RETURN);
        pushKey(SDLK_b);
    };
    showWinnerScreen(match, 1, context);
    FreshPress::afterShown = nullptr;
    SDL_Event left;
    ASSERT_EQ(SDL_PollEvent(&left), 1);
    EXPECT_EQ(left.type, SDL_KEYDOWN);
    EXPECT_EQ(left.key.keysym.sym, SDLK_b);
    EXPECT_EQ(SDL_PollEvent(&left), 0);
    // The background covers the whole screen.
    EXPECT_TRUE(regionsEqual(screen, background.get(), 0, 0, 640, 40));
}

TEST_F(MatchDispatch, WithoutABackgroundTheWinnerScreenIsDrawnOnBlack) {
    match.players[1].name = "Bob";
    style.texture = nullptr;
    fillSurfacePattern(screen);
    drawWinnerScreen(match, 1, context);
    SurfacePtr black = makeSurface(640, 480, 16);
    EXPECT_TRUE(regionsEqual(screen, black.get(), 0, 0, 640, 40));
}

// A pause button that keeps a copy of the display as it is when the menu draws its buttons.
class SnapshotButton : public CUIButton {
public:
    SnapshotButton(UiStyle* style, Vrek_Sprite* font, SDL_Surface** copy)
        : CUIButton(180, 180, 280, 50, style, font, "go on", true), copy(copy) {}
    bool handleEvent(unsigned message, UiParam param1, UiParam param2,
                     SDL_Surface* surface) override {
        if (message == UI_MSG_PAINT && *copy) SDL_BlitSurface(surface, nullptr, *copy, nullptr);
        return CUIButton::handleEvent(message, param1, param2, surface);
    }
    SDL_Surface** copy;  // borrowed
};

TEST_F(MatchDispatch, ThePauseMenuClearsItsRectangleAndFramesIt) {
    fillSurface(screen, rgb(9, 9, 9));
    SurfacePtr shown = makeSurface(640, 480, 16);
    SDL_Surface* copy = shown.get();
    pauseScreen.setWidget(0, new SnapshotButton(&style, &font, &copy));
    pushClick(320, 205);
    EXPECT_EQ(key(SDLK_ESCAPE), matchContinues);
    // Inside the frame the background picture, on it the normal bevel, outside the old picture.
    EXPECT_TRUE(regionsEqual(copy, background.get(), 161, 161, 318, 18));
    EXPECT_TRUE(regionsEqual(copy, background.get(), 161, 300, 318, 19));
    EXPECT_TRUE(pixelIs(copy, 160, 160, 0, 0, 255));
    EXPECT_TRUE(pixelIs(copy, 479, 319, 0, 0, 0));
    const int outside[4][2] = {{159, 160}, {480, 319}, {160, 320}, {300, 159}};
    for (const auto& p : outside)
        EXPECT_TRUE(pixelIs(copy, p[0], p[1], 9, 9, 9)) << p[0] << ", " << p[1];
    // The copy it points to ends with this test.
    pauseScreen.setWidget(0, new CUIButton(180, 180, 280, 50, &style, &font, "go on", true));
}

// The winner screen with real fonts: medium yellow 8 x 12, big white 12 x 16, each glyph with a
// transparent last column.
class WinnerScreen : public MatchDispatch {
protected:
    void SetUp() override {
        MatchDispatch::SetUp();
        ASSERT_TRUE(dir.ok());
        ASSERT_TRUE(writeTestBank("medium.spr", monospaceFontFrames(8, 12, 0xFFFF00)));
        ASSERT_TRUE(writeTestBank("big.spr", monospaceFontFrames(12, 16, 0xFFFFFF)));
        ASSERT_TRUE(medium.load("medium.spr", screen->format));
        ASSERT_TRUE(big.load("big.spr", screen->format));
        context.mediumFont = &medium;
        context.bigFont = &big;
    }
    // Left and right ends of the pixels of one colour in a band of rows.
    void rowExtent(int y, int h, Uint8 r, Uint8 g, Uint8 b, int* left, int* right) {
        const Uint32 wanted = SDL_MapRGB(screen->format, r, g, b);
        *left = 640;
        *right = -1;
        for (int py = y; py < y + h; ++py)
            for (int px = 0; px < 640; ++px)
                if (rawPixel(screen, px, py) == wanted) {
                    if (px < *left) *left = px;
                    if (px > *right) *right = px;
                }
    }
    // Whether the pixels of one colour in row y run from `left` to `right`.
    ::testing::AssertionResult rowRuns(int y, Uint8 r, Uint8 g, Uint8 b, int left, int right) {
        int from, to;
        rowExtent(y, 1, r, g, b, &from, &to);
        if (from == left && to == right) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "row " << y << " runs from " << from << " to " << to
                                             << ", not " << left << " to " << right;
    }
    ScopedTempDir dir;
    Vrek_Sprite medium;
    Vrek_Sprite big;
};

TEST_F(WinnerScreen, NamesTheWinnerAndListsTheScoresFromTheHighest) {
    const char* names[4] = {"A", "BBBBBB", "CCC", "DD"};
    const int scores[4] = {0, 0, 1, -1};
    for (int i = 0; i < 4; ++i) {
        match.players[i].name = names[i];
        match.players[i].score = scores[i];
    }
    drawWinnerScreen(match, 1, context);
    // "BBBBBB " (no text table: an empty winner word) centred by its width, 7 x 12, at y 50.
    EXPECT_TRUE(rowRuns(50, 255, 255, 255, (640 - 7 * 12) / 2, (640 - 7 * 12) / 2 + 6 * 12 - 2));
    int left, right;
    rowExtent(0, 50, 255, 255, 255, &left, &right);
    EXPECT_EQ(right, -1) << "the winner line starts above y 50";
    // Scores 0, 0, 1, -1 are listed as players 2, 1, 0, 3, at x 40 and 35 pixels apart.
    const std::string lines[4] = {"CCC has 1 points", "BBBBBB has 0 points", "A has 0 points",
                                  "DD has -1 points"};
    for (int k = 0; k < 4; ++k) {
        const int y = 130 + 35 * k;
        rowExtent(y, 1, 255, 255, 0, &left, &right);
        EXPECT_EQ(left, 40) << lines[k];
        EXPECT_EQ(right, 40 + 8 * static_cast<int>(lines[k].size()) - 2) << lines[k];
        rowExtent(y + 11, 1, 255, 255, 0, &left, &right);
        EXPECT_EQ(left, 40) << lines[k] << ": its last row";
        for (int outside : {y - 1, y + 12}) {
            rowExtent(outside, 1, 255, 255, 0, &left, &right);
            EXPECT_EQ(right, -1) << lines[k] << ": row " << outside;
        }
    }
    rowExtent(130 + 35 * 4, 480 - 130 - 35 * 4, 255, 255, 0, &left, &right);
    EXPECT_EQ(right, -1) << "a line below the last player";
}

// Long names are cut at their end with "..." so that both lines stay inside the screen: the
// title in 640 pixels, a score line between margins of 40.
TEST_F(WinnerScreen, LongNamesAreCutToFitTheirLines) {
    const std::string longName(100, 'N');
    match.players[0].name = longName.c_str();
    match.players[0].score = 5;
    match.players[1].name = "Al";
    drawWinnerScreen(match, 0, context);
    // 49 letters and the dots of 12 pixels, then the blank before the (empty) winner word.
    const int titleLeft = (640 - 53 * 12) / 2;
    EXPECT_TRUE(rowRuns(50, 255, 255, 255, titleLeft, titleLeft + 52 * 12 - 2));
    // " has 5 points" is 13 glyphs of 8: 54 letters and the dots fill the other 456 pixels.
    EXPECT_TRUE(rowRuns(130, 255, 255, 0, 40, 40 + 560 - 2));
    // A short name is drawn as before.
    EXPECT_TRUE(rowRuns(165, 255, 255, 0, 40, 40 + 8 * 15 - 2));  // "Al has 0 points"
}

// What the rules leave behind: every cell, every snake and every score.
std::string matchPicture(const MatchState& m) {
    std::string picture(reinterpret_cast<const char*>(m.map->cells), sizeof m.map->cells);
    for (int i = 0; i < m.playerCount; ++i) {
        const Snake& s = m.players[i].snake;
        picture += " | " + std::to_string(m.players[i].score) + " " +
                   std::to_string(m.players[i].ammo) + " " + std::to_string(s.direction);
        for (const CellPos& c : s.segments)
            picture += " " + std::to_string(c.x) + "," + std::to_string(c.y);
    }
    return picture;
}

// An input that plays a script: the commands of each tick, a refusal on some of the calls, a
// number of ticks per frame, and the end before a given tick. It notes every call it sees.
class ScriptedInput : public TickInput {
public:
    TickInputResult commandsForTick(int tick, const TickCommands& local,
                                    TickCommands* out) override {
        (void)local;
        if (tick >= endTick) return tickOver;
        if (++calls % 3 == 0) return tickNotReady;
        for (const Scripted& s : script)
            if (s.tick == tick) out->push_back(s.command);
        return tickReady;
    }
    void tickStepped(int tick, const MatchState& match, int winner) override {
        (void)match;
        stepped.push_back(tick);
        EXPECT_EQ(winner, -1);
    }
    void matchEnded(int ticks, int winner) override { ended.push_back({ticks, winner}); }
    int ticksThisFrame() override { return 3; }

    struct Scripted {
        int tick;
        TickCommand command;
    };
    std::vector<Scripted> script;
    int endTick = 0;
    int calls = 0;
    std::vector<int> stepped;
    std::vector<std::pair<int, int>> ended;
};

TEST_F(MatchDispatch, TheLoopPlaysWhatItsInputGivesTickByTick) {
    speed = 1000;
    match.pointsToWin = 1000;  // nobody wins in these ticks
    ScriptedInput input;
    input.endTick = 40;
    input.script = {{0, {0, commandRight}}, {0, {1, commandUp}},    {4, {0, commandFire}},
                    {12, {0, commandDown}}, {12, {1, commandFire}}, {20, {1, commandTurnLeft}},
                    {30, {3, commandLeft}}, {31, {0, commandLeft}}};
    runMatch(match, context, input);
    std::vector<int> everyTick;
    for (int t = 0; t < 40; ++t) everyTick.push_back(t);
    EXPECT_EQ(input.stepped, everyTick) << "each tick once, in order, refusals skipped";
    EXPECT_EQ(input.ended, (std::vector<std::pair<int, int>>{{40, -1}}));
    const std::string played = matchPicture(match);
    match.teardownMatch();

    MatchState direct;
    setUpMatch(direct);
    direct.pointsToWin = 1000;
    for (int t = 0; t < 40; ++t) {
        TickCommands commands;
        for (const ScriptedInput::Scripted& s : input.script)
            if (s.tick == t) commands.push_back(s.command);
        ASSERT_EQ(playTick(direct, commands, screen), -1);
    }
    EXPECT_EQ(matchPicture(direct), played);
    direct.teardownMatch();
}

// A recorder that notes what the live input hands it and quits the match through the pause
// menu once its second tick is recorded.
class QuittingRecorder : public TickRecorder {
public:
    void recordTick(int tick, const TickCommands& commands) override {
        ticks.push_back(tick);
        if (tick == 0) first = commands;
        if (tick == 1) {
            SDL_Event event = {};
            event.type = SDL_KEYDOWN;
            event.key.keysym.sym = SDLK_ESCAPE;
            SDL_PushEvent(&event);
            event = {};
            event.type = SDL_MOUSEBUTTONDOWN;
            event.button.state = SDL_PRESSED;
            event.button.x = 320;
            event.button.y = 275;  // "stop"
            SDL_PushEvent(&event);
            event.type = SDL_MOUSEBUTTONUP;
            event.button.state = SDL_RELEASED;
            SDL_PushEvent(&event);
        }
    }
    void recordEnd(int ticksPlayed, int winner) override { ends.push_back({ticksPlayed, winner}); }

    std::vector<int> ticks;
    TickCommands first;
    std::vector<std::pair<int, int>> ends;
};

TEST_F(MatchDispatch, TheLiveInputQueuesAndRecordsTheGatheredCommands) {
    speed = 1000;
    pushKey(SDLK_RIGHT);                // key set 1, absolute
    pushKey(SDLK_a);                    // nobody's
    pushKey(static_cast<SDLKey>('f'));  // key set 2, relative, still waiting
    match.pointsToWin = 1000;
    QuittingRecorder recorder;
    LiveTickInput live(&recorder);
    runMatch(match, context, live);
    EXPECT_EQ(recorder.first,
              (TickCommands{{0, commandRight}, {1, commandTurnRight}, {1, commandRight}}));
    EXPECT_EQ(recorder.ticks, (std::vector<int>{0, 1}));
    EXPECT_EQ(recorder.ends, (std::vector<std::pair<int, int>>{{2, -1}}));
}

TEST_F(MatchDispatch, GatheringGivesTheCommandsWithoutQueuingThem) {
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = static_cast<SDLKey>('f');
    TickCommands gathered;
    EXPECT_EQ(gatherMatchEvent(match, context, event, &gathered), matchContinues);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(queued(i).empty());
    EXPECT_EQ(gathered, (TickCommands{{1, commandTurnRight}, {1, commandRight}}));
}

}  // namespace
