// LevelGrid: the 80 x 56 cell codes of a ".arn" level file, with its text form and checks.
#include "tools/LevelGrid.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

// Holds a level as one flat list of cell codes, which starts as free cells inside a ring of
// hardWallA. The text form is one decimal number per line in list order: toText writes it for
// save, and parse reads it for load. parse replaces the cells only once the whole text has proved
// good, so a failed load leaves the grid as it was. Loading checks only the form and number of the
// values; the border, the codes and the spawn rooms are judged by separate methods that change
// nothing.
LevelGrid::LevelGrid() : cells_(static_cast<size_t>(width) * height, freeCell) {
    for (int x = 0; x < width; x++) {
        for (int y = 0; y < height; y++) {
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1) at(x, y) = hardWallA;
        }
    }
}

std::string LevelGrid::toText() const {
    std::string text;
    text.reserve(cells_.size() * 3);
    for (int code : cells_) {
        text += std::to_string(code);
        text += '\n';
    }
    return text;
}

bool LevelGrid::parse(const std::string& text, std::string* error) {
    std::vector<int> parsed;
    size_t i = 0;
    while (true) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) i++;
        if (i == text.size()) break;
        size_t start = i;
        if (text[i] == '-' || text[i] == '+') i++;
        size_t digits = i;
        // Stopping at nine digits keeps the value within int for atoi. A tenth digit is left
        // unread and, not being a space, makes the test below reject the number.
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) &&
               i - digits < 9)
            i++;
        if (i == digits ||
            (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))) {
            if (error) *error = "value " + std::to_string(parsed.size() + 1) + " is not a number";
            return false;
        }
        // Tested before the push, so value 4481 fails at once instead of growing the list.
        if (parsed.size() == cells_.size()) {
            if (error) *error = "more than 4480 values";
            return false;
        }
        parsed.push_back(std::atoi(text.substr(start, i - start).c_str()));
    }
    if (parsed.size() != cells_.size()) {
        if (error) *error = "only " + std::to_string(parsed.size()) + " of 4480 values";
        return false;
    }
    cells_ = parsed;
    return true;
}

bool LevelGrid::save(const std::string& path) const {
    std::string text = toText();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return (std::fclose(file) == 0) && ok;
}

bool LevelGrid::load(const std::string& path, std::string* error) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    std::string text;
    char chunk[8192];
    size_t got;
    // The size limit stops the reading of huge files; 4480 values of up to ten characters, each
    // with a newline, need only about 49 KB.
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0 && text.size() < (1u << 20))
        text.append(chunk, got);
    std::fclose(file);
    return parse(text, error);
}

bool LevelGrid::hasClosedBorder() const {
    for (int x = 0; x < width; x++) {
        for (int y = 0; y < height; y++) {
            bool border = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            int code = at(x, y);
            // Either hard wall code will do, and the two may be mixed along the border.
            if (border && code != hardWallA && code != hardWallB) return false;
        }
    }
    return true;
}

bool LevelGrid::hasOnlyLevelCodes() const {
    for (int code : cells_) {
        // This relies on the level codes from hardWallA to softWallB being consecutive; freeCell
        // is accepted on its own.
        if (code != freeCell && (code < hardWallA || code > softWallB)) return false;
    }
    return true;
}

// Counts 3 x 3 blocks of free cells that share no cell, taking each one as soon as the column by
// column scan meets it. That order can give fewer rooms than the best possible packing.
int LevelGrid::separateSpawnRooms() const {
    std::vector<bool> taken(cells_.size(), false);
    int rooms = 0;
    // These centres keep blocks within columns 2 to 77 and rows 2 to 53, clear of the border and
    // the cells beside it. A new grid therefore gives 25 x 17 = 425 rooms.
    for (int x = 3; x <= 76; x++) {
        for (int y = 3; y <= 52; y++) {
            bool fits = true;
            for (int i = x - 1; i <= x + 1 && fits; i++)
                for (int j = y - 1; j <= y + 1 && fits; j++)
                    fits = at(i, j) == freeCell && !taken[static_cast<size_t>(i) * height + j];
            if (!fits) continue;
            rooms++;
            // Claiming all nine cells stops later centres from counting an overlapping block.
            for (int i = x - 1; i <= x + 1; i++)
                for (int j = y - 1; j <= y + 1; j++)
                    taken[static_cast<size_t>(i) * height + j] = true;
        }
    }
    return rooms;
}
