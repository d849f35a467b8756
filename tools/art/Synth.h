// Synth: the small sound synthesizer behind the effects and the instruments of the modules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<float> Wave;  // samples in -1..1

// A reproducible source of noise: the same seed gives the same sounds on every build.
class NoiseSource {
public:
    explicit NoiseSource(uint32_t seed) : state_(seed) {}
    float next();  // -1..1

private:
    uint32_t state_;
};

// Oscillator shapes at phase 0..1.
float sineWave(double phase);
float triangleWave(double phase);
float sawWave(double phase);
float pulseWave(double phase, double width);

// One-pole low-pass over the whole wave; cutoff in Hz.
void lowPass(Wave& wave, double cutoff, int rate);
void highPass(Wave& wave, double cutoff, int rate);
// Scales the wave so that its loudest sample reaches peak.
void normalise(Wave& wave, float peak);
// Subtracts the wave's mean, so that it has no DC offset.
void removeOffset(Wave& wave);
// Raised-cosine fades over the first and last seconds of the wave: it starts and ends at silence,
// its first and last samples exactly zero.
void fadeEdges(Wave& wave, double inSeconds, double outSeconds, int rate);

// A mono 16-bit PCM WAV file of the wave.
std::vector<uint8_t> wavBytes(const Wave& wave, int rate);
