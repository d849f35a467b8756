// Sound: the six sound effects and the endless music play list of the working directory.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

class List;
struct ListNode;

constexpr int soundEffectCount = 6;

// The effects by the moment they are played.
enum SoundEffect {
    soundSnakeStarts = 0,  // a human player's snake leaves its spawn point
    soundMeal = 1,
    soundBonus = 2,
    soundFire = 3,
    soundSnakeHit = 4,  // a shot hits a snake without killing it
    soundSnakeDies = 5,
};

// The user event code SDL_mixer's thread posts when a music track has ended. Every event loop of
// the program hands its events to handleSoundEvent so the next track starts on the main thread.
constexpr int musicFinishedEventCode = 0x5A1C;

// Application-wide sound state.
extern Mix_Chunk* soundEffects[soundEffectCount];  // owned by this module; null slots play nothing
extern List playlist;                              // owned copies of the music file names
extern ListNode* currentTrack;                     // borrowed: the entry playing
extern Mix_Music* music;                           // owned
extern bool audioOpen;

void openAudio();
void loadSoundEffects();
void buildPlaylist();
// Frees the track that ended and starts the next one; main thread only.
void musicFinished();
// Safe to call whether or not openAudio ran; afterwards openAudio may be called again.
void closeAudio();

// True when the event was the end-of-track notice; the next track has then been started.
bool handleSoundEvent(const SDL_Event& event);

// Plays effect index of a table of soundEffectCount chunks on the first free channel, once; a
// null table or slot, an index outside the table or closed audio plays nothing. True when the
// effect started (callers may ignore it).
bool playSoundEffect(Mix_Chunk* const* table, int index);
