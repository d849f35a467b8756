// SoundVolumes: the music and effects volumes, their file "sound.ctl", and the mix they set.
#include "sound/SoundVolumes.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "gfx/AtomicFile.h"

SoundVolumes soundVolumes;

namespace {

const char fileMagic[4] = {'T', 'S', 'N', 'D'};

// The loudest sample of the loaded effects, 0 to 32768; full scale until measured.
int effectPeak = 32768;
// The chunk volume the effects are played at (sound.cpp sets 100 on each).
int effectChunkVolume = MIX_MAX_VOLUME;

// The mix may reach this much of full scale: a little room for the music's rounding.
constexpr int headroomLimit = 32767 * 95 / 100;

bool volumeInRange(int value) { return value >= 0 && value <= soundVolumeMaximum; }

// One volume byte: its value when in range, else the default and a reason.
int volumeOrDefault(uint8_t byte, const char* which, std::string* problem) {
    if (volumeInRange(byte)) return byte;
    if (problem->empty()) *problem = std::string("the ") + which + " volume is out of range";
    return soundVolumeMaximum;
}

}  // namespace

std::vector<uint8_t> encodeSoundVolumes(const SoundVolumes& volumes) {
    std::vector<uint8_t> bytes(fileMagic, fileMagic + sizeof fileMagic);
    bytes.push_back(soundVolumesFileVersion);
    bytes.push_back(static_cast<uint8_t>(volumes.music));
    bytes.push_back(static_cast<uint8_t>(volumes.effects));
    return bytes;
}

bool decodeSoundVolumes(const uint8_t* bytes, size_t size, SoundVolumes* volumes,
                        std::string* problem) {
    *volumes = SoundVolumes();
    problem->clear();
    if (size < sizeof fileMagic || std::memcmp(bytes, fileMagic, sizeof fileMagic) != 0) {
        *problem = "it is not a sound settings file";
    } else if (size < soundVolumesFileSize) {
        *problem = "it is cut short";
    } else if (bytes[4] != soundVolumesFileVersion) {
        *problem = "it has version " + std::to_string(bytes[4]) + ", this game reads version " +
                   std::to_string(soundVolumesFileVersion);
    } else if (size > soundVolumesFileSize) {
        *problem = "it is longer than a version-1 file";
    } else {
        volumes->music = volumeOrDefault(bytes[5], "music", problem);
        volumes->effects = volumeOrDefault(bytes[6], "effects", problem);
    }
    return problem->empty();
}

void loadSoundVolumes() {
    soundVolumes = SoundVolumes();
    FILE* file = std::fopen(soundVolumesFileName, "rb");
    if (file == nullptr) return;  // never saved: the defaults
    // One byte more than a version-1 file holds tells a longer file from a complete one.
    uint8_t bytes[soundVolumesFileSize + 1];
    const size_t got = std::fread(bytes, 1, sizeof bytes, file);
    const bool readable = !std::ferror(file);
    std::fclose(file);
    std::string problem = "it cannot be read";
    if (readable) decodeSoundVolumes(bytes, got, &soundVolumes, &problem);
    if (!problem.empty())
        std::fprintf(stderr, "SND : %s: %s; %s\n", soundVolumesFileName, problem.c_str(),
                     readable ? "the default volumes are used where it is wrong"
                              : "the default volumes are used");
}

bool saveSoundVolumes(int* error) {
    const std::vector<uint8_t> bytes = encodeSoundVolumes(soundVolumes);
    return writeSettingsFile(soundVolumesFileName, bytes.data(), bytes.size(), error);
}

void measureEffectPeak(Mix_Chunk* const* table, int count) {
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    int peak = 0;
    int chunkVolume = 0;
    const bool sixteenBit = Mix_QuerySpec(&frequency, &format, &channels) != 0 &&
                            (format == AUDIO_S16SYS);
    for (int i = 0; i < count; ++i) {
        const Mix_Chunk* chunk = table[i];
        if (chunk == nullptr) continue;
        if (chunk->volume > chunkVolume) chunkVolume = chunk->volume;
        if (!sixteenBit) {
            // A format not measured here counts as full scale: quieter, never clipped.
            peak = 32768;
            continue;
        }
        const Sint16* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
        for (Uint32 k = 0; k < chunk->alen / 2; ++k) {
            const int magnitude = samples[k] < 0 ? -samples[k] : samples[k];
            if (magnitude > peak) peak = magnitude;
        }
    }
    effectPeak = peak;
    effectChunkVolume = chunkVolume;
}

int effectChannelVolume(int setting) {
    if (!volumeInRange(setting)) setting = soundVolumeMaximum;
    // SDL_mixer plays a chunk at channel volume x chunk volume / 128, and the sum of the channels
    // is clipped: the largest channel volume whose loudest sum stays under the limit.
    int full = MIX_MAX_VOLUME;
    while (full > 0) {
        const long mixVolume = static_cast<long>(full) * effectChunkVolume / MIX_MAX_VOLUME;
        const long loudest = effectsHeardTogether * static_cast<long>(effectPeak) * mixVolume /
                             MIX_MAX_VOLUME;
        if (loudest <= headroomLimit) break;
        --full;
    }
    return full * setting / soundVolumeMaximum;
}

void applySoundVolumes() {
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) return;
    Mix_VolumeMusic(MIX_MAX_VOLUME * soundVolumes.music / soundVolumeMaximum);
    Mix_Volume(-1, effectChannelVolume(soundVolumes.effects));
}
