// Tests that the generated effects and music load in SDL_mixer and last as long as they should.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "sound/SoundVolumes.h"
#include "tests/sound/DiskAudioMix.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/tools/DataDir.h"

namespace {

class Mixer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 4096), 0) << Mix_GetError();
    }
    void TearDown() override {
        Mix_CloseAudio();
        SDL_Quit();
    }
};

// Reads a little-endian value from a file's bytes.
uint32_t le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; i++) v |= uint32_t(b[at + i]) << (8 * i);
    return v;
}

TEST_F(Mixer, TheSixEffectsLoadAndAreShortAndDistinct) {
    std::vector<std::vector<uint8_t>> samples;
    for (int i = 0; i < 6; i++) {
        std::string name = dataPath(std::to_string(i) + ".wav");
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(name.c_str(), "rb"), 1);
        ASSERT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
        // 44.1 kHz stereo 16-bit after conversion: four bytes a sample frame.
        double seconds = chunk->alen / (44100.0 * 4);
        EXPECT_GT(seconds, 0.05) << name;
        EXPECT_LT(seconds, 1.0) << name;
        samples.emplace_back(chunk->abuf, chunk->abuf + chunk->alen);
        Mix_FreeChunk(chunk);
    }
    for (size_t i = 0; i < samples.size(); i++)
        for (size_t j = i + 1; j < samples.size(); j++)
            EXPECT_NE(samples[i], samples[j]) << i << " " << j;
}

// Samples as the game plays them: SDL_mixer's conversion of the file to the opened format.
std::vector<int16_t> effectSamples(int effect) {
    std::string name = dataPath(std::to_string(effect) + ".wav");
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(name.c_str(), "rb"), 1);
    if (!chunk) return {};
    std::vector<int16_t> samples(chunk->alen / 2);
    std::memcpy(samples.data(), chunk->abuf, samples.size() * 2);
    Mix_FreeChunk(chunk);
    return samples;
}

// Starting, ending or being cut off never clicks: no jump from or to silence, no offset.
TEST_F(Mixer, EveryEffectStartsAndEndsAtSilenceWithoutOffset) {
    const double fullScale = 32768;
    for (int i = 0; i < 6; i++) {
        std::vector<int16_t> samples = effectSamples(i);
        ASSERT_GE(samples.size(), 4u) << "effect " << i;
        double sum = 0;
        for (int16_t s : samples) sum += s;
        // Two channels: the first and the last sample frame.
        for (size_t at : {size_t(0), size_t(1), samples.size() - 2, samples.size() - 1})
            EXPECT_LE(std::abs(samples[at]) / fullScale, 0.01)
                << "effect " << i << " sample " << at;
        EXPECT_LE(std::fabs(sum / samples.size()) / fullScale, 0.01) << "effect " << i;
    }
}

// The play time of a module from its own header: order count, rows, speed and tempo. The songs
// use no tempo or pattern-jump effects, so this is exact.
double modSeconds(const std::vector<uint8_t>& b) { return b[950] * 64 * 6 * 2.5 / 125; }

double xmSeconds(const std::vector<uint8_t>& b) {
    uint32_t orders = le(b, 64, 2), patterns = le(b, 70, 2), speed = le(b, 76, 2),
             bpm = le(b, 78, 2);
    std::vector<uint32_t> rows;
    size_t at = 60 + le(b, 60, 4);
    for (uint32_t p = 0; p < patterns && at + 9 <= b.size(); p++) {
        rows.push_back(le(b, at + 5, 2));
        at += le(b, at, 4) + le(b, at + 7, 2);
    }
    double total = 0;
    for (uint32_t i = 0; i < orders; i++) {
        uint32_t p = b[80 + i];
        total += p < rows.size() ? rows[p] : 0;
    }
    return total * speed * 2.5 / bpm;
}

double s3mSeconds(const std::vector<uint8_t>& b) {
    uint32_t orders = le(b, 32, 2), speed = b[49], tempo = b[50];
    int rows = 0;
    for (uint32_t i = 0; i < orders && 96 + i < b.size(); i++) {
        if (b[96 + i] == 255) break;
        if (b[96 + i] != 254) rows += 64;
    }
    return rows * speed * 2.5 / tempo;
}

TEST_F(Mixer, TwoOrMoreModulesOfTheirOwnFormatsLoadAndLastOneToThreeMinutes) {
    std::vector<std::string> mods = dataFilesWithExtension("mod");
    std::vector<std::string> xms = dataFilesWithExtension("xm");
    std::vector<std::string> s3ms = dataFilesWithExtension("s3m");
    ASSERT_GE(mods.size(), 1u);
    ASSERT_GE(xms.size() + s3ms.size(), 1u);
    for (const std::string& name : mods) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(readBinaryFile(dataPath(name), &bytes));
        ASSERT_GT(bytes.size(), 1084u);
        EXPECT_EQ(std::string(bytes.begin() + 1080, bytes.begin() + 1084), "M.K.") << name;
        EXPECT_GE(modSeconds(bytes), 60) << name;
        EXPECT_LE(modSeconds(bytes), 180) << name;
    }
    for (const std::string& name : xms) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(readBinaryFile(dataPath(name), &bytes));
        ASSERT_GT(bytes.size(), 336u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 17), "Extended Module: ") << name;
        EXPECT_GE(xmSeconds(bytes), 60) << name;
        EXPECT_LE(xmSeconds(bytes), 180) << name;
    }
    for (const std::string& name : s3ms) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(readBinaryFile(dataPath(name), &bytes));
        ASSERT_GT(bytes.size(), 96u);
        EXPECT_EQ(std::string(bytes.begin() + 44, bytes.begin() + 48), "SCRM") << name;
        EXPECT_GE(s3mSeconds(bytes), 60) << name;
        EXPECT_LE(s3mSeconds(bytes), 180) << name;
    }
    std::vector<std::string> all = mods;
    all.insert(all.end(), xms.begin(), xms.end());
    all.insert(all.end(), s3ms.begin(), s3ms.end());
    for (const std::string& name : all) {
        Mix_Music* music = Mix_LoadMUS(dataPath(name).c_str());
        ASSERT_NE(music, nullptr) << name << ": " << Mix_GetError();
        EXPECT_EQ(Mix_PlayMusic(music, 0), 0) << name;
        Mix_HaltMusic();
        Mix_FreeMusic(music);
    }
}

// A module rendered as the game plays it, through the mixer of the disk driver, as the level of
// each block of mixed samples, up to and including the block in which the module ended.
class ModuleRecording {
public:
    static constexpr int blockFrames = 1024;

    bool render(const std::string& path, double timeoutSeconds) {
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        if (!music) return false;
        current_ = this;
        Mix_HookMusicFinished(&ModuleRecording::finished);
        SDL_LockAudio();
        Mix_SetPostMix(&ModuleRecording::record, this);
        bool playing = Mix_PlayMusic(music, 0) == 0;
        SDL_UnlockAudio();
        auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<int>(timeoutSeconds * 1000));
        while (playing && !done_ && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        SDL_LockAudio();
        Mix_SetPostMix(nullptr, nullptr);
        SDL_UnlockAudio();
        Mix_HookMusicFinished(nullptr);
        Mix_HaltMusic();
        Mix_FreeMusic(music);
        current_ = nullptr;
        return done_;
    }

    // Root mean square of each block, full scale 1.
    const std::vector<double>& levels() const { return levels_; }

private:
    static void finished() {
        if (current_) current_->ended_ = true;
    }

    static void record(void* self, Uint8* stream, int bytes) {
        ModuleRecording* r = static_cast<ModuleRecording*>(self);
        if (r->done_) return;
        const int16_t* samples = reinterpret_cast<const int16_t*>(stream);
        for (int i = 0; i < bytes / 2; i++) {
            double v = samples[i] / 32768.0;
            r->sum_ += v * v;
            if (++r->count_ == 2 * blockFrames) {
                r->levels_.push_back(std::sqrt(r->sum_ / r->count_));
                r->sum_ = 0;
                r->count_ = 0;
            }
        }
        // The hook runs while the mixer fills this buffer, before this call.
        if (r->ended_) r->done_ = true;
    }

    static ModuleRecording* current_;
    std::vector<double> levels_;
    double sum_ = 0;
    int count_ = 0;
    std::atomic<bool> ended_{false};
    std::atomic<bool> done_{false};
};

ModuleRecording* ModuleRecording::current_ = nullptr;

class ModuleMixer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, ModuleRecording::blockFrames), 0)
            << Mix_GetError();
    }
    void TearDown() override {
        Mix_CloseAudio();
        SDL_Quit();
    }
};

// The end of every module fades out, so that the change to the next track in the endless play
// list does not click: its last 200 ms are at least 20 dB below the module's median level.
TEST_F(ModuleMixer, EveryModuleFadesOutAtItsEnd) {
    std::vector<std::string> names;
    for (const char* ext : {"mod", "xm", "s3m"})
        for (const std::string& n : dataFilesWithExtension(ext)) names.push_back(n);
    ASSERT_GE(names.size(), 2u);
    const double blockSeconds = ModuleRecording::blockFrames / 44100.0;
    const size_t tail = static_cast<size_t>(std::ceil(0.2 / blockSeconds));
    for (const std::string& name : names) {
        ModuleRecording recording;
        ASSERT_TRUE(recording.render(dataPath(name), 120)) << name << " did not end";
        std::vector<double> levels = recording.levels();
        ASSERT_GT(levels.size(), 10 * tail) << name;
        double tailSum = 0;
        for (size_t i = levels.size() - tail; i < levels.size(); i++)
            tailSum += levels[i] * levels[i];
        double tailLevel = std::sqrt(tailSum / tail);
        std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
        double median = levels[levels.size() / 2];
        ASSERT_GT(median, 0.001) << name << " is silent";
        EXPECT_LE(20 * std::log10(std::max(tailLevel, 1e-9) / median), -20)
            << name << ": the last 200 ms, " << tailLevel << ", against the median " << median;
    }
}

// The six shipped effects started together at full volume, as the game mixes them: below full
// scale, with the headroom the mix leaves them.
TEST(ShippedEffects, AllSixTogetherAtFullVolumeStayBelowFullScale) {
    ScopedTempDir dir;
    ASSERT_TRUE(dir.ok());
    for (int i = 0; i < 6; ++i) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(readBinaryFile(dataPath(std::to_string(i) + ".wav"), &bytes));
        ASSERT_TRUE(writeBinaryFile(std::to_string(i) + ".wav", bytes));
    }
    mixIntoFile();
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    soundVolumes = SoundVolumes();
    const int peak = mixedPeak([] { playEffectsTogether(effectsHeardTogether); });
    SDL_Quit();
    std::printf("peak of the six shipped effects together: %d of 32767 (channel volume %d)\n", peak,
                effectChannelVolume(soundVolumeMaximum));
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 32767);
}

}  // namespace
