// LevelGrid: the 80 x 56 cell codes of a ".arn" level file, with its text form and checks.
#pragma once

#include <string>
#include <vector>

class LevelGrid {
public:
    static constexpr int width = 80;
    static constexpr int height = 56;
    static constexpr int freeCell = -1;
    static constexpr int hardWallA = 10;
    static constexpr int hardWallB = 11;
    static constexpr int softWallA = 12;
    static constexpr int softWallB = 13;

    // A border of hardWallA around a free interior, as a new level in the editor.
    LevelGrid();

    int& at(int x, int y) { return cells_[static_cast<size_t>(x) * height + y]; }
    int at(int x, int y) const { return cells_[static_cast<size_t>(x) * height + y]; }

    // The file text: every code with "%d\n", column by column (x outer, y inner).
    std::string toText() const;
    // Strict reading: exactly 4480 decimal integers separated by white space, nothing else.
    bool parse(const std::string& text, std::string* error);
    bool save(const std::string& path) const;
    bool load(const std::string& path, std::string* error);

    // Every cell of columns 0 and 79 and rows 0 and 55 is a wall the shots cannot break.
    bool hasClosedBorder() const;
    // Every code is one a level file may hold: free or one of the four walls.
    bool hasOnlyLevelCodes() const;
    // How many spawn points a match could use: centres (x 3..76, y 3..52) whose 3 x 3 square is
    // free, counted greedily so that no two chosen squares overlap.
    int separateSpawnRooms() const;

private:
    std::vector<int> cells_;
};
