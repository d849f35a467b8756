// Tests of the choices the game-setup screen keeps: the "setup.cfg" file, the level, theme,
// snakes and computer skill chosen again, the rows saved as a match starts, the help line and
// its warnings, and the second after a match in which the screen takes no key.
#include "app/SetupChoices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MatchSession.h"
#include "app/SetupHelp.h"
#include "app/SetupScreen.h"
#include "game/MatchLoop.h"
#include "game/MatchState.h"
#include "gfx/StringTable.h"
#include "tests/app/AppWorld.h"
#include "tests/support/TestSurface.h"
#include "ui/CUIButton.h"
#include "ui/CUICheckBox.h"
#include "ui/CUIFileSpinner.h"
#include "ui/CUIImageCycler.h"
#include "ui/CUISkinSpinner.h"

namespace {

// Goes by whether the file can be read, so a file that exists but cannot be opened counts as
// absent.
bool fileExists(const char* name) {
    std::vector<uint8_t> bytes;
    return readBinaryFile(name, &bytes);
}

TEST(SetupChoicesFile, ReadsWhatItWritesAndSkipsWhatItDoesNotKnow) {
    SetupChoices written;
    written.skill = skillEasy;
    written.level = "maze.arn";
    written.theme = "crypt.thm";
    // The first and last slots are set and the ones between left empty, which checks both ends of
    // the index range and that an unset slot comes back empty.
    written.snake[0] = "azure.snk";
    written.snake[7] = "ember.snk";
    SetupChoices read;
    std::string problem;
    ASSERT_TRUE(parseSetupChoices(formatSetupChoices(written), &read, &problem)) << problem;
    EXPECT_EQ(read.skill, skillEasy);
    EXPECT_EQ(read.level, "maze.arn");
    EXPECT_EQ(read.theme, "crypt.thm");
    EXPECT_EQ(read.snake[0], "azure.snk");
    EXPECT_EQ(read.snake[7], "ember.snk");
    EXPECT_EQ(read.snake[3], "");

    // Lines of a later version, damaged values and names that leave the directory are skipped;
    // the rest of the file still counts.
    const std::string text = "tavrin-setup 1\ncolour blue\nskill hard\nlevel ../x.arn\n"
                             "theme a b\nsnake 8 x.snk\nsnake -1 x.snk\nsnake 2 /etc/x\n" +
                             std::string(300, 'l') + "\nlevel ok.arn\nsnake 1 b.snk\n";
    // Each bad line is dropped on its own and leaves its field at the default: "skill hard" leaves
    // normal, and "theme a b" leaves no theme. The good level line comes after the bad one and
    // after a line of 300 letters, so it only counts if parsing carries on past both.
    SetupChoices kept;
    ASSERT_TRUE(parseSetupChoices(text, &kept, &problem)) << problem;
    EXPECT_EQ(kept.skill, skillNormal);
    EXPECT_EQ(kept.level, "ok.arn");
    EXPECT_EQ(kept.theme, "");
    EXPECT_EQ(kept.snake[1], "b.snk");
    // Slots 0 and 7 must stay empty because the indexes -1 and 8 are skipped, not moved to the
    // nearest valid slot. Slot 2 stays empty because its name is a path.
    for (int i : {0, 2, 7}) EXPECT_EQ(kept.snake[i], "") << i;
}

TEST(SetupChoicesFile, RefusesWhatIsNoSetupFileOfThisVersion) {
    // A refused text gives one exact message each. A header without a number counts as version 0,
    // and the last text has a valid header, so only its size can be what refuses it.
    const struct {
        std::string text;
        const char* problem;
    } cases[] = {
        {"", "not a setup file"},
        {"options 1\nskill easy\n", "not a setup file"},
        {"tavrin-setup 2\nskill easy\n", "version 2, this game reads version 1"},
        {"tavrin-setup\n", "version 0, this game reads version 1"},
        {"tavrin-setup 1\n" + std::string(5000, '#'), "larger than 4096 bytes"},
    };
    for (const auto& c : cases) {
        SetupChoices choices;
        std::string problem;
        EXPECT_FALSE(parseSetupChoices(c.text, &choices, &problem)) << c.text.substr(0, 20);
        EXPECT_EQ(problem, c.problem);
        // Two of the refused texts contain "skill easy" under a wrong header. The skill staying
        // normal shows that nothing is taken from a text before its header is accepted.
        EXPECT_EQ(choices.skill, skillNormal);
    }
}

// Two levels and two themes; the directory's order lists "b" before "a".
class SetupMemory : public AppWorld {
protected:
    void prepareFiles() override {
        for (const char* name : {"a.arn", "b.arn"}) ASSERT_TRUE(writeTextFile(name, "-1\n"));
        for (const char* name : {"a.thm", "b.thm"})
            ASSERT_TRUE(writeTestBank(name, appworld::themeFrames()));
        // The position in this list is the bank's number, so it has to hold as many names as
        // snakeBankCount returns. A remembered "snake1.snk" is found at index 1.
        snakeBankFiles = {"snake0.snk", "snake1.snk", "snake2.snk", "snake3.snk"};
        ASSERT_TRUE(writeTextFile("lang.txt",
                                  "1 languages: English\n5 entries\n[HLPSKILL]\nskill help\n"
                                  "[WARNKEYS]\nkeys shared\n[WARNJOY]\nstick shared\n"
                                  "[WARNSNAKE]\nsnake shared\n[SKILLEASY]\neasy\n"));
        ASSERT_TRUE(strings.load("lang.txt"));
    }
    int snakeBankCount() const override { return 4; }
    // These globals outlive the test. A setupKeysFrom left in the future would make the screen of
    // a later test ignore its keys.
    void TearDown() override {
        snakeBankFiles.clear();
        setupChoices = SetupChoices{};
        setupKeysFrom = 0;
        AppWorld::TearDown();
    }
    // Copies the keys into strings, so that comparing two lists compares their text and not the
    // addresses of the literals.
    static std::vector<std::string> warnings() {
        std::vector<std::string> keys;
        for (const char* key : setupWarningKeys()) keys.push_back(key);
        return keys;
    }
    static std::string fileText(const char* name) {
        std::vector<uint8_t> bytes;
        if (!readBinaryFile(name, &bytes)) return "";
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(SetupMemory, TheRememberedLevelThemeAndSnakesAreChosenAgain) {
    ASSERT_TRUE(writeTextFile("setup.cfg",
                              "tavrin-setup 1\nskill easy\nlevel a.arn\ntheme b.thm\n"
                              "snake 0 snake1.snk\nsnake 1 gone.snk\n"));
    // The choices must be loaded before the click below, since they are applied on entering the
    // setup screen.
    loadSetupChoices();
    click(mainMenuScreen, mainMenuGame);
    EXPECT_STREQ(currentLevelName(), "a.arn");
    EXPECT_STREQ(currentThemeName(), "b.thm");
    EXPECT_EQ(slotSnake(0)->value, 1) << "chosen by the bank's file name";
    EXPECT_EQ(slotSnake(1)->value, 1) << "a bank that is gone changes nothing";
    EXPECT_EQ(setupChoices.skill, skillEasy);
}

TEST_F(SetupMemory, ALevelSavedWhileAwayIsListedWhenTheScreenIsEnteredAgain) {
    click(mainMenuScreen, mainMenuGame);
    click(setupScreen, setupCancel);
    ASSERT_TRUE(writeTextFile("c.arn", "-1\n"));
    click(mainMenuScreen, mainMenuGame);
    // Two levels come from prepareFiles and the third was written between the visits, so the list
    // has to be read again on each entry.
    EXPECT_EQ(levelSpinner()->names.count, 3);
}

TEST_F(SetupMemory, AMatchStartSavesTheRowsAndTheChoicesAndPlaysTheChosenSkill) {
    click(mainMenuScreen, mainMenuGame);
    click(setupScreen, setupSkill);
    EXPECT_EQ(setupChoices.skill, skillEasy);
    EXPECT_STREQ(static_cast<CUIButton*>(setupScreen->widgetAt(setupSkill))->text,
                 strings.getText("[SKILLEASY]"));
    slotSnake(2)->value = 1;
    // The match runs inside the click on Play and does not return until it ends. The Escape and
    // the click that quits it from the pause screen must therefore be waiting in the queue
    // beforehand.
    pushKey(SDLK_ESCAPE);
    pushClick(&pauseScreen, 1);
    click(setupScreen, setupPlay);
    ASSERT_EQ(currentScreen, GameSetup);
    const std::string saved = fileText("setup.cfg");
    EXPECT_NE(saved.find("skill easy\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("level " + std::string(currentLevelName()) + "\n"), std::string::npos)
        << saved;
    // The file keeps the bank's file name and not its number: value 1 in slot 2 is written as
    // snake1.snk, so the choice still holds if the banks are numbered differently later.
    EXPECT_NE(saved.find("snake 2 snake1.snk\n"), std::string::npos) << saved;
    MatchState* made = createMatchFromSetup();
    EXPECT_EQ(made->computerSkill, skillEasy);
    made->teardownMatch();
    delete made;
}

TEST_F(SetupMemory, AKeyInTheFirstSecondAfterAMatchStartsNoMatch) {
    click(mainMenuScreen, mainMenuGame);
    // Return presses the widget that has the focus, so Play needs it for the key to be able to
    // start a match.
    setupScreen->focus = setupPlay;
    // A match that starts anyway is quit at once, and has saved the rows.
    pushKey(SDLK_ESCAPE);
    pushClick(&pauseScreen, 1);
    setupKeysFrom = SDL_GetTicks() + setupDeafAfterMatchMs;
    handleScreenEvent(keyEvent(SDLK_RETURN, '\r'));
    // Starting a match saves the rows, so the presence of pname.ctl tells whether one was started.
    EXPECT_FALSE(fileExists("pname.ctl")) << "the Return started a match";
    // No match has used up the queued Escape and click. They are thrown away and queued again, so
    // that the second Return meets exactly one pair.
    drainEvents();
    pushKey(SDLK_ESCAPE);
    pushClick(&pauseScreen, 1);
    // Setting the time to now ends the pause without waiting for a second.
    setupKeysFrom = SDL_GetTicks();
    handleScreenEvent(keyEvent(SDLK_RETURN, '\r'));
    EXPECT_TRUE(fileExists("pname.ctl")) << "the Return a second later started none";
}

TEST_F(SetupMemory, TheHelpLineNamesWhatIsUnderThePointerAndWarnsOfSharedDevices) {
    click(mainMenuScreen, mainMenuGame);
    int x, y;
    centreOf(setupScreen, setupSkill, &x, &y);
    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = static_cast<Uint16>(x);
    motion.motion.y = static_cast<Uint16>(y);
    handleScreenEvent(motion);
    EXPECT_EQ(setupHelpLine(), "skill help");
    // Every widget of every row must have a help key, so a widget added to the rows needs one too.
    for (int i = 0; i < setupSlotCount * setupSlotWidgets; ++i) EXPECT_NE(setupHelpKey(i), nullptr);
    EXPECT_TRUE(setupWarningKeys().empty()) << "the default rows share nothing";

    // Rows 0 and 1 on key set 1, rows 4 and 5 on joystick 1 with one snake; row 6, not ticked,
    // on key set 1 too.
    slotDevice(1)->index = deviceKeySet1;
    for (int i : {4, 5}) {
        slotCheckBox(i)->ticked = true;
        slotDevice(i)->index = deviceJoystick1;
    }
    slotSnake(4)->value = slotSnake(5)->value = 0;
    // Row 1 starts on snake 1 with four banks, so rows 0 and 1 now share a snake as well as key
    // set 1.
    slotSnake(0)->value = 1;
    EXPECT_EQ(warnings(), (std::vector<std::string>{"[WARNKEYS]", "[WARNJOY]", "[WARNSNAKE]"}));
    // Row 0 is now the only ticked row on key set 1. Row 6 still has that key set but is not
    // ticked, so the key warning must go away.
    slotDevice(1)->index = deviceKeySet2;
    slotSnake(4)->value = 2;
    slotSnake(5)->value = 3;
    slotSnake(0)->value = 3;  // the same as row 5's
    EXPECT_EQ(warnings(), (std::vector<std::string>{"[WARNJOY]", "[WARNSNAKE]"}));
    // The warnings come first, in the order of their keys, then the help for the widget still
    // under the pointer, with two spaces between the parts.
    EXPECT_EQ(setupHelpLine(), "stick shared  snake shared  skill help");
}

}  // namespace
