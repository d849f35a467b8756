// DiskAudioMix: the game's audio opened on SDL's disk driver, and the loudest sample of its mix.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "sound/sound.h"
#include "tests/sound/OutputCapture.h"
#include "tests/support/ScopedTempDir.h"

// Points SDL's disk audio driver at "mix.raw" in the working directory, written at about nine
// times the real pace (a delay of 0 would fill the disk while the test waits). Before
// SDL_Init(SDL_INIT_AUDIO): the driver reads its delay there.
inline void mixIntoFile() {
    setenv("SDL_DISKAUDIODELAY", "10", 1);
    setenv("SDL_DISKAUDIOFILE", "mix.raw", 1);
}

// Opens the game's audio (effects and music of the working directory), runs `play`, waits until
// nothing plays any more, closes the audio and gives the loudest sample the mix held.
inline int mixedPeak(const std::function<void()>& play) {
    {
        OutputCapture quiet;
        openAudio();
    }
    play();
    const Uint32 giveUp = SDL_GetTicks() + 5000;
    while ((Mix_Playing(-1) > 0 || Mix_PlayingMusic()) && SDL_GetTicks() < giveUp) SDL_Delay(5);
    SDL_Delay(30);  // the last buffers reach the file
    {
        OutputCapture quiet;
        closeAudio();
    }
    std::vector<uint8_t> bytes;
    if (!readBinaryFile("mix.raw", &bytes)) return -1;
    int peak = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const int sample = static_cast<Sint16>(bytes[i] | bytes[i + 1] << 8);
        peak = std::max(peak, std::abs(sample));
    }
    return peak;
}

// Every loaded effect started in the same mixing step.
inline void playEffectsTogether(int count) {
    SDL_LockAudio();
    for (int i = 0; i < count; ++i) playSoundEffect(soundEffects, i);
    SDL_UnlockAudio();
}
