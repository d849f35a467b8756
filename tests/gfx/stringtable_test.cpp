// Tests of the string table: lookups, error texts and damaged lang.txt files.
#include "gfx/StringTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "tests/support/ScopedTempDir.h"

namespace {

// Each test writes a small lang.txt, loads it into a StringTable and checks the public counts, the
// entries and what getText returns. The file starts with a line for the language count and a line
// for the entry count; then come the entries, each a key line followed by one text line per
// language. The table's language field picks which of those texts getText gives. Problems inside a
// file that could be opened do not fail the load: they show in entryCount, in "?" characters and
// in messages on standard error, which several tests capture. The two constants are the error
// texts getText gives in place of a string.
const char* const badLanguage = "ERROR, BAD LANG";
const char* const noString = "ERROR : NO STRING";

// GoogleTest builds a new fixture object for each test, so every test begins with a freshly
// constructed table and no language chosen by an earlier test.
class StringTableTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test goes on without a usable
    // directory.
    void SetUp() override { ASSERT_TRUE(dir.ok()); }

    // False means that either the write or the load failed. A second call in the same test loads
    // into the same table, which is how the tests check that a reload replaces the old contents.
    bool loadText(const std::string& text) {
        if (!writeTextFile("lang.txt", text)) return false;
        return table.load("lang.txt");
    }

    ScopedTempDir dir;
    StringTable table;
};

// [GAME] stands twice with different texts, so a lookup shows which of the two entries it found.
const char* const twoLanguages =
    "2\n"
    "3\n"
    "[GAME]\nGame\nPartie\n"
    "[QUIT]\nQuit\nQuitter\n"
    "[GAME]\nSecond game\nSeconde partie\n";

TEST_F(StringTableTest, MissingFileGivesBadLanguageForEveryKey) {
    EXPECT_FALSE(table.load("lang.txt"));
    EXPECT_EQ(table.languageCount, 0);
    EXPECT_EQ(table.entryCount, 0);
    // With no languages, even language 0 is out of range. That check comes before the key search,
    // so known and unknown keys alike give this text and not the one for a missing string.
    EXPECT_STREQ(table.getText("[GAME]"), badLanguage);
    EXPECT_STREQ(table.getText("[NOTHING]"), badLanguage);
}

TEST_F(StringTableTest, MissingFileLeavesALoadedTableAlone) {
    ASSERT_TRUE(loadText(twoLanguages));
    // other.txt was never written. A load that cannot open its file must leave the earlier entries
    // in place, so [QUIT] is still found afterwards.
    EXPECT_FALSE(table.load("other.txt"));
    EXPECT_STREQ(table.getText("[QUIT]"), "Quit");
}

TEST_F(StringTableTest, LooksUpByKeyAndLanguage) {
    ASSERT_TRUE(loadText(twoLanguages));
    EXPECT_EQ(table.languageCount, 2);
    EXPECT_EQ(table.entryCount, 3);
    EXPECT_EQ(table.language, 0);
    EXPECT_STREQ(table.getText("[QUIT]"), "Quit");
    table.language = 1;
    EXPECT_STREQ(table.getText("[QUIT]"), "Quitter");
    EXPECT_STREQ(table.getText("[GAME]"), "Partie");  // the first of two equal keys wins
    EXPECT_STREQ(table.getText("[SAVE]"), noString);
    EXPECT_STREQ(table.getText("[game]"), noString);  // keys are case-sensitive
    // A mere prefix of a key does not match; the whole key is compared.
    EXPECT_STREQ(table.getText("[GAME"), noString);
    // Two languages make 0 and 1 the valid values, so 2 is the first one too high. The field is
    // set directly, which leaves the range check to getText.
    table.language = 2;
    EXPECT_STREQ(table.getText("[QUIT]"), badLanguage);
    table.language = -1;
    EXPECT_STREQ(table.getText("[QUIT]"), badLanguage);
}

TEST_F(StringTableTest, LoadResetsTheLanguageAndReplacesTheEntries) {
    ASSERT_TRUE(loadText(twoLanguages));
    // Language 1 does not exist in the next file. Were it kept over the load, [NEW] would give the
    // bad-language text.
    table.language = 1;
    ASSERT_TRUE(loadText("1\n1\n[NEW]\nNew\n"));
    EXPECT_EQ(table.language, 0);
    EXPECT_EQ(table.entryCount, 1);
    EXPECT_STREQ(table.getText("[NEW]"), "New");
    EXPECT_STREQ(table.getText("[QUIT]"), noString);
}

TEST_F(StringTableTest, CountsAreTheFirstWordOfTheirLines) {
    // The words after the numbers are ignored. With three languages the one entry takes four
    // lines, and language 2 picks the last of them.
    ASSERT_TRUE(loadText("3 languages\n1 entry\n[K]\nzero\none\ntwo\n"));
    EXPECT_EQ(table.languageCount, 3);
    table.language = 2;
    EXPECT_STREQ(table.getText("[K]"), "two");
}

TEST_F(StringTableTest, LinesKeepTheirBlanksAndLoseCrLf) {
    // The second key has a trailing blank and is therefore a different key from [A]. The last two
    // empty lines are the key and the text of the third entry.
    ASSERT_TRUE(loadText("1\r\n3\r\n[A]\r\n  spaced text \r\n[A] \r\nblank key\r\n\r\n\r\n"));
    EXPECT_EQ(table.entryCount, 3);
    EXPECT_STREQ(table.getText("[A]"), "  spaced text ");
    EXPECT_STREQ(table.getText("[A] "), "blank key");
    // An empty line is an empty key or text.
    EXPECT_STREQ(table.getText(""), "");
}

TEST_F(StringTableTest, LastLineNeedsNoLineEnd) {
    ASSERT_TRUE(loadText("1\n2\n[A]\nfirst\n[B]\nlast"));
    EXPECT_EQ(table.entryCount, 2);
    EXPECT_STREQ(table.getText("[B]"), "last");
}

// Damaged files: the complete entries stay, nothing is read past what was allocated.
struct DamagedLang {
    const char* name;
    // A std::string, because one case holds a zero byte that would end a C string early.
    std::string text;
    // The languageCount expected after the load; a negative count in the file becomes 0.
    int languages;
    // How many entries have their key and a text for every language; an entry the file breaks off
    // is not counted.
    int entries;
};

class StringTableDamageTest : public StringTableTest,
                              public ::testing::WithParamInterface<DamagedLang> {};

TEST_P(StringTableDamageTest, KeepsTheCompleteEntries) {
    const DamagedLang& c = GetParam();
    ASSERT_TRUE(loadText(c.text)) << c.name;
    EXPECT_EQ(table.languageCount, c.languages) << c.name;
    EXPECT_EQ(table.entryCount, c.entries) << c.name;
    // Every counted entry must have all its pointers set. The case with 2147483647 languages has
    // no complete entry, so the inner loop never runs for it.
    for (int i = 0; i < table.entryCount; i++) {
        ASSERT_NE(table.entries[i].key, nullptr);
        for (int l = 0; l < table.languageCount; l++) {
            ASSERT_NE(table.entries[i].texts[l], nullptr);
        }
    }
    // Without an entry or a language there is no text to find. In all other cases the first entry
    // is [A], with "a" in language 0.
    if (c.entries > 0 && c.languages > 0) {
        EXPECT_STREQ(table.getText("[A]"), "a");
    }
}

// In "entry cut inside its texts", [A] has both its texts but [B] has one of two, so one entry
// stays. With zero languages each line is a whole entry, so [A] and [B] count as two. Lone CRs end
// no line: the whole file is one line whose first word is 1, and no entry count follows. The
// zero-byte case passes its length, 18, since the string would otherwise stop at that byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringTableDamageTest,
    ::testing::Values(
        DamagedLang{"empty file", "", 0, 0}, DamagedLang{"no entry count", "2\n", 2, 0},
        DamagedLang{"not numbers", "two\nthree\n[A]\n", 0, 0},
        DamagedLang{"fewer entries than promised", "1\n5\n[A]\na\n[B]\nb\n[C]\n", 1, 2},
        DamagedLang{"entry cut inside its texts", "2\n2\n[A]\na\nA\n[B]\nb\n", 2, 1},
        DamagedLang{"absurd entry count", "1\n2000000000\n[A]\na\n", 1, 1},
        DamagedLang{"entry count beyond int", "1\n99999999999999999999\n[A]\na\n", 1, 1},
        DamagedLang{"negative entry count", "1\n-4\n[A]\na\n", 1, 0},
        DamagedLang{"absurd language count", "2147483647\n3\n[A]\na\nb\n", 2147483647, 0},
        DamagedLang{"negative language count", "-3\n1\n[A]\na\n", 0, 1},
        DamagedLang{"zero languages", "0\n2\n[A]\n[B]\n", 0, 2},
        DamagedLang{"more lines than promised", "1\n1\n[A]\na\n[B]\nb\n", 1, 1},
        DamagedLang{"lone CR line ends", "1\r1\r[A]\ra\r", 1, 0},
        DamagedLang{"zero byte in a line", std::string("1\n2\n[A]\na\n[B]\nb\0c\n", 18), 1, 2}),
    [](const ::testing::TestParamInfo<DamagedLang>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, and they must be
        // unique: "empty file" becomes "empty_file".
        std::string name;
        for (const char* p = info.param.name; *p; p++)
            name += (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
        return name;
    });

TEST_F(StringTableTest, OverLongLinesAreCutAndLaterLinesStayAligned) {
    std::string longest(1022, 'x');  // what fits in the buffer with its line end
    std::string tooLong(3000, 'y');
    ::testing::internal::CaptureStderr();
    // The rest of a cut line has to be skipped. Otherwise the 1978 characters left of the first
    // 3000 would be read as further lines, and the following keys and texts would shift. The
    // second long line serves as a key, so keys are cut in the same way.
    ASSERT_TRUE(loadText("1\n3\n[FIT]\n" + longest + "\r\n[LONG]\n" + tooLong + "\r\n" + tooLong +
                         "\n" + "after\n"));
    std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(table.entryCount, 3);
    EXPECT_EQ(std::string(table.getText("[FIT]")), longest);
    EXPECT_EQ(std::string(table.getText("[LONG]")), std::string(1022, 'y'));
    EXPECT_STREQ(table.entries[2].key, std::string(1022, 'y').c_str());
    EXPECT_STREQ(table.entries[2].texts[0], "after");
    EXPECT_NE(report.find("lang.txt"), std::string::npos) << report;
}

// An over-long line is reported wherever it stands: on either header line or in an entry.
TEST_F(StringTableTest, OverLongLineIsReportedOnEveryLine) {
    const std::string tail(2000, 'z');
    // The excess stands on the language count line, on the entry count line and in a text. Both
    // counts keep their value because their first word comes before the cut.
    const std::string files[] = {
        "1 languages " + tail + "\n1\n[A]\na\n",
        "1\n1 entries " + tail + "\n[A]\na\n",
        "1\n1\n[A]\na" + tail + "\n",
    };
    for (const std::string& text : files) {
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(loadText(text));
        std::string report = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(report.find("LNG : lang.txt has lines longer than 1022 characters"),
                  std::string::npos)
            << text.substr(0, 20) << ": " << report;
        EXPECT_EQ(table.entryCount, 1);
        // Just the first character is compared, since in the third file the text is "a" followed
        // by the z's that fit.
        EXPECT_EQ(table.getText("[A]")[0], 'a');
    }
}

TEST_F(StringTableTest, FullLengthLineWithCrLfIsNotCut) {
    std::string longest(1022, 'x');
    ::testing::internal::CaptureStderr();
    // The last line ends in a CR with no LF after it, and that CR is dropped too.
    ASSERT_TRUE(loadText("1\n2\n[A]\n" + longest + "\r\n[B]\n" + longest + "\r"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(std::string(table.getText("[A]")), longest);
    EXPECT_EQ(std::string(table.getText("[B]")), longest);
    // One character more and the line is cut, CR and all.
    ASSERT_TRUE(loadText("1\n1\n[A]\n" + longest + "z\r\n"));
    // The line has 1023 characters before its CR, so the z is lost and the first 1022 remain.
    EXPECT_EQ(std::string(table.getText("[A]")), longest);
}

TEST_F(StringTableTest, ShortFileIsReportedOnStandardError) {
    ::testing::internal::CaptureStderr();
    // The file promises three entries and holds one. The load still succeeds, and the shortfall
    // appears in the message alone.
    ASSERT_TRUE(loadText("1\n3\n[A]\na\n"));
    std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("1 of 3"), std::string::npos) << report;
    ::testing::internal::CaptureStderr();
    // A file with all its entries prints nothing.
    ASSERT_TRUE(loadText(twoLanguages));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// A key added after the first release falls back to its built-in English text when the player's
// file lacks it; a key the file has keeps the file's text, and an unknown key stays an error.
TEST_F(StringTableTest, NewerKeysMissingFromTheFileShowTheirEnglishText) {
    ASSERT_TRUE(loadText("2\n2\n[GAME]\nGame\nPartie\n[LENOTSAVED]\nNot saved\nPas enregistre\n"));
    table.language = 1;
    EXPECT_STREQ(table.getText("[LENOTSAVED]"), "Pas enregistre");
    // The built-in text is English even though language 1 is chosen.
    EXPECT_STREQ(table.getText("[LETHEMEBAD]"), "Theme not usable!");
    EXPECT_STREQ(table.getText("[NOSUCHKEY]"), noString);
    table.language = 2;
    // The language check comes before the fallback, so a key with a built-in text gives the error
    // as well.
    EXPECT_STREQ(table.getText("[LETHEMEBAD]"), badLanguage);
}

}  // namespace

namespace {

// UTF-8 in lang.txt becomes the Latin-1 bytes the fonts draw. Each ill-formed part is one "?":
// a byte that starts nothing, or the longest start of a sequence that cannot be completed; the
// byte that broke a sequence is read afresh.
TEST_F(StringTableTest, Utf8BecomesLatin1AndEachDamagedPartOneQuestionMark) {
    // In "cut, then ASCII read afresh", E2 82 could begin a three-byte character but z cannot
    // continue it: the two bytes give one "?", and z is then read as itself. In "overlong three
    // bytes", 80 may not follow E0, so E0 is a "?" on its own and the two continuation bytes give
    // one each, three in all.
    const struct {
        const char* name;
        const char* line;      // the text line as it stands in the file
        const char* latin1;    // what the table gives
        // False for well-formed characters beyond Latin-1: they also read as "?", but the file is
        // not at fault and nothing is printed.
        bool damaged;          // whether standard error names the line
    } cases[] = {
        {"ascii", "Plain text ~!", "Plain text ~!", false},
        {"umlauts", "L\xC3\xA4nge f\xC3\xBCr \xC3\x9F", "L\xE4nge f\xFCr \xDF", false},
        {"first and last of Latin-1", "\xC2\xA0\xC3\xBF", "\xA0\xFF", false},
        {"C1 control kept as its byte", "a\xC2\x85z", "a\x85z", false},
        {"beyond Latin-1: euro sign", "5 \xE2\x82\xAC", "5 ?", false},
        {"beyond Latin-1: four bytes", "\xF0\x9F\x90\x8D!", "?!", false},
        {"highest character", "\xF4\x8F\xBF\xBF", "?", false},
        {"lone continuation", "a\x80z", "a?z", true},
        {"two lone continuations", "\xBF\xBF", "??", true},
        {"Latin-1 byte, not UTF-8", "L\xE4nge", "L?nge", true},
        {"two bytes cut by the line end", "ab\xC3", "ab?", true},
        {"three bytes cut after two", "\xE2\x82", "?", true},
        {"four bytes cut after three", "x\xF0\x9F\x90", "x?", true},
        {"cut, then ASCII read afresh", "\xE2\x82z", "?z", true},
        {"cut, then a new sequence", "\xE2\xC3\xA9", "?\xE9", true},
        {"overlong two bytes C0", "\xC0\xAF", "??", true},
        {"overlong two bytes C1", "\xC1\xBF", "??", true},
        {"overlong three bytes", "\xE0\x80\xAF", "???", true},
        {"overlong four bytes", "\xF0\x80\x80\xAF", "????", true},
        {"surrogate D800", "\xED\xA0\x80", "???", true},
        {"surrogate DFFF", "\xED\xBF\xBF", "???", true},
        {"just below the surrogates", "\xED\x9F\xBF", "?", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????", true},
        {"byte F5", "\xF5\x80\x80\x80", "????", true},
        {"byte FF", "a\xFF", "a?", true},
        {"byte FE among letters", "\xC3\xA4\xFE\xC3\xB6", "\xE4?\xF6", true},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        // The tested text is the sixth line of the file, which is the number the message must
        // give. The entry before it shows that damage does not spread to its neighbours.
        ASSERT_TRUE(loadText(std::string("1\n2\n[A]\nfine\n[K]\n") + c.line + "\n")) << c.name;
        const std::string report = ::testing::internal::GetCapturedStderr();
        EXPECT_STREQ(table.getText("[K]"), c.latin1) << c.name;
        EXPECT_STREQ(table.getText("[A]"), "fine") << c.name;
        // The whole output is compared, so a second message for the same line would fail the test.
        if (c.damaged)
            EXPECT_EQ(report,
                      "LNG : lang.txt line 6 is not valid UTF-8; what is damaged reads as \"?\"\n")
                << c.name;
        else
            EXPECT_EQ(report, "") << c.name;
    }
}

// However damaged, one line of the file gives one line on standard error, with its number.
TEST_F(StringTableTest, EachDamagedLineIsNamedOnceWithItsNumber) {
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(loadText("2\n2\n[A]\n\xFF\xFF\xFF\nok\n[B\xC3]\nok\nend\xE2\x82\n"));
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(report,
              "LNG : lang.txt line 4 is not valid UTF-8; what is damaged reads as \"?\"\n"
              "LNG : lang.txt line 6 is not valid UTF-8; what is damaged reads as \"?\"\n"
              "LNG : lang.txt line 8 is not valid UTF-8; what is damaged reads as \"?\"\n");
    // Three bad bytes give three question marks but a single message.
    EXPECT_STREQ(table.getText("[A]"), "???");
    table.language = 1;
    // Keys are converted like texts, so the damaged key is found under its converted form.
    EXPECT_STREQ(table.getText("[B?]"), "end?");
}

// A sequence that the 1022-byte line limit cuts is damaged like any other cut one; nothing is
// read past the end of the line.
TEST_F(StringTableTest, SequenceCutByTheLineLimitIsOneQuestionMark) {
    // The 1021 letters and C3 fill the 1022 bytes; A4, which would complete the character, falls
    // beyond the cut.
    const std::string text = std::string(1021, 'a') + "\xC3\xA4" + "tail";
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(loadText("1\n1\n[K]\n" + text + "\n"));
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::string(table.getText("[K]")), std::string(1021, 'a') + "?");
    // Searched for and not compared whole, because the line is also reported as too long.
    EXPECT_NE(report.find("line 4 is not valid UTF-8"), std::string::npos);
}

}  // namespace
