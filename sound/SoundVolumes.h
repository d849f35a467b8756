// SoundVolumes: the music and effects volumes, their file "sound.ctl", and the mix they set.
#pragma once

#include <SDL_mixer.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr const char* soundVolumesFileName = "sound.ctl";
constexpr int soundVolumeMaximum = 10;  // volumes run from 0 (silent) to 10 (full)
constexpr int soundVolumesFileVersion = 1;
constexpr size_t soundVolumesFileSize = 7;  // "TSND", version, music, effects
// How many effects may sound at once without their sum reaching full scale.
constexpr int effectsHeardTogether = 6;

struct SoundVolumes {
    int music = soundVolumeMaximum;
    int effects = soundVolumeMaximum;
};

extern SoundVolumes soundVolumes;  // what the mix uses and the sound settings show

// The file's bytes for the volumes.
std::vector<uint8_t> encodeSoundVolumes(const SoundVolumes& volumes);
// Reads the file's bytes: false, with the defaults and the reason in *problem, for anything but
// a complete version-1 file; a volume out of its range alone gets its default (and a reason).
bool decodeSoundVolumes(const uint8_t* bytes, size_t size, SoundVolumes* volumes,
                        std::string* problem);

// Reads "sound.ctl" into soundVolumes: the defaults when there is none; a damaged file gives the
// defaults as well, and a line on standard error saying why.
void loadSoundVolumes();
// Writes soundVolumes whole or not at all; a failure prints one line on standard error, the
// volumes stay in memory, false is returned and *error (when not null) holds the errno reason.
bool saveSoundVolumes(int* error = nullptr);

// Measures the loudest sample of the loaded effects (at the mixer's format), from which the
// effects' channel volume leaves the headroom for effectsHeardTogether of them.
void measureEffectPeak(Mix_Chunk* const* table, int count);
// Sets the music's and the effect channels' volumes from soundVolumes; at once, also while
// something plays. Does nothing while the audio is closed.
void applySoundVolumes();
// The channel volume (0 to MIX_MAX_VOLUME) of the effects at a volume setting: at full,
// effectsHeardTogether of the loudest effect, each at its chunk volume, add up to just under full
// scale; lower settings scale that linearly.
int effectChannelVolume(int setting);
