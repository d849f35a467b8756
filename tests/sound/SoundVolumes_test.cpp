// Tests of the sound volumes: the file "sound.ctl", and what the volumes do to the mixed output
// that SDL's disk audio driver writes to a file.
#include "sound/SoundVolumes.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound/sound.h"
#include "tests/sound/DiskAudioMix.h"
#include "tests/sound/OutputCapture.h"
#include "tests/sound/TestSoundFiles.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/support/TestSurface.h"

namespace {

std::vector<uint8_t> bytesOf(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

struct FileCase {
    const char* title;
    std::string bytes;
    int music, effects;
    bool whole;
};

TEST(SoundVolumesFile, ReadsVersionOneAndFallsBackToTheDefaultsWithAReason) {
    const FileCase cases[] = {
        {"version 1", std::string("TSND\x01\x03\x07", 7), 3, 7, true},
        {"silent", std::string("TSND\x01\x00\x00", 7), 0, 0, true},
        {"empty", "", 10, 10, false},
        {"another file", std::string("TSNX\x01\x03\x07", 7), 10, 10, false},
        {"cut short", std::string("TSND\x01\x03", 6), 10, 10, false},
        {"a later version", std::string("TSND\x02\x03\x07", 7), 10, 10, false},
        {"version 0", std::string("TSND\x00\x03\x07", 7), 10, 10, false},
        {"longer", std::string("TSND\x01\x03\x07\x00", 8), 10, 10, false},
        {"music too loud", std::string("TSND\x01\x0B\x07", 7), 10, 7, false},
        {"effects too loud", std::string("TSND\x01\x03\xFF", 7), 3, 10, false},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.title);
        const std::vector<uint8_t> bytes = bytesOf(c.bytes);
        SoundVolumes volumes;
        volumes.music = volumes.effects = -5;
        std::string problem;
        EXPECT_EQ(decodeSoundVolumes(bytes.data(), bytes.size(), &volumes, &problem), c.whole);
        EXPECT_EQ(volumes.music, c.music);
        EXPECT_EQ(volumes.effects, c.effects);
        EXPECT_EQ(problem.empty(), c.whole) << problem;
    }
}

class SoundVolumesSaved : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.ok()); }
    void TearDown() override { soundVolumes = SoundVolumes(); }
    ScopedTempDir dir;
};

// Saved, the volumes are there again when the next run loads them; no file means full volume.
TEST_F(SoundVolumesSaved, VolumesPersistAcrossARestart) {
    soundVolumes.music = 2;
    loadSoundVolumes();
    EXPECT_EQ(soundVolumes.music, 10);
    EXPECT_EQ(soundVolumes.effects, 10);
    soundVolumes.music = 3;
    soundVolumes.effects = 7;
    ASSERT_TRUE(saveSoundVolumes());
    std::vector<uint8_t> written;
    ASSERT_TRUE(readBinaryFile(soundVolumesFileName, &written));
    EXPECT_EQ(written, bytesOf(std::string("TSND\x01\x03\x07", 7)));
    soundVolumes = SoundVolumes();
    loadSoundVolumes();
    EXPECT_EQ(soundVolumes.music, 3);
    EXPECT_EQ(soundVolumes.effects, 7);
}

TEST_F(SoundVolumesSaved, ADamagedFileGivesTheDefaultsAndSaysWhy) {
    ASSERT_TRUE(writeBinaryFile(soundVolumesFileName, bytesOf(std::string("TSND\x01\x0C\x04", 7))));
    OutputCapture capture;
    loadSoundVolumes();
    capture.finish();
    EXPECT_EQ(soundVolumes.music, 10);
    EXPECT_EQ(soundVolumes.effects, 4);
    EXPECT_EQ(capture.err(),
              "SND : sound.ctl: the music volume is out of range; the default volumes are used "
              "where it is wrong\n");
}

TEST_F(SoundVolumesSaved, AFailedSaveKeepsTheVolumesAndTellsWhy) {
    ASSERT_EQ(mkdir(soundVolumesFileName, 0700), 0);  // a directory in the way
    soundVolumes.music = 4;
    OutputCapture capture;
    int error = 0;
    EXPECT_FALSE(saveSoundVolumes(&error));
    capture.finish();
    EXPECT_NE(error, 0);
    EXPECT_EQ(soundVolumes.music, 4);
    EXPECT_NE(capture.err().find("SET : could not write sound.ctl"), std::string::npos);
}

// The game's audio opened on SDL's disk driver, writing the mix into a file of the test's own
// working directory.
class MixedOutput : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        mixIntoFile();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO), 0) << SDL_GetError();
    }
    void TearDown() override {
        soundVolumes = SoundVolumes();
        SDL_Quit();
    }

    // Effect k at each volume setting, one mix each.
    std::vector<int> effectPeaks(int effect, const std::vector<int>& settings) {
        std::vector<int> peaks;
        for (int setting : settings) {
            soundVolumes.effects = setting;
            peaks.push_back(mixedPeak([effect] { playSoundEffect(soundEffects, effect); }));
        }
        return peaks;
    }

    ScopedTempDir dir;
};

void writeLoudEffects() {
    for (int i = 0; i < soundEffectCount; ++i)
        ASSERT_TRUE(writeBinaryFile(std::to_string(i) + ".wav", testsound::tinyWav(4000, 32767)));
}

// Six effects at full scale started at the same moment at full volume still sum to less than
// full scale: the mix has the headroom for them, where it clipped before.
TEST_F(MixedOutput, SixLoudEffectsTogetherStayBelowFullScale) {
    writeLoudEffects();
    const int peak = mixedPeak([] { playEffectsTogether(effectsHeardTogether); });
    std::printf("peak of %d full-scale effects together: %d of 32767\n", effectsHeardTogether,
                peak);
    EXPECT_LT(peak, 32767);
    EXPECT_GT(peak, 32767 * 3 / 4) << "the effects are quieter than their headroom needs";
}

TEST_F(MixedOutput, TheEffectsVolumeSetsTheirLevelInTheMix) {
    writeLoudEffects();
    const std::vector<int> peaks = effectPeaks(2, {10, 5, 1, 0});
    EXPECT_GT(peaks[0], 0);
    EXPECT_NEAR(peaks[1], peaks[0] / 2, peaks[0] / 10);
    EXPECT_NEAR(peaks[2], peaks[0] / 10, peaks[0] / 20 + 1);
    EXPECT_EQ(peaks[3], 0);
}

// The music starts at the volume loaded before the audio opened, and a change while it plays
// applies at once.
TEST_F(MixedOutput, TheMusicVolumeSetsItsLevelInTheMix) {
    ASSERT_TRUE(writeBinaryFile("tune.mod", testsound::tinyModule()));
    std::vector<int> peaks;
    for (int setting : {10, 4, 0}) {
        soundVolumes.music = setting;
        peaks.push_back(mixedPeak([] {}));
    }
    EXPECT_GT(peaks[0], 0);
    EXPECT_LT(peaks[1], peaks[0] * 6 / 10);
    EXPECT_GT(peaks[1], 0);
    EXPECT_EQ(peaks[2], 0);
    soundVolumes.music = 0;
    const int changed = mixedPeak([] {
        soundVolumes.music = 10;
        applySoundVolumes();
    });
    EXPECT_GT(changed, 0);
}

}  // namespace
