// Fuzz target: the settings files fed arbitrary bytes, loaded into the options, the key sets, the
// game-setup screen's slots and the sound volumes, which must then hold only values their widgets
// allow.
#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/Screens.h"
#include "app/Settings.h"
#include "app/SetupScreen.h"
#include "gfx/List.h"
#include "gfx/Vrek_Sprite.h"
#include "sound/SoundVolumes.h"
#include "ui/CUIImageCycler.h"
#include "ui/CUISkinSpinner.h"
#include "ui/CUITextEntry.h"
#include "ui/UiStyle.h"

namespace {

// The settings files live in the working directory, so every input is handled in a directory
// of its own, which is emptied and removed when the input is done (libFuzzer may end the process
// without running exit handlers), and the fuzzer's own working directory is given back.
class InPrivateDirectory {
public:
    InPrivateDirectory() : previous_(open(".", O_RDONLY)) {
        std::strcpy(dir_, "/tmp/tavrin-settings-fuzz-XXXXXX");
        if (!mkdtemp(dir_) || previous_ < 0 || chdir(dir_) != 0) std::abort();
    }
    ~InPrivateDirectory() {
        if (fchdir(previous_) != 0) std::abort();
        close(previous_);
        removeDirectory();
    }
    InPrivateDirectory(const InPrivateDirectory&) = delete;
    InPrivateDirectory& operator=(const InPrivateDirectory&) = delete;

private:
    // The saves may leave files of any name beside the three settings files.
    void removeDirectory() {
        if (DIR* dir = opendir(dir_)) {
            while (dirent* entry = readdir(dir)) {
                if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                    continue;
                std::string path = std::string(dir_) + "/" + entry->d_name;
                unlink(path.c_str());
            }
            closedir(dir);
        }
        rmdir(dir_);
    }

    int previous_;
    char dir_[40];
};

// The screens are built once, with empty banks.
void buildWorld() {
    screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 16, 0xF800, 0x07E0, 0x001F, 0);
    bigFont = new Vrek_Sprite();
    mediumFont = new Vrek_Sprite();
    smallFont = new Vrek_Sprite();
    backgroundBank = new Vrek_Sprite();
    controlTypeBank = new Vrek_Sprite();
    controllerBank = new Vrek_Sprite();
    snakeBanks = new List();
    for (int i = 0; i < 3; ++i) snakeBanks->pushFront(new Vrek_Sprite());
    uiStyle = new UiStyle();
    setDefaultOptions();
    buildScreens();
}

void writeFile(const char* name, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(name, "wb");
    if (!file) return;
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
}

void check(bool condition) {
    if (!condition) __builtin_trap();
}

void checkSlots() {
    for (int i = 0; i < setupSlotCount; ++i) {
        CUITextEntry* name = slotName(i);
        check(name->length <= textEntryCapacity && std::strlen(name->buffer) == name->length);
        check(slotDevice(i)->index == 0);  // an empty device bank offers key set 1 only
        check(slotSnake(i)->value >= 0 && slotSnake(i)->value <= 2);
        check(slotSteering(i)->index >= 0 && slotSteering(i)->index <= 255);
    }
}

// Both readers of "sound.ctl" agree; the volumes are in range, and a file read whole is written
// back byte for byte.
void checkSoundVolumes(const uint8_t* data, size_t size) {
    loadSoundVolumes();
    check(soundVolumes.music >= 0 && soundVolumes.music <= soundVolumeMaximum);
    check(soundVolumes.effects >= 0 && soundVolumes.effects <= soundVolumeMaximum);
    SoundVolumes decoded;
    std::string problem;
    const bool whole = decodeSoundVolumes(data, size, &decoded, &problem);
    check(whole == problem.empty());
    check(decoded.music == soundVolumes.music && decoded.effects == soundVolumes.effects);
    if (whole) {
        const std::vector<uint8_t> bytes = encodeSoundVolumes(decoded);
        check(bytes.size() == size && std::memcmp(bytes.data(), data, size) == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InPrivateDirectory privateDirectory;
    static bool built = false;
    if (!built) {
        buildWorld();
        built = true;
    }
    writeFile(optionsFileName, data, size);
    writeFile(controlsFileName, data, size);
    writeFile(playerSetupFileName, data, size);
    writeFile(soundVolumesFileName, data, size);
    loadOptions();
    loadControls();
    loadPlayerSetup();
    for (int k = 0; k < gameOptionCount; ++k) {
        const int32_t value = optionField(gameOptions, k);
        check(value >= gameOptionInfo[k].minimum && value <= gameOptionInfo[k].maximum);
    }
    checkSlots();
    checkSoundVolumes(data, size);
    // What was loaded is saved and loaded again without change.
    savePlayerSetup();
    char before[setupSlotCount][textEntryCapacity + 1];
    for (int i = 0; i < setupSlotCount; ++i)
        std::memcpy(before[i], slotName(i)->buffer, sizeof before[i]);
    loadPlayerSetup();
    for (int i = 0; i < setupSlotCount; ++i)
        check(std::strcmp(before[i], slotName(i)->buffer) == 0);
    return 0;
}
