// Settings: the options, the key sets and the player slots, and their files in the working
// directory.
#include "app/Settings.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/AppGlobals.h"
#include "app/SetupScreen.h"
#include "gfx/AtomicFile.h"
#include "gfx/List.h"
#include "gfx/Vrek_Sprite.h"
#include "ui/CUICheckBox.h"
#include "ui/CUIImageCycler.h"
#include "ui/CUISkinSpinner.h"
#include "ui/CUITextEntry.h"

GameOptions gameOptions;
PlayerControls keySets[2];

const GameOptionInfo gameOptionInfo[gameOptionCount] = {
    {&GameOptions::gameSpeed, 12, 1, 30, "[GMSPEED]"},
    {&GameOptions::defaultSnakeLength, 10, 2, 20, "[DEFSL]"},
    {&GameOptions::snakeLengthIncrease, 5, 0, 20, "[INCSL]"},
    {&GameOptions::mealCount, 10, 0, 20, "[NBMEAL]"},
    {&GameOptions::mealChangeTime, 15, 0, 20, "[MEALCHGTIME]"},
    {&GameOptions::bonusCount, 10, 0, 20, "[NBBONUS]"},
    {&GameOptions::bonusChangeTime, 15, 0, 20, "[BONUSCHGTIME]"},
    {&GameOptions::pointsToWin, 10, 1, 30, "[NBPTWIN]"},
    {&GameOptions::pointsPerMeal, 1, 0, 10, "[PTWINMEAL]"},
    {&GameOptions::pointsPerShotHit, 2, 0, 10, "[PTWINBLOC]"},
    {&GameOptions::pointsPerBodyHit, 3, 0, 10, "[PTWINFIRE]"},
    {&GameOptions::crashPenalty, 3, 0, 10, "[PTLOSECRASH]"},
    {&GameOptions::hitPenalty, 1, 0, 10, "[PTLOSTHIT]"},
};

int32_t PlayerControls::*const playerControlFields[playerControlCount] = {
    &PlayerControls::absRight, &PlayerControls::absUp,    &PlayerControls::absLeft,
    &PlayerControls::absDown,  &PlayerControls::relRight, &PlayerControls::relLeft,
    &PlayerControls::action,
};

namespace {

// The files are little-endian whatever the machine's byte order.
int32_t readLittleEndian(const uint8_t* bytes) {
    uint32_t value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                     static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return static_cast<int32_t>(value);
}

void appendLittleEndian(std::vector<uint8_t>& bytes, int32_t value) {
    uint32_t bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(bits >> shift));
}

// Reads up to `capacity` bytes of a file; false when it cannot be opened or read (a directory
// of that name opens, but every read fails), which counts as having no file at all.
bool readFilePrefix(const char* fileName, uint8_t* bytes, size_t capacity, size_t* got) {
    FILE* file = std::fopen(fileName, "rb");
    if (!file) return false;
    *got = std::fread(bytes, 1, capacity, file);
    const bool readable = !std::ferror(file);
    std::fclose(file);
    return readable;
}

bool saveBytes(const char* fileName, const std::vector<uint8_t>& bytes, int* error) {
    int reason = 0;
    if (writeFileAtomically(fileName, bytes.data(), bytes.size(), &reason)) {
        if (reason != 0)
            std::fprintf(stderr, "SET : saved %s, but a crash may still undo it: %s\n", fileName,
                         std::strerror(reason));
        return true;
    }
    std::fprintf(stderr, "SET : could not write %s: %s; the settings stay as they are for this run\n",
                 fileName, std::strerror(reason));
    if (error) *error = reason;
    return false;
}

const char* const defaultPlayerNames[setupSlotCount] = {
    "Player 1", "Player 2", "Player 3", "Player 4", "Player 5", "Player 6", "Player 7", "Player 8",
};

void applyPlayerDefaults() {
    for (int i = 0; i < setupSlotCount; ++i) slotName(i)->setText(defaultPlayerNames[i]);
    for (int i = 0; i < 4; ++i) slotCheckBox(i)->ticked = true;
    slotDevice(1)->index = deviceKeySet2;
    slotDevice(2)->index = deviceComputer;
    slotDevice(3)->index = deviceComputer;
}

// The number of choices of the device selector; a bank without frames still offers key set 1.
int deviceChoices() { return slotDevice(0)->choiceCount(); }

void applyPlayerRecord(int slot, const uint8_t* header, const char* name) {
    slotName(slot)->setText(name);
    slotCheckBox(slot)->ticked = header[1] != 0;
    slotSteering(slot)->index = header[2];
    // Written with more joysticks attached than now: the last device the selector offers.
    int choices = deviceChoices();
    slotDevice(slot)->index = header[3] < choices ? header[3] : choices - 1;
    CUISkinSpinner* snake = slotSnake(slot);
    if (header[4] >= snake->min && header[4] <= snake->max) snake->value = header[4];
}

// Applies the records of the file one after another; a record cut short and everything after
// it leave their slots as they are. Returns how many records were applied.
int readPlayerRecords(FILE* file) {
    for (int slot = 0; slot < setupSlotCount; ++slot) {
        uint8_t header[playerRecordHeaderSize];
        if (std::fread(header, 1, sizeof header, file) != sizeof header) return slot;
        char name[256];
        size_t length = header[0];
        if (std::fread(name, 1, length, file) != length) return slot;
        name[length] = '\0';
        applyPlayerRecord(slot, header, name);
    }
    return setupSlotCount;
}

}  // namespace

void setDefaultOptions() {
    for (int k = 0; k < gameOptionCount; ++k)
        optionField(gameOptions, k) = gameOptionInfo[k].defaultValue;
}

void setDefaultControls() {
    keySets[0] = PlayerControls{SDLK_RIGHT, SDLK_UP,   SDLK_LEFT,  SDLK_DOWN,
                                SDLK_RIGHT, SDLK_LEFT, SDLK_RETURN};
    keySets[1] = PlayerControls{SDLK_f, SDLK_e, SDLK_s, SDLK_d, SDLK_f, SDLK_s, SDLK_SPACE};
}

void clampOptions(GameOptions& options) {
    for (int k = 0; k < gameOptionCount; ++k) {
        int32_t& value = optionField(options, k);
        if (value < gameOptionInfo[k].minimum) value = gameOptionInfo[k].minimum;
        if (value > gameOptionInfo[k].maximum) value = gameOptionInfo[k].maximum;
    }
}

void loadOptions() {
    uint8_t bytes[optionsFileSize];
    size_t got = 0;
    if (!readFilePrefix(optionsFileName, bytes, sizeof bytes, &got)) {
        setDefaultOptions();
        return;
    }
    // A short file sets the fields it holds whole; the others keep their values.
    for (size_t k = 0; k < gameOptionCount && (k + 1) * 4 <= got; ++k)
        optionField(gameOptions, static_cast<int>(k)) = readLittleEndian(bytes + 4 * k);
    clampOptions(gameOptions);
}

void loadControls() {
    uint8_t bytes[controlsFileSize];
    size_t got = 0;
    if (!readFilePrefix(controlsFileName, bytes, sizeof bytes, &got)) {
        setDefaultControls();
        return;
    }
    for (size_t k = 0; k < 2 * playerControlCount && (k + 1) * 4 <= got; ++k)
        controlField(keySets[k / playerControlCount], static_cast<int>(k % playerControlCount)) =
            readLittleEndian(bytes + 4 * k);
}

bool saveOptions(int* error) {
    std::vector<uint8_t> bytes;
    for (int k = 0; k < gameOptionCount; ++k)
        appendLittleEndian(bytes, optionField(gameOptions, k));
    return saveBytes(optionsFileName, bytes, error);
}

bool saveControls(int* error) {
    std::vector<uint8_t> bytes;
    for (const PlayerControls& set : keySets)
        for (int c = 0; c < playerControlCount; ++c)
            appendLittleEndian(bytes, controlField(set, c));
    return saveBytes(controlsFileName, bytes, error);
}

int defaultSnakeChoice(int slot) {
    const int banks = snakeBanks ? snakeBanks->count : 0;
    return banks > 0 && slot >= 0 ? slot % banks : 0;
}

void loadPlayerSetup() {
    FILE* file = std::fopen(playerSetupFileName, "rb");
    if (!file) {
        applyPlayerDefaults();
        return;
    }
    // A file that opens but cannot be read at all (a directory of that name) is no file.
    const bool unreadable = readPlayerRecords(file) == 0 && std::ferror(file);
    std::fclose(file);
    if (unreadable) applyPlayerDefaults();
}

bool savePlayerSetup(int* error) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < setupSlotCount; ++i) {
        CUITextEntry* name = slotName(i);
        name->buffer[name->length] = '\0';
        bytes.push_back(name->length);
        bytes.push_back(slotCheckBox(i)->ticked ? 1 : 0);
        bytes.push_back(static_cast<uint8_t>(slotSteering(i)->index));
        bytes.push_back(static_cast<uint8_t>(slotDevice(i)->index));
        bytes.push_back(static_cast<uint8_t>(slotSnake(i)->value));
        bytes.insert(bytes.end(), 3, 0);
        bytes.insert(bytes.end(), name->buffer, name->buffer + name->length);
    }
    return saveBytes(playerSetupFileName, bytes, error);
}
