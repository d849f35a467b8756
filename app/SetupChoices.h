// SetupChoices: the choices of the game-setup screen that "pname.ctl" cannot hold (computer
// skill, level, theme, the rows' snake banks by name), and their file "setup.cfg".
#pragma once

#include <string>

#include "game/ComputerSkill.h"

constexpr const char* setupChoicesFileName = "setup.cfg";
constexpr int setupChoicesVersion = 1;
constexpr int setupChoicesSlots = 8;
// A file larger than this is not one of ours; longer lines are skipped.
constexpr size_t setupChoicesMaxBytes = 4096;
constexpr size_t setupChoicesMaxLine = 255;

struct SetupChoices {
    ComputerSkill skill = skillNormal;
    std::string level;  // the level's file name, empty when none was chosen yet
    std::string theme;
    std::string snake[setupChoicesSlots];  // each row's snake bank file name, or empty
};

extern SetupChoices setupChoices;  // what the setup screen and the match start use

// The file's text for the choices.
std::string formatSetupChoices(const SetupChoices& choices);
// Reads the text into *choices, which keeps its values where the text says nothing valid. False
// (and *problem says why) for a text that is not a settings file of this version; lines it does
// not know are skipped, so a later version may add some.
bool parseSetupChoices(const std::string& text, SetupChoices* choices, std::string* problem);

// Reads "setup.cfg" into setupChoices; defaults when it is missing, the defaults and a line on
// standard error when it is damaged.
void loadSetupChoices();
// Writes setupChoices, as the other settings files are written.
bool saveSetupChoices(int* error = nullptr);

// The game-setup screen and the files. setupRowsLoaded tells whether the rows hold what
// "pname.ctl" gave this run (they are read when the screen is first entered), so that the end of
// the game never writes rows the player has not seen.
extern bool setupRowsLoaded;
// Refills the level and theme lists from the working directory and chooses the remembered
// level and theme, and each row's snake by its bank's file name, where they still exist.
void applySetupChoices();
// The shown level, theme and rows' snakes into setupChoices.
void takeSetupChoices();
// Writes "pname.ctl" and "setup.cfg" when the rows were loaded; the name of a file that could
// not be written (and its errno reason in *error), or null.
const char* saveSetupRows(int* error);
