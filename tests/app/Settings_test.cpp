// Tests of the settings files: their exact bytes, defaults, short and oversized files, clamping,
// the player slots and the write that never leaves a damaged file.
#include "app/Settings.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/SetupScreen.h"
#include "gfx/StringTable.h"
#include "tests/app/AppWorld.h"
#include "tests/support/ScopedTempDir.h"
#include "ui/CUICheckBox.h"
#include "ui/CUIImageCycler.h"
#include "ui/CUISkinSpinner.h"
#include "ui/CUITextEntry.h"

namespace {

// Splits each value into four bytes, lowest first, by shifting, so the expected bytes do not
// depend on the byte order of the machine running the tests. For example, 275 (0x113) becomes 13
// 01 00 00. The cast to unsigned comes before the shift, so a negative value such as -7 gives its
// two's complement bytes F9 FF FF FF.
std::vector<uint8_t> littleEndian(const std::vector<int32_t>& values) {
    std::vector<uint8_t> bytes;
    for (int32_t v : values)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> shift));
    return bytes;
}

// A failed read is reported with EXPECT because ASSERT can't be used in a function that returns a
// value. The caller goes on with whatever was read.
std::vector<uint8_t> fileBytes(const char* name) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(readBinaryFile(name, &bytes)) << name;
    return bytes;
}

// Flattens the options in the index order of optionField. The expected lists and the field numbers
// in the clamping cases count in this same order, so a reordered field has to be changed in all of
// them.
std::vector<int32_t> optionValues(const GameOptions& o) {
    std::vector<int32_t> values;
    for (int k = 0; k < gameOptionCount; ++k) values.push_back(optionField(o, k));
    return values;
}

// Puts the seven controls of keySets[0] first and those of keySets[1] after them, so index 7 is
// the second set's first control and index 13 its last.
std::vector<int32_t> controlValues() {
    std::vector<int32_t> values;
    for (const PlayerControls& set : keySets)
        for (int c = 0; c < playerControlCount; ++c) values.push_back(controlField(set, c));
    return values;
}

// Names of the files in the working directory, to catch temporary files left behind.
std::vector<std::string> directoryNames() {
    std::vector<std::string> names;
    DIR* dir = opendir(".");
    while (dirent* entry = readdir(dir)) {
        // The name is copied at once, because a later readdir on the same stream may overwrite the
        // entry.
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    return names;
}

// Thirteen values in optionField order. They serve both as the expected contents of gameOptions
// and, through littleEndian, as the expected 52 bytes of the file.
const std::vector<int32_t> defaultOptionValues = {12, 10, 5, 10, 15, 10, 15, 10, 1, 2, 3, 3, 1};
// The first seven values belong to keySets[0] and the rest to keySets[1]. A value may occur twice
// in one set, as 275 does at indexes 0 and 4, so a value alone does not tell which control it came
// from.
const std::vector<int32_t> defaultKeyValues = {275, 273, 276, 274, 275, 276, 13,
                                               102, 101, 115, 100, 102, 115, 32};

// The tests use bare file names and count directory entries, so they rely on dir being an empty
// working directory of their own. The options and key sets are globals that outlive a test, which
// is why SetUp blanks them each time.
class SettingsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so nothing is written when
        // there is no temporary directory.
        ASSERT_TRUE(dir.ok());
        // Blank records, not the defaults: a test that expects defaults can then only pass if the
        // code under test has filled them in.
        gameOptions = GameOptions{};
        keySets[0] = keySets[1] = PlayerControls{};
    }
    ScopedTempDir dir;
};

TEST_F(SettingsFiles, MissingFilesGiveTheDefaults) {
    loadOptions();
    loadControls();
    EXPECT_EQ(optionValues(gameOptions), defaultOptionValues);
    EXPECT_EQ(controlValues(), defaultKeyValues);
}

TEST_F(SettingsFiles, DefaultsAreSavedAsTheExactLittleEndianBytes) {
    setDefaultOptions();
    setDefaultControls();
    saveOptions();
    saveControls();
    // The file is the bare values with no header or count: 13 * 4 = 52 bytes here and 14 * 4 = 56
    // for the controls.
    EXPECT_EQ(fileBytes("options.ctl"), littleEndian(defaultOptionValues));
    EXPECT_EQ(fileBytes("control.ctl"), littleEndian(defaultKeyValues));
    EXPECT_EQ(directoryNames().size(), 2u) << "a temporary file was left behind";
}

TEST_F(SettingsFiles, SavedValuesComeBackUnchanged) {
    // Each value differs from its default, so an option that was not restored shows up, and each
    // lies inside its range, so the clamping at load leaves it alone. Several sit right on a
    // limit, such as 30 for field 0 and 20 for field 1.
    const std::vector<int32_t> options = {30, 20, 0, 20, 0, 20, 0, 30, 10, 0, 10, 0, 10};
    for (int k = 0; k < gameOptionCount; ++k) optionField(gameOptions, k) = options[k];
    // k / 7 picks the key set and k % 7 the control: k = 7 stores 307 in the second set's first
    // control, and k = 13 stores 313 in its last.
    for (int k = 0; k < 14; ++k) controlField(keySets[k / 7], k % 7) = 300 + k;
    saveOptions();
    saveControls();
    // Without this wipe the comparison would pass on the values still in memory, even if the load
    // did nothing.
    gameOptions = GameOptions{};
    keySets[0] = keySets[1] = PlayerControls{};
    loadOptions();
    loadControls();
    EXPECT_EQ(optionValues(gameOptions), options);
    EXPECT_EQ(controlValues()[13], 313);
    EXPECT_EQ(controlValues()[7], 307);
}

TEST_F(SettingsFiles, AShortFileSetsOnlyTheWholeFieldsItHolds) {
    // The defaults have to be in memory first. Fields the file does not reach keep what they held
    // before the load, and an opened file does not bring in the defaults by itself.
    setDefaultOptions();
    setDefaultControls();
    // Two whole fields and two bytes of the third.
    std::vector<uint8_t> options = littleEndian({20, 4, 0x0101});
    // Ten bytes are 4 + 4 + 2. The two bytes left of the third field are both 01, so using them in
    // part would change the expected 5.
    options.resize(10);
    ASSERT_TRUE(writeBinaryFile("options.ctl", options));
    std::vector<uint8_t> controls = littleEndian({97, 98, 99});
    ASSERT_TRUE(writeBinaryFile("control.ctl", controls));
    loadOptions();
    loadControls();
    std::vector<int32_t> expected = defaultOptionValues;
    expected[0] = 20;
    expected[1] = 4;
    EXPECT_EQ(optionValues(gameOptions), expected);
    std::vector<int32_t> keys = defaultKeyValues;
    keys[0] = 97;
    keys[1] = 98;
    keys[2] = 99;
    EXPECT_EQ(controlValues(), keys);
}

// An empty file is not treated like a missing one. It opens and supplies no field, so the zeros
// from SetUp stay, and then the clamping lifts those below their minimum: 0 becomes 1 for
// gameSpeed and 2 for defaultSnakeLength, while mealCount may stay 0.
TEST_F(SettingsFiles, AnEmptyFileAtStartUpLeavesZerosClampedIntoTheRanges) {
    ASSERT_TRUE(writeBinaryFile("options.ctl", {}));
    loadOptions();
    EXPECT_EQ(gameOptions.gameSpeed, 1);
    EXPECT_EQ(gameOptions.defaultSnakeLength, 2);
    EXPECT_EQ(gameOptions.pointsToWin, 1);
    EXPECT_EQ(gameOptions.mealCount, 0);
}

TEST_F(SettingsFiles, AFileThatOpensButCannotBeReadGivesTheDefaults) {
    // A directory in place of each file opens for reading, but every read fails.
    ASSERT_EQ(mkdir("options.ctl", 0755), 0);
    // A failed read and an empty file both deliver no bytes, yet the results differ: the failure
    // gives the defaults, the empty file keeps what is in memory. The loader therefore has to tell
    // an error from the end of the file.
    ASSERT_EQ(mkdir("control.ctl", 0755), 0);
    loadOptions();
    loadControls();
    EXPECT_EQ(optionValues(gameOptions), defaultOptionValues);
    EXPECT_EQ(controlValues(), defaultKeyValues);
}

TEST_F(SettingsFiles, AnOversizedFileIsReadOnlyUpToTheRecord) {
    // Sixteen values for a record of thirteen. The three 99s at the end must have no effect, and
    // the resize below drops them from the expected list. The first thirteen are within their
    // ranges, so clamping does not blur the result.
    std::vector<int32_t> options = {5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 99, 99, 99};
    ASSERT_TRUE(writeBinaryFile("options.ctl", littleEndian(options)));
    std::vector<int32_t> keys(20, 'k');
    // Index 13 is the last control that is read. Its own letter shows that the record ends exactly
    // there and has not shifted against the file.
    keys[13] = 'z';
    ASSERT_TRUE(writeBinaryFile("control.ctl", littleEndian(keys)));
    loadOptions();
    loadControls();
    options.resize(gameOptionCount);
    EXPECT_EQ(optionValues(gameOptions), options);
    EXPECT_EQ(controlValues()[13], 'z');
    EXPECT_EQ(controlValues()[12], 'k');
}

TEST_F(SettingsFiles, OutOfRangeOptionsAreClampedAtLoad) {
    struct Case {
        int field;
        int32_t stored;
        int32_t loaded;
    };
    // Each row is a field index, the value in the file and the value after loading. Field 0, for
    // instance, runs from 1 to 30, so 0 becomes 1 and 31 becomes 30. The INT32_MIN and INT32_MAX
    // rows check the far ends of the stored type.
    const Case cases[] = {
        {0, 0, 1},   {0, -7, 1},  {0, 31, 30},         {0, INT32_MIN, 1}, {1, 1, 2},
        {1, 99, 20}, {2, -1, 0},  {4, 21, 20},         {7, 0, 1},         {7, 1000, 30},
        {8, 11, 10}, {12, -3, 0}, {11, INT32_MAX, 10},
    };
    for (const Case& c : cases) {
        // Every case writes a complete record with one changed field, so nothing carries over from
        // the case before, and the comparison also shows that clamping one field leaves the other
        // twelve alone.
        std::vector<int32_t> values = defaultOptionValues;
        values[c.field] = c.stored;
        ASSERT_TRUE(writeBinaryFile("options.ctl", littleEndian(values)));
        loadOptions();
        std::vector<int32_t> expected = defaultOptionValues;
        expected[c.field] = c.loaded;
        EXPECT_EQ(optionValues(gameOptions), expected)
            << "field " << c.field << " stored as " << c.stored;
    }
}

TEST_F(SettingsFiles, AFailedSaveKeepsTheOldFileAndLeavesNoTemporaryFile) {
    setDefaultOptions();
    EXPECT_TRUE(saveOptions());
    const std::vector<uint8_t> before = fileBytes("options.ctl");
    // A directory in the way of the rename: the write must fail as a whole.
    ASSERT_EQ(mkdir("control.ctl", 0755), 0);
    setDefaultControls();
    int error = 0;
    EXPECT_FALSE(saveControls(&error));
    EXPECT_EQ(error, EISDIR);
    struct stat info;
    // The directory must still be there: a save that removed it to make room would have destroyed
    // what stood under that name.
    ASSERT_EQ(stat("control.ctl", &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The two names are options.ctl and the directory control.ctl. A third would be the temporary
    // file of the failed save.
    EXPECT_EQ(directoryNames().size(), 2u) << "a temporary file was left behind";
    EXPECT_EQ(fileBytes("options.ctl"), before);
}

TEST_F(SettingsFiles, ASaveReplacesALongerFileWhole) {
    // 500 bytes against a record of 52: writing over the old contents without shortening the file
    // would leave 448 bytes of 0xEE at the end.
    ASSERT_TRUE(writeBinaryFile("options.ctl", std::vector<uint8_t>(500, 0xEE)));
    setDefaultOptions();
    saveOptions();
    EXPECT_EQ(fileBytes("options.ctl"), littleEndian(defaultOptionValues));
}

// The player slots live in the game-setup screen, so these tests build the screens.
class PlayerSetupFile : public AppWorld {};

// Builds one slot as it is stored: a header of eight bytes (name length, ticked, steering, device,
// snake and three zeros), then the name without a terminator. "Ann" takes 8 + 3 = 11 bytes. The
// length has one byte, so a name passed here must not exceed 255 characters.
std::vector<uint8_t> record(const std::string& name, uint8_t on, uint8_t steering, uint8_t device,
                            uint8_t snake) {
    std::vector<uint8_t> bytes = {
        static_cast<uint8_t>(name.size()), on, steering, device, snake, 0, 0, 0};
    for (char c : name) bytes.push_back(static_cast<uint8_t>(c));
    return bytes;
}

TEST_F(PlayerSetupFile, WithoutAFileTheFirstVisitOffersFourPlayers) {
    loadPlayerSetup();
    for (int i = 0; i < setupSlotCount; ++i) {
        EXPECT_STREQ(slotName(i)->buffer, ("Player " + std::to_string(i + 1)).c_str());
        EXPECT_EQ(slotCheckBox(i)->ticked, i < 4) << "slot " << i;
        EXPECT_EQ(slotSteering(i)->index, 0);
        // Two snake banks: the slots take turns, so no two neighbours look the same.
        EXPECT_EQ(slotSnake(i)->value, i % 2) << "slot " << i;
    }
    EXPECT_EQ(slotDevice(0)->index, deviceKeySet1);
    EXPECT_EQ(slotDevice(1)->index, deviceKeySet2);
    EXPECT_EQ(slotDevice(2)->index, deviceComputer);
    EXPECT_EQ(slotDevice(3)->index, deviceComputer);
    // The slots that are not ticked all start on key set 1, so several rows may name the same
    // device as long as they do not play.
    for (int i = 4; i < 8; ++i) EXPECT_EQ(slotDevice(i)->index, deviceKeySet1);
}

TEST_F(PlayerSetupFile, SlotsAreSavedAsHeaderAndNameBytes) {
    loadPlayerSetup();
    slotName(0)->setText("Ann");
    slotSteering(0)->index = 1;
    slotDevice(0)->index = 1;
    slotSnake(0)->value = 1;
    slotName(5)->setText("");
    savePlayerSetup();
    // The records follow one another in slot order with no count or separator, so one wrong length
    // would shift all later slots. Slot 5 has an empty name and consists of its header alone.
    std::vector<uint8_t> expected = record("Ann", 1, 1, 1, 1);
    for (const auto& r :
         {record("Player 2", 1, 0, 1, 1), record("Player 3", 1, 0, 2, 0),
          record("Player 4", 1, 0, 2, 1), record("Player 5", 0, 0, 0, 0), record("", 0, 0, 0, 1),
          record("Player 7", 0, 0, 0, 0), record("Player 8", 0, 0, 0, 1)})
        expected.insert(expected.end(), r.begin(), r.end());
    EXPECT_EQ(fileBytes("pname.ctl"), expected);
    // Eight headers make 64 bytes, "Ann" adds 3 and the six names of the form "Player N" add 8
    // each: 115 in all.
    EXPECT_EQ(fileBytes("pname.ctl").size(), 64u + 3 + 6 * 8);
}

TEST_F(PlayerSetupFile, AStoredSlotIsShownAsSaved) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 8; ++i) {
        // The odd slots store 7 as their ticked byte, to show that a value other than 1 also
        // counts as ticked.
        auto r = record("P" + std::to_string(i), i % 2 ? 7 : 0, i % 2, 2, 1);
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    ASSERT_TRUE(writeBinaryFile("pname.ctl", bytes));
    loadPlayerSetup();
    for (int i = 0; i < 8; ++i) {
        EXPECT_STREQ(slotName(i)->buffer, ("P" + std::to_string(i)).c_str());
        EXPECT_EQ(slotCheckBox(i)->ticked, i % 2 == 1);
        EXPECT_EQ(slotSteering(i)->index, i % 2);
        EXPECT_EQ(slotDevice(i)->index, deviceComputer);
        EXPECT_EQ(slotSnake(i)->value, 1);
    }
}

TEST_F(PlayerSetupFile, OutOfRangeChoicesAreMadeSafe) {
    // Device 4 (joystick 2) read with no joystick: the last device offered, the computer.
    // Snake 3 with two snake banks: the spinner keeps its value. Steering is taken unchanged.
    loadPlayerSetup();
    // The default for slot 0 is 0, so a 1 set beforehand tells a kept value from one that was
    // reset.
    slotSnake(0)->value = 1;
    std::vector<uint8_t> bytes = record("Joy", 1, 9, 4, 3);
    for (int i = 1; i < 8; ++i) {
        auto r = record("x", 0, 0, 255, 200);
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    ASSERT_TRUE(writeBinaryFile("pname.ctl", bytes));
    loadPlayerSetup();
    EXPECT_EQ(slotDevice(0)->index, deviceComputer);
    EXPECT_EQ(slotSnake(0)->value, 1);
    EXPECT_EQ(slotSteering(0)->index, 9);
    EXPECT_EQ(slotDevice(7)->index, deviceComputer);
}

TEST_F(PlayerSetupFile, AFileThatEndsEarlyLeavesTheLaterSlotsAsTheyAre) {
    loadPlayerSetup();  // the defaults
    std::vector<uint8_t> bytes = record("First", 0, 1, 0, 1);
    auto second = record("Second", 1, 0, 1, 0);
    bytes.insert(bytes.end(), second.begin(), second.end());
    auto third = record("Cut short", 0, 1, 1, 1);
    // The whole record would be 8 + 9 = 17 bytes. Its header is complete and says not ticked with
    // steering 1, yet slot 2 must stay ticked with steering 0: a slot is changed only once its
    // name has been read as well.
    bytes.insert(bytes.end(), third.begin(), third.begin() + 12);  // header and four letters
    ASSERT_TRUE(writeBinaryFile("pname.ctl", bytes));
    loadPlayerSetup();
    EXPECT_STREQ(slotName(0)->buffer, "First");
    EXPECT_FALSE(slotCheckBox(0)->ticked);
    EXPECT_STREQ(slotName(1)->buffer, "Second");
    EXPECT_STREQ(slotName(2)->buffer, "Player 3");
    EXPECT_TRUE(slotCheckBox(2)->ticked);
    EXPECT_EQ(slotSteering(2)->index, 0);
    EXPECT_STREQ(slotName(7)->buffer, "Player 8");
}

// A stored choice is used as it stands; a slot without a record keeps its default snake.
TEST_F(PlayerSetupFile, SlotsWithoutARecordStartOnTheirOwnSnake) {
    std::vector<uint8_t> bytes = record("Zero", 1, 0, 0, 1);
    auto second = record("One", 1, 0, 0, 1);
    bytes.insert(bytes.end(), second.begin(), second.end());
    ASSERT_TRUE(writeBinaryFile("pname.ctl", bytes));
    loadPlayerSetup();
    // Slots 0 and 1 take the stored 1, though slot 0 would start on 0 by default. The other six
    // follow i % 2 with two banks.
    const int expected[setupSlotCount] = {1, 1, 0, 1, 0, 1, 0, 1};
    for (int i = 0; i < setupSlotCount; ++i)
        EXPECT_EQ(slotSnake(i)->value, expected[i]) << "slot " << i;
}

TEST(DefaultSnakeChoice, SlotsGoRoundTheBanks) {
    List banks;
    int fakes[3];
    // The global list pointer is swapped for a local list and must be put back before that list
    // goes out of scope. The checks in between use EXPECT, since a failing ASSERT would return
    // early and leave the pointer dangling.
    List* kept = snakeBanks;
    snakeBanks = &banks;
    EXPECT_EQ(defaultSnakeChoice(5), 0);  // no banks at all
    // The entries are plain ints and not snake banks, so the choice may depend only on how many
    // there are. With three, slot 5 gets 5 % 3 = 2.
    for (int& f : fakes) banks.pushFront(&f);
    const int expected[setupSlotCount] = {0, 1, 2, 0, 1, 2, 0, 1};
    for (int i = 0; i < setupSlotCount; ++i) EXPECT_EQ(defaultSnakeChoice(i), expected[i]);
    snakeBanks = kept;
}

TEST_F(PlayerSetupFile, AFileThatOpensButCannotBeReadGivesTheSlotDefaults) {
    ASSERT_EQ(mkdir("pname.ctl", 0755), 0);
    loadPlayerSetup();
    EXPECT_STREQ(slotName(0)->buffer, "Player 1");
    EXPECT_STREQ(slotName(7)->buffer, "Player 8");
    EXPECT_TRUE(slotCheckBox(3)->ticked);
    EXPECT_EQ(slotDevice(2)->index, deviceComputer);
}

TEST_F(PlayerSetupFile, ALongNameSurvivesTheRoundTrip) {
    loadPlayerSetup();
    // 255 is the longest length the single length byte can hold.
    const std::string longName(255, 'w');
    slotName(3)->setText(longName.c_str());
    savePlayerSetup();
    slotName(3)->setText("changed");
    loadPlayerSetup();
    EXPECT_EQ(std::string(slotName(3)->buffer), longName);
    // The slot after the long name shows that reading went on at the right place.
    EXPECT_STREQ(slotName(4)->buffer, "Player 5");
}

// The default names are "Player N" in the player's language; a name with accented letters is
// saved as its Latin-1 bytes and comes back the same.
class PlayerSetupInGerman : public PlayerSetupFile {
protected:
    // The text file lists two languages and one entry, followed by the key and one line per
    // language, so language 1 selects "Spieler".
    void prepareFiles() override {
        ASSERT_TRUE(writeTextFile("lang.txt", "2\n1\n[PLAYERNAME]\nPlayer\nSpieler\n"));
        ASSERT_TRUE(strings.load("lang.txt"));
        strings.language = 1;
    }
    // The string table is a global, so it is emptied and set back to language 0 to keep the German
    // text out of later tests.
    void TearDown() override {
        strings.clear();
        strings.language = 0;
        PlayerSetupFile::TearDown();
    }
};

TEST_F(PlayerSetupInGerman, DefaultNamesAreInThePlayersLanguage) {
    loadPlayerSetup();
    for (int i = 0; i < setupSlotCount; ++i)
        EXPECT_STREQ(slotName(i)->buffer, ("Spieler " + std::to_string(i + 1)).c_str());
    // With a language the file lacks every text is an error text, but the names, which the
    // setup file keeps, stay English.
    strings.language = 5;
    // Nothing has been saved in this test, so the second load builds the default names afresh in
    // place of the German ones.
    loadPlayerSetup();
    EXPECT_STREQ(slotName(0)->buffer, "Player 1");
}

TEST_F(PlayerSetupInGerman, AccentedNamesAreSavedAsTheirLatin1Bytes) {
    loadPlayerSetup();
    // A hex escape takes in every hex digit that follows. Here an "r", a backslash and the closing
    // quote end the escapes; a letter from a to f right after one would become part of it.
    const char name[] = "J\xFCrgen M\xFC\xDF";
    slotName(0)->setText(name);
    savePlayerSetup();
    const std::vector<uint8_t> bytes = fileBytes("pname.ctl");
    // This has to stop the test on a short file, because the lines below read up to byte 18. The
    // name is ten bytes in Latin-1, where each accented letter takes one; in UTF-8 it would be 13.
    ASSERT_GE(bytes.size(), 8u + 10);
    EXPECT_EQ(bytes[0], 10);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 18), name);
    slotName(0)->setText("changed");
    loadPlayerSetup();
    EXPECT_STREQ(slotName(0)->buffer, name);
}

}  // namespace
