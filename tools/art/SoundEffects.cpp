// SoundEffects: the six match effects, synthesized.
#include "tools/art/SoundEffects.h"

#include <cmath>

namespace {

Wave silence(double seconds) { return Wave(static_cast<size_t>(seconds * effectRate), 0.0f); }

// A snake sets off: a quick rising whistle.
Wave setOff() {
    Wave w = silence(0.22);
    double phase = 0;
    for (size_t i = 0; i < w.size(); i++) {
        double t = double(i) / effectRate;
        double f = 320 * std::pow(3.0, t / 0.22);
        phase += f / effectRate;
        double env = std::min(1.0, t / 0.02) * (1 - t / 0.22);
        // The quarter-width pulse averages -0.5; lifted by that, it adds its edge and no offset.
        double pulse = pulseWave(phase, 0.25) + 0.5;
        w[i] = static_cast<float>(env * (0.7 * triangleWave(phase) + 0.3 * pulse));
    }
    lowPass(w, 5000, effectRate);
    return w;
}

// A meal: two bright blips, the second higher.
Wave meal() {
    Wave w = silence(0.16);
    double phase = 0;
    for (size_t i = 0; i < w.size(); i++) {
        double t = double(i) / effectRate;
        bool second = t >= 0.07;
        double local = second ? t - 0.07 : t;
        double f = second ? 1046.5 : 784.0;
        phase += f / effectRate;
        double len = second ? 0.09 : 0.07;
        double env = std::min(1.0, local / 0.004) * std::pow(1 - local / len, 2);
        w[i] = static_cast<float>(env * (0.8 * sineWave(phase) + 0.2 * triangleWave(2 * phase)));
    }
    return w;
}

// A bonus: a sparkling rising arpeggio, long enough for its last note to die away.
Wave bonus() {
    const double notes[] = {659.3, 830.6, 987.8, 1318.5};
    Wave w = silence(0.5);
    for (int n = 0; n < 4; n++) {
        double start = n * 0.055;
        double phase = 0;
        for (size_t i = static_cast<size_t>(start * effectRate); i < w.size(); i++) {
            double local = double(i) / effectRate - start;
            phase += notes[n] / effectRate;
            double env = std::min(1.0, local / 0.003) * std::exp(-local * 14);
            w[i] += static_cast<float>(0.45 * env * (sineWave(phase) + 0.3 * sineWave(3 * phase)));
        }
    }
    return w;
}

// A shot: a falling laser "pew".
Wave fire() {
    Wave w = silence(0.17);
    NoiseSource noise(31);
    double phase = 0;
    for (size_t i = 0; i < w.size(); i++) {
        double t = double(i) / effectRate;
        double f = 1500 * std::exp(-t * 14) + 180;
        phase += f / effectRate;
        double env = std::min(1.0, t / 0.003) * (1 - t / 0.17);
        w[i] = static_cast<float>(env * (0.75 * pulseWave(phase, 0.5) * 0.6 + 0.1 * noise.next()));
    }
    lowPass(w, 6000, effectRate);
    return w;
}

// A snake cut: a short crunchy thud.
Wave hit() {
    Wave w = silence(0.2);
    NoiseSource noise(47);
    double phase = 0;
    for (size_t i = 0; i < w.size(); i++) {
        double t = double(i) / effectRate;
        phase += (220 * std::exp(-t * 12) + 60) / effectRate;
        double env = std::min(1.0, t / 0.002) * std::exp(-t * 22);
        w[i] = static_cast<float>(env * (0.7 * sineWave(phase) + 0.5 * noise.next()));
    }
    lowPass(w, 2500, effectRate);
    return w;
}

// A death: a long falling buzz over a rumbling burst.
Wave death() {
    Wave w = silence(0.75);
    NoiseSource noise(59);
    double phase = 0;
    for (size_t i = 0; i < w.size(); i++) {
        double t = double(i) / effectRate;
        double f = 420 * std::exp(-t * 2.6) + 40;
        phase += f / effectRate;
        double wobble = 0.75 + 0.25 * sineWave(t * 18);
        double env = std::min(1.0, t / 0.01) * (1 - t / 0.75);
        double burst = std::exp(-t * 7);
        w[i] = static_cast<float>(env *
                                  (0.55 * wobble * sawWave(phase) + 0.45 * burst * noise.next()));
    }
    lowPass(w, 3000, effectRate);
    return w;
}

}  // namespace

std::vector<Wave> makeSoundEffects() {
    std::vector<Wave> effects = {setOff(), meal(), bonus(), fire(), hit(), death()};
    // Every effect starts and ends at silence and swings around zero, so that starting, ending or
    // cutting one short never clicks.
    for (Wave& w : effects) {
        removeOffset(w);
        fadeEdges(w, 0.003, 0.01, effectRate);
        normalise(w, 0.85f);
    }
    return effects;
}
