// Synth: the small sound synthesizer behind the effects and the instruments of the modules.
#include "tools/art/Synth.h"

#include <algorithm>
#include <cmath>

// A linear congruential generator whose state wraps modulo 2^32. The low bits of such a generator
// repeat quickly, so bits 9 to 24 are taken; their range 0..65535 maps onto -1..1, both ends
// included.
float NoiseSource::next() {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<float>(((state_ >> 9) & 0xFFFF) / 32767.5 - 1.0);
}

float sineWave(double phase) { return static_cast<float>(std::sin(2 * 3.14159265358979 * phase)); }

float triangleWave(double phase) {
    // Keeps the fractional part, so callers can let the phase grow without wrapping it; floor
    // brings a negative phase into 0..1 as well.
    double p = phase - std::floor(phase);
    return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
}

float sawWave(double phase) {
    double p = phase - std::floor(phase);
    return static_cast<float>(2 * p - 1);
}

float pulseWave(double phase, double width) {
    double p = phase - std::floor(phase);
    return p < width ? 1.0f : -1.0f;
}

void lowPass(Wave& wave, double cutoff, int rate) {
    // The share of the gap to the input that is closed per sample: 5000 Hz at rate 22050 gives
    // about 0.76, and a lower cutoff gives less, so it smooths more.
    double a = 1 - std::exp(-2 * 3.14159265358979 * cutoff / rate);
    double y = 0;
    for (float& s : wave) {
        y += a * (s - y);
        s = static_cast<float>(y);
    }
}

void highPass(Wave& wave, double cutoff, int rate) {
    // lowPass works in place, so it gets a copy; subtracting that leaves the high part.
    Wave low = wave;
    lowPass(low, cutoff, rate);
    for (size_t i = 0; i < wave.size(); i++) wave[i] -= low[i];
}

void normalise(Wave& wave, float peak) {
    float loudest = 0;
    for (float s : wave) loudest = std::max(loudest, std::fabs(s));
    // In a silent or empty wave the division below would be by zero and turn the samples into NaN.
    if (loudest <= 0) return;
    for (float& s : wave) s *= peak / loudest;
}

void removeOffset(Wave& wave) {
    if (wave.empty()) return;
    double sum = 0;
    for (float s : wave) sum += s;
    float mean = static_cast<float>(sum / wave.size());
    for (float& s : wave) s -= mean;
}

void fadeEdges(Wave& wave, double inSeconds, double outSeconds, int rate) {
    const double pi = 3.14159265358979;
    size_t n = wave.size();
    // The extra 1 keeps the divisor above zero even for a fade of 0 seconds; 0.003 s at 22050
    // gives 67 samples. In a wave shorter than the two fades together they overlap and their gains
    // multiply.
    size_t in = std::min(n, static_cast<size_t>(inSeconds * rate) + 1);
    size_t out = std::min(n, static_cast<size_t>(outSeconds * rate) + 1);
    // Gain 0 at the first and the last sample, rising to 1 over each fade.
    for (size_t i = 0; i < in; i++)
        wave[i] *= static_cast<float>(0.5 - 0.5 * std::cos(pi * i / in));
    for (size_t i = 0; i < out; i++)
        wave[n - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(pi * i / out));
}

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void putTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::vector<uint8_t> wavBytes(const Wave& wave, int rate) {
    std::vector<uint8_t> out;
    uint32_t dataBytes = static_cast<uint32_t>(wave.size() * 2);
    putTag(out, "RIFF");
    // Counts what follows this field: 4 bytes for WAVE, 24 for the fmt chunk, 8 for the data
    // chunk's header, then the samples.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<uint32_t>(rate));
    put32(out, static_cast<uint32_t>(rate * 2));
    put16(out, 2);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    for (float s : wave) {
        int v = static_cast<int>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767));
        put16(out, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    return out;
}
