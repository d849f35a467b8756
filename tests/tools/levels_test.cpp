// Tests that every generated level reads back the same, is closed and leaves room to spawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ScopedTempDir.h"
#include "tests/tools/DataDir.h"
#include "tools/LevelGrid.h"

namespace {

// Each file must be exactly what toText writes, line ends included. parse is looser: a file with
// CRLF line ends would parse, yet fail the comparison.
TEST(GeneratedLevels, EightOrMoreLevelsRoundTripByteForByte) {
    std::vector<std::string> levels = dataFilesWithExtension("arn");
    // The other GeneratedLevels tests loop over the same list and would pass on an empty one, so
    // the count is checked here.
    ASSERT_GE(levels.size(), 8u);
    for (const std::string& name : levels) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(readBinaryFile(dataPath(name), &bytes)) << name;
        LevelGrid grid;
        std::string error;
        ASSERT_TRUE(grid.parse(std::string(bytes.begin(), bytes.end()), &error))
            << name << ": " << error;
        EXPECT_EQ(grid.toText(), std::string(bytes.begin(), bytes.end())) << name;
    }
}

TEST(GeneratedLevels, EveryLevelIsClosedAndHoldsOnlyLevelCodes) {
    for (const std::string& name : dataFilesWithExtension("arn")) {
        LevelGrid grid;
        ASSERT_TRUE(grid.load(dataPath(name), nullptr)) << name;
        EXPECT_TRUE(grid.hasClosedBorder()) << name;
        EXPECT_TRUE(grid.hasOnlyLevelCodes()) << name;
    }
}

TEST(GeneratedLevels, EveryLevelHasRoomForEightSnakesToSpawn) {
    // The match draws spawn points at random and gives up after 101 tries, so the free 3 x 3
    // squares must be plentiful, not merely eight.
    for (const std::string& name : dataFilesWithExtension("arn")) {
        LevelGrid grid;
        ASSERT_TRUE(grid.load(dataPath(name), nullptr)) << name;
        // Forty is five times the eight snakes, so the random draw has many squares to hit.
        EXPECT_GE(grid.separateSpawnRooms(), 40) << name;
    }
}

TEST(GeneratedLevels, LevelsDiffer) {
    std::vector<std::string> levels = dataFilesWithExtension("arn");
    std::vector<std::string> texts;
    for (const std::string& name : levels) {
        LevelGrid grid;
        ASSERT_TRUE(grid.load(dataPath(name), nullptr));
        // A failed load ends the test, so texts[i] stays in step with levels[i].
        texts.push_back(grid.toText());
    }
    // Starting j at i + 1 compares each pair once and no text with itself; eight levels give 28
    // comparisons.
    for (size_t i = 0; i < texts.size(); i++)
        for (size_t j = i + 1; j < texts.size(); j++)
            EXPECT_NE(texts[i], texts[j]) << levels[i] << " " << levels[j];
}

TEST(LevelGridText, NewGridHasTheBorderAndAFreeInterior) {
    LevelGrid grid;
    std::string text = grid.toText();
    // 80 x 56 makes 4480 cells, and 13440 / 4480 is three characters a cell.
    EXPECT_EQ(text.size(), 13440u);
    int walls = 0;
    for (int x = 0; x < 80; x++)
        for (int y = 0; y < 56; y++) walls += grid.at(x, y) == LevelGrid::hardWallA;
    // Two rows of 80 and two columns of 56, less the four corners counted twice: 160 + 112 - 4 =
    // 268. The loop visits the interior too, so a hardWallA there would raise the count.
    EXPECT_EQ(walls, 268);
    EXPECT_TRUE(grid.hasClosedBorder());
}

TEST(LevelGridText, ReadsAnyWhiteSpaceAndRefusesDamage) {
    LevelGrid source;
    // A new grid is free here, so a parse that stored nothing would fail the comparison below.
    source.at(5, 7) = LevelGrid::softWallB;
    std::string lf = source.toText();
    std::string crlf;
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    LevelGrid read;
    ASSERT_TRUE(read.parse(crlf, nullptr));
    EXPECT_EQ(read.toText(), lf);

    const struct {
        const char* what;
        std::string text;
    } damaged[] = {
        {"short", lf.substr(0, 300)},
        {"a word", std::string("x\n") + lf},
        {"a value too many", lf + "10\n"},
        {"a glued letter", lf.substr(0, lf.size() - 1) + "q\n"},
        {"empty", ""},
    };
    for (const auto& d : damaged) {
        LevelGrid grid;
        // The source text has a free cell here, so a parse that stored values before finding the
        // damage could wipe this mark.
        grid.at(3, 3) = LevelGrid::hardWallB;
        std::string error;
        EXPECT_FALSE(grid.parse(d.text, &error)) << d.what;
        EXPECT_FALSE(error.empty()) << d.what;
        EXPECT_EQ(grid.at(3, 3), LevelGrid::hardWallB)
            << d.what << ": a refused file changes nothing";
    }
}

TEST(LevelGridText, OpenBorderIsFound) {
    LevelGrid grid;
    grid.at(79, 20) = LevelGrid::softWallA;  // a breakable wall in the border is a hole
    EXPECT_FALSE(grid.hasClosedBorder());
    // Either hard wall closes the border: a new grid has hardWallA here.
    grid.at(79, 20) = LevelGrid::hardWallB;
    EXPECT_TRUE(grid.hasClosedBorder());
    grid.at(40, 20) = 14;  // remains are never stored in a level
    EXPECT_FALSE(grid.hasOnlyLevelCodes());
}

}  // namespace
