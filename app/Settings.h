// Settings: the options, the key sets and the player slots, and their files in the working
// directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/GameOptions.h"
#include "app/PlayerControls.h"

constexpr const char* optionsFileName = "options.ctl";
constexpr const char* controlsFileName = "control.ctl";
constexpr const char* playerSetupFileName = "pname.ctl";

constexpr int optionsFileSize = gameOptionCount * 4;          // 52 bytes
constexpr int controlsFileSize = 2 * playerControlCount * 4;  // 56 bytes
constexpr int playerRecordHeaderSize = 8;                     // before each slot's name

extern GameOptions gameOptions;    // what the match and the options screen use
extern PlayerControls keySets[2];  // key set 1, key set 2

// Reads "options.ctl" (defaults when it cannot be opened or read), then clamps every option into
// its range, so that gameSpeed is never below 1 whatever the file held.
void loadOptions();
// Reads "control.ctl", or the default keys when it cannot be opened or read.
void loadControls();
// Both write their file whole or not at all; a failure prints one line on standard error, the
// values stay in memory, false is returned and *error (when not null) holds the errno reason.
bool saveOptions(int* error = nullptr);
bool saveControls(int* error = nullptr);
// The one way a settings file is written: whole or not at all, with one stderr line on failure.
bool saveBytes(const char* fileName, const std::vector<uint8_t>& bytes, int* error = nullptr);
void setDefaultOptions();
void setDefaultControls();
// Moves every option into the range of its slider.
void clampOptions(GameOptions& options);

// Fills the eight slots of the game-setup screen from "pname.ctl", or gives them the slot
// defaults when it cannot be opened or read. Only records that are complete in the file are
// applied.
void loadPlayerSetup();
// The snake a slot shows until a stored choice replaces it: slot i gets snake i modulo the number
// of snake banks, so a first match shows distinct snakes. 0 without banks.
int defaultSnakeChoice(int slot);
// Writes the eight slots of the game-setup screen to "pname.ctl", as the two above do theirs.
bool savePlayerSetup(int* error = nullptr);

// Reads up to `capacity` bytes of a file; false when it cannot be opened or read (a directory
// of that name opens, but every read fails), which counts as having no file at all.
bool readFilePrefix(const char* fileName, uint8_t* bytes, size_t capacity, size_t* got);
