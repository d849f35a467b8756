// Tests that lang.txt has every key in every language and that every text fits where it is drawn.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "gfx/FallbackTexts.h"
#include "gfx/StringTable.h"
#include "gfx/Vrek_Sprite.h"
#include "gfx/text.h"
#include "tests/support/TestSurface.h"
#include "tests/tools/DataDir.h"

namespace {

enum FontId { Big, Medium, Small };

// Where a text is drawn: the font and the widest it may be. Buttons leave a pixel of bevel and a
// pixel of air on each side; centred labels may use their whole span.
struct Span {
    FontId font;
    int width;
};

struct KeyUse {
    const char* key;
    std::vector<Span> spans;
};

const int mainButton = 410 - 4;   // main menu, big font
const int sideButton = 170 - 4;   // cancel, save, play: big font
const int pauseButton = 280 - 4;  // pause menu, big font
const int wideMedium = 200 - 4;   // game-setup screen's controls and options buttons
const int dialogButton = (440 - 16) / 2 - 4;
const int dialogTitle = 440 - 16;
const int editorButton = 46 - 4;            // small font in 13-pixel buttons
const int helpLine = 640 - 450 - 2;         // the editor's help line, small font
const int betweenColumns = 460 - 180 - 10;  // controls screen labels between the key columns
const int optionLabel = 425 - 30 - 5;       // options labels, up to the sliders
const int noticeLine = 440 - 16;            // a notice box's lines
const int keyButton = 150 - 4;              // the controls screen's key buttons, medium font
// The word of the default player names leaves room for " 8" (about 20 pixels medium, 30 big)
// in the 200-pixel name entries, and on the winner line for the text after the name.
const int playerNameWord = 200 - 4 - 20;
const int playerNameWordBig = 320 - 30;
const int internetLine = 450 - 185 - 4;      // the host's lines between the preview selectors
const int onlineButton = 200 - 4;           // the main menu's half-width button
const int gameRow = 580 - 4;                // a row of the games found on the network
const int soundButton = 110 - 4;            // the options screen's sound button
const int soundDialog = 440 - 16;           // the sound settings' title
const int soundLabel = 230 - 15 - 5;        // the sound settings' labels, up to the sliders
const int setupHelp = (640 - 10) / 2;       // the setup help line, room for a warning beside
const int howToLine = 600 - 30 - 30;        // the how-to text's lines, room for the value
const int replayRow = 600 - 21 - 2 - 4;     // a row of the Replays screen's list
const int replayMark = 120;                 // a mark in a row, so the details keep their room

const std::vector<KeyUse>& keyUses() {
    static const std::vector<KeyUse> uses = {
        {"[GAME]", {{Big, mainButton}}},
        {"[CONTROLS]", {{Big, mainButton}, {Big, 640}, {Medium, wideMedium}}},
        {"[ADS]", {{Big, mainButton}, {Big, 640}, {Medium, wideMedium}}},
        {"[LVLED]", {{Big, mainButton}}},
        {"[QUIT]", {{Big, mainButton}}},
        {"[CANCEL]", {{Big, sideButton}, {Medium, dialogButton}}},
        {"[DEFAULT]", {{Medium, 80 - 4}}},
        {"[SAVE]", {{Big, sideButton}, {Small, editorButton}, {Medium, dialogButton}}},
        {"[PLAY]", {{Big, sideButton}}},
        {"[RESGM]", {{Big, pauseButton}}},
        {"[QUITGM]", {{Big, pauseButton}}},
        {"[PRESSKEY]", {{Big, 540 - 200}, {Medium, noticeLine}}},
        {"[PLAYER1]", {{Medium, 150}}},
        {"[PLAYER2]", {{Medium, 150}}},
        {"[ABSLEFT]", {{Medium, betweenColumns}}},
        {"[ABSRIGHT]", {{Medium, betweenColumns}}},
        {"[ABSUP]", {{Medium, betweenColumns}}},
        {"[ABSDOWN]", {{Medium, betweenColumns}}},
        {"[RELLEFT]", {{Medium, betweenColumns}}},
        {"[RELRIGHT]", {{Medium, betweenColumns}}},
        {"[ACTION]", {{Medium, betweenColumns}}},
        {"[GMMENU1]", {{Big, 240}}},
        {"[GMMENU2]", {{Big, 240}}},
        {"[GMSPEED]", {{Medium, optionLabel}}},
        {"[DEFSL]", {{Medium, optionLabel}}},
        {"[INCSL]", {{Medium, optionLabel}}},
        {"[NBMEAL]", {{Medium, optionLabel}}},
        {"[MEALCHGTIME]", {{Medium, optionLabel}}},
        {"[NBBONUS]", {{Medium, optionLabel}}},
        {"[BONUSCHGTIME]", {{Medium, optionLabel}}},
        {"[NBPTWIN]", {{Medium, optionLabel}}},
        {"[PTWINMEAL]", {{Medium, optionLabel}}},
        {"[PTWINBLOC]", {{Medium, optionLabel}}},
        {"[PTWINFIRE]", {{Medium, optionLabel}}},
        {"[PTLOSECRASH]", {{Medium, optionLabel}}},
        {"[PTLOSTHIT]", {{Medium, optionLabel}}},
        // The winner line is "<name> <text>": leave half the screen for the name.
        {"[WINNER]", {{Big, 320}}},
        {"[PRESSENTER]", {{Medium, 640}}},
        {"[EXIT]", {{Small, editorButton}}},
        {"[NEW]", {{Small, editorButton}}},
        {"[LOAD]", {{Small, editorButton}, {Medium, dialogButton}}},
        {"[THEME]", {{Small, editorButton}}},
        {"[UNDO]", {{Small, editorButton}}},
        {"[LEEXIT]", {{Small, helpLine}}},
        {"[LENEW]", {{Small, helpLine}}},
        {"[LELOAD]", {{Small, helpLine}, {Medium, dialogTitle}}},
        {"[LESAVE]", {{Small, helpLine}, {Medium, dialogTitle}}},
        {"[LEPT]", {{Small, helpLine}}},
        {"[LELN]", {{Small, helpLine}}},
        {"[LERECT]", {{Small, helpLine}}},
        {"[LEFILL]", {{Small, helpLine}}},
        {"[LESELBB]", {{Small, helpLine}}},
        {"[LESELUW]", {{Small, helpLine}}},
        {"[LESELDW]", {{Small, helpLine}}},
        {"[LELT]", {{Small, helpLine}, {Medium, dialogTitle}}},
        {"[LEUNDO]", {{Small, helpLine}}},
        {"[LESAVEAN]", {{Medium, dialogButton}}},
        {"[LESAVEAY]", {{Medium, dialogButton}}},
        {"[LESAVEASK]", {{Medium, dialogTitle}}},
        {"[LENOTSAVED]", {{Small, helpLine}}},
        {"[LETHEMEBAD]", {{Small, helpLine}}},
        // The replay viewer's notices, centred in a 600-pixel frame.
        {"[RPLPAUSED]", {{Medium, 600 - 4}}},
        {"[RPLCUT]", {{Medium, noticeLine}}},
        {"[RPLDAMAGED]", {{Medium, noticeLine}}},
        {"[SETNOTSAVED]", {{Medium, noticeLine}}},
        {"[NOTHEME]", {{Medium, noticeLine}}},
        {"[NOSNAKE]", {{Medium, noticeLine}}},
        // Online play: the waiting screen, the pause box and the notice boxes.
        {"[NETWAITING]", {{Big, 640}}},
        {"[NETCONNECTING]", {{Big, 640}}},
        {"[NETLEAVE]", {{Medium, 640}}},
        {"[NETCOMPUTER]", {{Medium, 200}}},
        {"[NETPAUSED]", {{Medium, 320}}},
        {"[NETPAUSEKEYS]", {{Medium, 320}}},
        {"[NETUNREACH]", {{Medium, noticeLine}}},
        {"[NETVERSION]", {{Medium, noticeLine}}},
        {"[NETFULL]", {{Medium, noticeLine}}},
        {"[NETRUNNING]", {{Medium, noticeLine}}},
        {"[NETREFUSED]", {{Medium, noticeLine}}},
        {"[NETHOSTCLOSED]", {{Medium, noticeLine}}},
        {"[NETHOSTLOST]", {{Medium, noticeLine}}},
        {"[NETTIMEOUT]", {{Medium, noticeLine}}},
        {"[NETHOSTQUIT]", {{Medium, noticeLine}}},
        {"[NETMISMATCH]", {{Medium, noticeLine}}},
        {"[NETHOSTNEWER]", {{Medium, noticeLine}}},
        {"[NETHOSTOLDER]", {{Medium, noticeLine}}},
        // The default player names "<word> <n>" in the 200-pixel name entries, and the winner
        // line's half screen.
        {"[PLAYERNAME]", {{Medium, playerNameWord}, {Big, playerNameWordBig}}},
        // The key names on the controls screen's 150-pixel key buttons.
        {"[KEYLEFT]", {{Medium, keyButton}}},
        {"[KEYRIGHT]", {{Medium, keyButton}}},
        {"[KEYUP]", {{Medium, keyButton}}},
        {"[KEYDOWN]", {{Medium, keyButton}}},
        {"[KEYRETURN]", {{Medium, keyButton}}},
        {"[KEYSPACE]", {{Medium, keyButton}}},
        {"[KEYTAB]", {{Medium, keyButton}}},
        {"[KEYBACKSPACE]", {{Medium, keyButton}}},
        {"[KEYESCAPE]", {{Medium, keyButton}}},
        {"[KEYDELETE]", {{Medium, keyButton}}},
        {"[KEYINSERT]", {{Medium, keyButton}}},
        {"[KEYHOME]", {{Medium, keyButton}}},
        {"[KEYEND]", {{Medium, keyButton}}},
        {"[KEYPAGEUP]", {{Medium, keyButton}}},
        {"[KEYPAGEDOWN]", {{Medium, keyButton}}},
        {"[KEYLSHIFT]", {{Medium, keyButton}}},
        {"[KEYRSHIFT]", {{Medium, keyButton}}},
        {"[KEYLCTRL]", {{Medium, keyButton}}},
        {"[KEYRCTRL]", {{Medium, keyButton}}},
        {"[KEYLALT]", {{Medium, keyButton}}},
        {"[KEYRALT]", {{Medium, keyButton}}},
        {"[KEYKPENTER]", {{Medium, keyButton}}},
        {"[KEYUNKNOWN]", {{Medium, keyButton}}},
        {"[NETPARTED]", {{Medium, noticeLine}}},
        // Followed by " 30 s" in the pause box.
        {"[NETPAUSEENDS]", {{Medium, 320 - 60}}},
        // The Online screen: its title and buttons, the labels before its fields, the rows of
        // games found (the name and round trip around the state words), and its notices.
        {"[ONLINE]", {{Big, onlineButton}, {Big, 640}}},
        {"[NETHOST]", {{Big, sideButton}}},
        {"[NETJOIN]", {{Big, sideButton}}},
        {"[NETPORT]", {{Medium, 120 - 30 - 4}}},
        {"[NETADDRESS]", {{Medium, 150 - 30 - 4}}},
        {"[NETLANGAMES]", {{Medium, 600 - 20}}},
        {"[NETRECENT]", {{Medium, 600 - 20}}},
        // The rest of a row, the notice with its address and the host's line: OnlineLines.
        {"[NETINMATCH]", {{Medium, gameRow}}},
        {"[NETINLOBBY]", {{Medium, gameRow}}},
        {"[NETVERSIONOF]", {{Medium, gameRow}}},
        {"[NETNOGAMES]", {{Medium, gameRow}}},
        {"[NETNOANSWER]", {{Medium, noticeLine}}},
        {"[NETBADADDRESS]", {{Medium, noticeLine}}},
        {"[NETBADPORT]", {{Medium, noticeLine}}},
        {"[NETNOHOST]", {{Medium, noticeLine}}},
        {"[NETHOSTAT]", {{Small, 640}}},
        // The sound settings: the options screen's button, the dialog's title and row labels.
        {"[SOUND]", {{Medium, soundButton}, {Big, soundDialog}}},
        {"[MUSICVOL]", {{Medium, soundLabel}}},
        {"[EFFECTVOL]", {{Medium, soundLabel}}},
        {"[NETPORTTAKEN]", {{Medium, noticeLine}}},
        {"[NETPLAYSLOCAL]", {{Medium, noticeLine}}},
        // The get-ready count's key boxes, the setup screen's skill and how-to buttons, its help
        // line (which may carry a warning in front), the how-to text (a value follows each
        // line) and the controls screen's capture box.
        {"[GRSTEER]", {{Small, 80}}},
        {"[GRFIRE]", {{Small, 80}}},
        {"[GRSTICK]", {{Small, 80}}},
        {"[SKILLEASY]", {{Medium, 230 - 4}}},
        {"[SKILLNORMAL]", {{Medium, 230 - 4}}},
        {"[HOWTO]", {{Medium, 230 - 4}, {Big, 600}}},
        {"[HLPTICK]", {{Small, setupHelp}}},
        {"[HLPNAME]", {{Small, setupHelp}}},
        {"[HLPSTEER]", {{Small, setupHelp}}},
        {"[HLPDEVICE]", {{Small, setupHelp}}},
        {"[HLPSNAKE]", {{Small, setupHelp}}},
        {"[HLPLEVEL]", {{Small, setupHelp}}},
        {"[HLPTHEME]", {{Small, setupHelp}}},
        {"[HLPPLAY]", {{Small, setupHelp}}},
        {"[HLPCANCEL]", {{Small, setupHelp}}},
        {"[HLPCTRLS]", {{Small, setupHelp}}},
        {"[HLPOPTS]", {{Small, setupHelp}}},
        {"[HLPSKILL]", {{Small, setupHelp}}},
        {"[HLPHOWTO]", {{Small, setupHelp}}},
        {"[WARNKEYS]", {{Small, setupHelp}}},
        {"[WARNJOY]", {{Small, setupHelp}}},
        {"[WARNSNAKE]", {{Small, setupHelp}}},
        {"[HTMEAL]", {{Small, howToLine}}},
        {"[HTBONUS]", {{Small, howToLine}}},
        {"[HTSHOT]", {{Small, howToLine}}},
        {"[HTHIT]", {{Small, howToLine}}},
        {"[HTREMAIN]", {{Small, howToLine}}},
        {"[HTCRASH]", {{Small, howToLine}}},
        {"[HTBODY]", {{Small, howToLine}}},
        {"[HTWIN]", {{Small, howToLine}}},
        {"[HTPAUSE]", {{Small, howToLine}}},
        {"[KEYTAKEN]", {{Medium, noticeLine}}},
        {"[KEYESC]", {{Medium, 440 - 16}}},
        // The Replays screen: its main-menu button (half width, big font), its buttons, the list's
        // rows and marks, the delete question and its notices; the viewer's label strip.
        {"[REPLAYS]", {{Big, 200 - 4}, {Big, 640}}},
        {"[RPLBACK]", {{Big, sideButton}}},
        {"[RPLWATCH]", {{Big, sideButton}}},
        {"[RPLKEEP]", {{Medium, wideMedium}}},
        {"[RPLDELETE]", {{Medium, wideMedium}, {Medium, dialogButton}}},
        {"[RPLNONE]", {{Medium, replayRow}}},
        {"[RPLCUTOFF]", {{Medium, replayMark}}},
        {"[RPLKEPT]", {{Medium, replayMark}}},
        {"[RPLDELASK]", {{Medium, noticeLine}}},
        {"[RPLNOKEEP]", {{Medium, noticeLine}}},
        {"[RPLNODELETE]", {{Medium, noticeLine}}},
        {"[RPLNOWATCH]", {{Medium, noticeLine}}},
        {"[RPLLABEL]", {{Small, 100}}},
        {"[RPLHINTS]", {{Small, 640 - 100 - 8 - 12}}},
        {"[NETLATE]", {{Medium, noticeLine}}},
        {"[NETTOOLATE]", {{Medium, noticeLine}}},
        {"[NETSTOPPED]", {{Medium, noticeLine}}},
        {"[NETNOPAUSE]", {{Medium, noticeLine}}},
        {"[NETMAPASK]", {{Small, internetLine}}},
        // The Online screen's box beside the port, up to the Host button.
        {"[NETMAPBOX]", {{Medium, 440 - 256 - 4}}},
        {"[NETMAPOK]", {{Small, internetLine}}},
        {"[NETJOINCODE]", {{Small, internetLine}}},
        {"[NETMAPNONE]", {{Small, internetLine}}},
        {"[NETMAPREFUSED]", {{Small, internetLine}}},
        {"[NETMAPBYHAND]", {{Small, internetLine}}},
        {"[NETMAPCGN]", {{Small, internetLine}}},
        {"[NETMAPNOHELP]", {{Small, internetLine}}},
    };
    return uses;
}

class LangFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(strings.load(dataPath("lang.txt").c_str())); }
    StringTable strings;
};

TEST_F(LangFile, HasEveryKeyOnceEachInAtLeastThreeLanguages) {
    EXPECT_GE(strings.languageCount, 3);
    EXPECT_EQ(static_cast<size_t>(strings.entryCount), keyUses().size());
    for (const KeyUse& use : keyUses()) {
        int found = 0;
        for (int i = 0; i < strings.entryCount; i++)
            found += std::string(strings.entries[i].key) == use.key;
        EXPECT_EQ(found, 1) << use.key;
    }
}

TEST_F(LangFile, EveryTextIsNotEmptyInEveryLanguage) {
    for (int language = 0; language < strings.languageCount; language++) {
        strings.language = language;
        for (const KeyUse& use : keyUses()) {
            std::string text = strings.getText(use.key);
            EXPECT_FALSE(text.empty()) << use.key << " language " << language;
            EXPECT_NE(text, "ERROR : NO STRING") << use.key;
            EXPECT_NE(text, "ERROR, BAD LANG") << use.key;
            // Leading or trailing blanks would shift centred captions.
            EXPECT_NE(text.front(), ' ') << use.key;
            EXPECT_NE(text.back(), ' ') << use.key;
        }
    }
}

// The built-in fallbacks stand for the shipped English texts, so a player's older lang.txt shows
// exactly what the shipped one would in English.
TEST_F(LangFile, EveryFallbackTextIsTheShippedEnglishText) {
    int count = 0;
    const FallbackText* texts = fallbackTexts(&count);
    ASSERT_GT(count, 0);
    strings.language = 0;
    for (int i = 0; i < count; i++) {
        EXPECT_STREQ(strings.getText(texts[i].key), texts[i].english) << texts[i].key;
        bool listed = false;
        for (const KeyUse& use : keyUses()) listed = listed || std::string(use.key) == texts[i].key;
        EXPECT_TRUE(listed) << texts[i].key << " has no place in the key list";
    }
}

// Every key the shipped file gained after its first release, [LENOTSAVED] and all after it, has a
// built-in English text: a player's own older file lacks them, and would show error texts.
TEST_F(LangFile, EveryKeyAddedSinceTheFirstReleaseHasAFallback) {
    std::ifstream file(dataPath("lang.txt"));
    ASSERT_TRUE(file.good());
    std::string line;
    bool newer = false;
    int checked = 0;
    while (std::getline(file, line)) {
        if (line.size() < 3 || line.front() != '[' || line.back() != ']') continue;
        newer = newer || line == "[LENOTSAVED]";
        if (!newer) continue;
        EXPECT_NE(fallbackText(line.c_str()), nullptr) << line << " has no fallback";
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

TEST_F(LangFile, EnglishComesFirst) {
    strings.language = 0;
    EXPECT_STREQ(strings.getText("[QUIT]"), "Quit");
    EXPECT_STREQ(strings.getText("[SAVE]"), "Save");
}

// The shipped fonts, loaded as the game loads them.
class LangFileAndFonts : public LangFile {
protected:
    void SetUp() override {
        LangFile::SetUp();
        ASSERT_TRUE(fonts[Big].load(dataPath("fntbigb.spr").c_str(), format.format()));
        ASSERT_TRUE(fonts[Medium].load(dataPath("fntmdlw.spr").c_str(), format.format()));
        ASSERT_TRUE(fonts[Small].load(dataPath("fntltlw.spr").c_str(), format.format()));
    }
    // Whether the font draws the character as a glyph of its own: a space, or a frame with ink.
    // Codes without a frame or with an empty one (128 to 159) would be left out of the text, and
    // 127 is the box that marks a stray control character.
    bool drawsCharacter(FontId font, unsigned char code) {
        if (code < 32 || code == 127 || code - 32u >= fonts[font].frameCount) return false;
        if (code == ' ' || code == 0xA0) return true;
        SDL_Surface* glyph = fonts[font].frames[code - 32].surface;
        if (glyph == nullptr || glyph->w == 0) return false;
        return countPixelsNot(glyph, SDL_MapRGB(glyph->format, 255, 0, 255)) > 0;
    }

    TestFormat format{16};
    Vrek_Sprite fonts[3];
    const char* fontNames[3] = {"big", "medium", "small"};
};

// Every character of every text, accented letters too, has its own glyph in each font that
// draws the text.
TEST_F(LangFileAndFonts, EveryTextRendersWithoutAMissingGlyphInEveryLanguage) {
    for (int language = 0; language < strings.languageCount; language++) {
        strings.language = language;
        for (const KeyUse& use : keyUses()) {
            const std::string text = strings.getText(use.key);
            for (const Span& span : use.spans)
                for (unsigned char c : text)
                    EXPECT_TRUE(drawsCharacter(span.font, c))
                        << use.key << " \"" << text << "\": code " << int(c) << " in the "
                        << fontNames[span.font] << " font, language " << language;
        }
    }
}

// The shipped translations use their real letters: a plain-ASCII file would pass every other
// test here.
TEST_F(LangFile, TranslationsUseTheirAccentedLetters) {
    const struct {
        int language;
        const char* key;
        const char* text;
    } cases[] = {
        {2, "[GMMENU2]", "\xBFQui\xE9n juega?"},
        {2, "[LEEXIT]", "Volver al men\xFA principal"},
        {3, "[DEFSL]", "L\xE4nge einer neuen Schlange"},
        {3, "[LEEXIT]", "Zur\xFC" "ck zum Hauptmen\xFC"},
        {3, "[PTLOSECRASH]", "Minuspunkte bei einem Zusammensto\xDF"},
        {3, "[KEYBACKSPACE]", "R\xFC" "cktaste"},
    };
    for (const auto& c : cases) {
        strings.language = c.language;
        EXPECT_STREQ(strings.getText(c.key), c.text) << c.key << " language " << c.language;
    }
}

TEST_F(LangFileAndFonts, EveryTextFitsItsWidgetsInEveryLanguage) {
    for (int language = 0; language < strings.languageCount; language++) {
        strings.language = language;
        for (const KeyUse& use : keyUses()) {
            const char* text = strings.getText(use.key);
            for (const Span& span : use.spans) {
                int width = textWidth(&fonts[span.font], text);
                EXPECT_LE(width, span.width)
                    << use.key << " \"" << text << "\" in the " << fontNames[span.font]
                    << " font, language " << language;
            }
        }
    }
}

// The lines the Online screen and the host's setup screen make of a text and their values, with
// the widest values they can show: a row of a game found (a 20-letter name, full rows, a slow
// round trip), the notice naming the address nobody answered at, and the host's three addresses.
TEST_F(LangFile, OnlineLinesFitWithTheirWidestValues) {
    TestFormat format(16);
    Vrek_Sprite medium, small;
    ASSERT_TRUE(medium.load(dataPath("fntmdlw.spr").c_str(), format.format()));
    ASSERT_TRUE(small.load(dataPath("fntltlw.spr").c_str(), format.format()));
    const std::string name = "wwwwwwwwwwwwwwwwwwww";
    const std::string address = "255.255.255.255:65535";
    for (int language = 0; language < strings.languageCount; language++) {
        strings.language = language;
        const auto t = [&](const char* key) { return std::string(strings.getText(key)); };
        const std::vector<std::pair<std::string, int>> lines = {
            {name + "  8/8  " + t("[NETINMATCH]") + "  999 ms", gameRow},
            {name + "  8/8  " + t("[NETINLOBBY]") + "  999 ms", gameRow},
            {name + "  " + t("[NETVERSIONOF]") + " 99999999  999 ms", gameRow},
        };
        for (const auto& line : lines)
            EXPECT_LE(textWidth(&medium, line.first.c_str()), line.second)
                << line.first << ", language " << language;
        const std::string notice = t("[NETNOANSWER]") + " " + address;
        EXPECT_LE(textWidth(&medium, notice.c_str()), noticeLine)
            << notice << ", language " << language;
        const std::string hostLine = t("[NETHOSTAT]") + " 255.255.255.255, 255.255.255.255, " +
                                     "255.255.255.255 - " + t("[NETPORT]") + " 65535";
        EXPECT_LE(textWidth(&small, hostLine.c_str()), 640 - 4)
            << hostLine << ", language " << language;
        const std::vector<std::string> internetLines = {
            t("[NETMAPOK]") + " " + address,
            t("[NETJOINCODE]") + " WWWW-WWWW-WWW",
            t("[NETMAPBYHAND]") + " 65535",
            t("[NETMAPCGN]") + " 255.255.255.255",
        };
        for (const std::string& line : internetLines)
            EXPECT_LE(textWidth(&small, line.c_str()), internetLine) << line << ", language " << language;
    }
}

}  // namespace
