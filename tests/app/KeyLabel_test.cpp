// Tests of the key names on the controls screen: SDL's in English, translated in other languages.
#include "ui/KeyLabel.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "app/AppGlobals.h"
#include "gfx/FallbackTexts.h"
#include "gfx/StringTable.h"
#include "tests/support/ScopedTempDir.h"

namespace {

// A two-language file (English, German) holding only some of the key names; the table is
// emptied again afterwards, as the other tests expect it.
class KeyLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        // SDL names keys only once its video part runs.
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_TRUE(writeTextFile("lang.txt",
                                  "2\n3\n"
                                  "[KEYLEFT]\nleft\nlinks\n"
                                  "[KEYBACKSPACE]\nbackspace\nR\xC3\xBC"
                                  "cktaste\n"
                                  "[KEYUNKNOWN]\nunknown key\nunbekannt\n"));
        ASSERT_TRUE(strings.load("lang.txt"));
    }
    void TearDown() override {
        strings.clear();
        strings.language = 0;
        SDL_Quit();
    }
    ScopedTempDir dir;
};

TEST_F(KeyLabelTest, GermanNamesTheKeysTheFileTranslates) {
    strings.language = 1;
    EXPECT_STREQ(keyLabel(&strings, SDLK_LEFT), "links");
    EXPECT_STREQ(keyLabel(&strings, SDLK_BACKSPACE),
                 "R\xFC"
                 "cktaste");
    EXPECT_STREQ(keyLabel(&strings, SDLK_UNKNOWN), "unbekannt");
    EXPECT_STREQ(keyLabel(&strings, -5), "unbekannt");  // a damaged control.ctl
    EXPECT_STREQ(keyLabel(&strings, SDLK_LAST), "unbekannt");
    // A key the file lacks shows its English name; letters keep SDL's name.
    EXPECT_STREQ(keyLabel(&strings, SDLK_RIGHT), "right");
    EXPECT_STREQ(keyLabel(&strings, SDLK_a), "a");
}

TEST_F(KeyLabelTest, EnglishAndALanguageTheFileLacksShowSdlsNames) {
    for (int language : {0, 2, -1}) {
        strings.language = language;
        EXPECT_STREQ(keyLabel(&strings, SDLK_LEFT), SDL_GetKeyName(SDLK_LEFT)) << language;
        EXPECT_STREQ(keyLabel(&strings, SDLK_RETURN), "return") << language;
        EXPECT_STREQ(keyLabel(&strings, SDLK_f), "f") << language;
        EXPECT_STREQ(keyLabel(&strings, -1), "unknown key") << language;
    }
}

// The English text of every translated key is SDL's own name, so the English screen shows what
// it showed before the names were translated.
TEST_F(KeyLabelTest, EveryEnglishKeyNameIsSdlsName) {
    strings.clear();
    ASSERT_TRUE(writeTextFile("lang.txt", "1\n0\n"));
    ASSERT_TRUE(strings.load("lang.txt"));
    int count = 0;
    const FallbackText* texts = fallbackTexts(&count);
    int checked = 0;
    for (int symbol = 0; symbol < SDLK_LAST; ++symbol) {
        const std::string label = keyLabel(&strings, symbol);
        EXPECT_EQ(label, SDL_GetKeyName(static_cast<SDLKey>(symbol))) << symbol;
        for (int i = 0; i < count; ++i)
            checked += std::string(texts[i].key).rfind("[KEY", 0) == 0 && label == texts[i].english;
    }
    EXPECT_GE(checked, 22);  // every translated key was met under its English name
}

}  // namespace
