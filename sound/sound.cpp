// Sound: the six sound effects and the endless music play list of the working directory.
#include "sound/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx/EventWait.h"
#include "gfx/List.h"
#include "gfx/Vrek_DirLister.h"
#include "sound/SoundVolumes.h"

Mix_Chunk* soundEffects[soundEffectCount] = {};
List playlist;
ListNode* currentTrack = nullptr;
Mix_Music* music = nullptr;
bool audioOpen = false;

namespace {

// What we ask of the device; Mix_QuerySpec overwrites the first three with what we got.
struct AudioFormat {
    int frequency;
    Uint16 format;
    int channels;
    int chunkSize;
};

AudioFormat audioFormat = {44100, AUDIO_S16LSB, 2, 4096};

constexpr int effectVolume = 100;  // of MIX_MAX_VOLUME (128): effects sit a little under the music

// Runs on SDL_mixer's audio thread, where SDL_mixer must not be called: it only queues a notice
// for the main thread, and wakes it should it be asleep in a wait. postEvent is safe from any
// thread.
void postMusicFinished() {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_USEREVENT;
    event.user.code = musicFinishedEventCode;
    postEvent(&event);
}

char* copyName(const char* name) {
    const size_t length = std::strlen(name);
    char* copy = new char[length + 1];
    std::memcpy(copy, name, length + 1);
    return copy;
}

// Every name goes to the front, so the play list runs backwards through the listing.
void pushListedNames(Vrek_DirLister& lister, const char* kind) {
    while (const char* name = lister.next()) {
        std::printf("ZIK : Loading %s [%s]\n", kind, name);
        playlist.pushFront(copyName(name));
    }
}

const char* trackName(const ListNode* track) { return static_cast<const char*>(track->data); }

// A track that cannot be loaded leaves music null: Mix_PlayMusic then starts nothing, no track
// ends and the music stays silent.
void startTrack(const ListNode* track) {
    std::printf("ZIK : Playing [%s]\n", trackName(track));
    music = Mix_LoadMUS(trackName(track));
    Mix_PlayMusic(music, 0);
}

}  // namespace

void openAudio() {
    if (Mix_OpenAudio(audioFormat.frequency, audioFormat.format, audioFormat.channels,
                      audioFormat.chunkSize) < 0) {
        std::fprintf(stderr, "MIX : Couldn't open audio: %s\n", SDL_GetError());
        std::exit(2);
    }
    Mix_QuerySpec(&audioFormat.frequency, &audioFormat.format, &audioFormat.channels);
    // The buffer size reported is the one asked for; SDL_mixer does not tell the one obtained.
    std::printf("MIX : Opened audio at %d Hz %d bit %s, %d bytes audio buffer\n",
                audioFormat.frequency, audioFormat.format & 0xFF,
                audioFormat.channels > 1 ? "stereo" : "mono", audioFormat.chunkSize);
    audioOpen = true;
    std::printf("1\n");
    loadSoundEffects();
    std::printf("2\n");
    buildPlaylist();
    std::printf("3\n");
    currentTrack = playlist.head;
    applySoundVolumes();
    if (currentTrack) {
        Mix_HookMusicFinished(postMusicFinished);
        startTrack(currentTrack);
    } else {
        std::fprintf(stderr, "ZIK : Error, no Music found\n");
    }
    std::printf("sok\n");
}

void loadSoundEffects() {
    for (int index = 0; index < soundEffectCount; ++index) {
        char fileName[16];
        std::snprintf(fileName, sizeof fileName, "%d.wav", index);
        SDL_RWops* stream = SDL_RWFromFile(fileName, "rb");
        // Mix_LoadWAV_RW closes the stream, also when the file is not a WAV it can read.
        soundEffects[index] = stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
        if (soundEffects[index]) Mix_VolumeChunk(soundEffects[index], effectVolume);
    }
    measureEffectPeak(soundEffects, soundEffectCount);
}

void buildPlaylist() {
    std::printf("Vrek_Dirlister for mod\n");
    {
        Vrek_DirLister lister("mod");
        pushListedNames(lister, "MOD");
    }
    std::printf("destroying Vrek_Dirlister for mod\n");

    std::printf("Vrek_Dirlister for xm\n");
    {
        Vrek_DirLister lister("xm");
        std::printf("Vrek_Dirlister for xm returned\n");
        pushListedNames(lister, "XM");
    }

    std::printf("Vrek_Dirlister for s3m\n");
    {
        Vrek_DirLister lister("s3m");
        std::printf("Vrek_Dirlister for s3m returned\n");
        pushListedNames(lister, "S3M");
    }

    Vrek_DirLister lister("it");
    pushListedNames(lister, "IT");
}

void musicFinished() {
    Mix_FreeMusic(music);
    music = nullptr;
    // A notice still queued when the audio has been closed, or with no play list, has no track
    // to go on with.
    if (!audioOpen || !currentTrack) return;
    currentTrack = currentTrack->next ? currentTrack->next : playlist.head;
    startTrack(currentTrack);
}

void closeAudio() {
    if (music) {
        Mix_FreeMusic(music);
        music = nullptr;
    }
    for (Mix_Chunk*& effect : soundEffects) {
        Mix_FreeChunk(effect);
        effect = nullptr;
    }
    if (audioOpen) {
        Mix_HookMusicFinished(nullptr);
        Mix_CloseAudio();
        audioOpen = false;
    }
    std::printf("MIX : Audio closed\n");
    for (ListNode* node = playlist.head; node; node = node->next)
        delete[] static_cast<char*>(node->data);
    // The nodes would point at freed names; dropping them lets the audio be opened again.
    playlist.clear();
    currentTrack = nullptr;
}

bool handleSoundEvent(const SDL_Event& event) {
    if (event.type != SDL_USEREVENT || event.user.code != musicFinishedEventCode) return false;
    musicFinished();
    return true;
}

bool playSoundEffect(Mix_Chunk* const* table, int index) {
    if (!table || index < 0 || index >= soundEffectCount || !table[index] || !audioOpen)
        return false;
    return Mix_PlayChannel(-1, table[index], 0) >= 0;
}
