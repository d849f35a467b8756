// Tests of the sound effects, the music play list and the end-of-track hand-over.
#include "sound/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/List.h"
#include "gfx/Vrek_DirLister.h"
#include "tests/sound/OutputCapture.h"
#include "tests/sound/TestSoundFiles.h"
#include "tests/support/ScopedTempDir.h"

namespace {

// Runs the sound module on small files in a temporary directory and judges it by its globals, such
// as playlist, currentTrack and music, and by the exact text it prints. The helpers work out the
// expected text and play order from what the directory lister returns. The end of a track arrives
// as an SDL user event, which the tests take from the queue and pass to handleSoundEvent to start
// the next track. The fixture starts SDL before a test and closes the audio before SDL quits.
typedef std::vector<std::string> Names;

// Keeps the lister's own order, unsorted: buildPlaylist logs and adds the names in that order, so
// the expected texts are built from it.
Names listed(const char* extension) {
    Names names;
    Vrek_DirLister lister(extension);
    while (const char* name = lister.next()) names.push_back(name);
    return names;
}

// Copies the names from head to tail, so the result stays valid after closeAudio has emptied the
// list.
Names playlistNames() {
    Names names;
    for (ListNode* node = playlist.head; node; node = node->next)
        names.push_back(static_cast<const char*>(node->data));
    return names;
}

std::string loadingLines(const char* kind, const Names& names) {
    std::string text;
    for (const std::string& name : names)
        text += "ZIK : Loading " + std::string(kind) + " [" + name + "]\n";
    return text;
}

// What buildPlaylist prints for the names as the lister returns them.
std::string expectedListing(const Names& mods, const Names& xms, const Names& s3ms,
                            const Names& its) {
    // The kinds are not logged alike: MOD has a line before and after its names, XM and S3M have
    // two lines before theirs, and IT has none. Without any files the fixed lines remain.
    return "Vrek_Dirlister for mod\n" + loadingLines("MOD", mods) +
           "destroying Vrek_Dirlister for mod\n"
           "Vrek_Dirlister for xm\n"
           "Vrek_Dirlister for xm returned\n" +
           loadingLines("XM", xms) +
           "Vrek_Dirlister for s3m\n"
           "Vrek_Dirlister for s3m returned\n" +
           loadingLines("S3M", s3ms) + loadingLines("IT", its);
}

// Each group reversed, the last group first: every name went to the front of the list.
Names expectedOrder(const Names& mods, const Names& xms, const Names& s3ms, const Names& its) {
    // With MODs a, b and XM c the result is c, b, a.
    Names order;
    for (const Names* group : {&its, &s3ms, &xms, &mods})
        order.insert(order.end(), group->rbegin(), group->rend());
    return order;
}

Names sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
}

// SDL's disk audio driver, which the tests run on, announces itself on standard error in two
// lines when the device opens; those are SDL's lines, not the game's. On sdl12-compat it is SDL
// 2's driver, whose two lines both begin with "CRITICAL:".
std::string gameErrors(const std::string& err) {
    // The notice is cut together with the one line after it. Text before the notice and after that
    // second line is kept.
    const std::string notice = "WARNING: You are using the SDL disk writer audio driver!\n";
    std::string rest = err;
    const size_t at = rest.find(notice);
    if (at != std::string::npos) {
        const size_t end = rest.find('\n', at + notice.size());
        rest = rest.substr(0, at) + (end == std::string::npos ? "" : rest.substr(end + 1));
    }
    std::string kept;
    for (size_t start = 0; start < rest.size();) {
        // A last line without a newline runs to the end of the text, so the loop still moves on
        // and ends.
        size_t end = rest.find('\n', start);
        end = end == std::string::npos ? rest.size() : end + 1;
        // A line shorter than the ten characters compares unequal and is kept.
        if (rest.compare(start, 10, "CRITICAL: ") != 0) kept += rest.substr(start, end - start);
        start = end;
    }
    return kept;
}

std::string playingLine(const std::string& name) { return "ZIK : Playing [" + name + "]\n"; }

const char openLine[] = "MIX : Opened audio at 44100 Hz 16 bit stereo, 4096 bytes audio buffer\n";

// Hands queued events to the sound module until one was an end-of-track notice. The limit only
// keeps a broken hand-over from hanging the test; a short module ends within milliseconds.
bool handOverNextTrack() {
    const Uint32 giveUp = SDL_GetTicks() + 10000;
    SDL_Event event;
    while (SDL_GetTicks() < giveUp) {
        // Stops at the first notice and leaves later events in the queue for the next call. Other
        // events met on the way are dropped.
        while (SDL_PollEvent(&event))
            if (handleSoundEvent(event)) return true;
        SDL_Delay(1);
    }
    return false;
}

// Puts the notice in the queue by hand, for a test that cannot wait for a track to end.
void pushEndOfTrackNotice() {
    SDL_Event event = {};
    event.type = SDL_USEREVENT;
    event.user.code = musicFinishedEventCode;
    SDL_PushEvent(&event);
}

// Gives each test its own directory and a freshly started SDL. As a member, dir outlives TearDown,
// so the files are still there while the audio closes.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        // The video subsystem starts the event queue that carries the end-of-track notice.
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO), 0) << SDL_GetError();
    }
    void TearDown() override {
        {
            OutputCapture quiet;
            // Must come before SDL_Quit, while the device and the loaded sounds can still be
            // released. It also runs after tests that closed the audio themselves, where it just
            // logs again.
            closeAudio();
        }
        SDL_Quit();
    }

    // A failed ASSERT leaves this helper but not the calling test. Empty bytes make an empty file.
    void writeFiles(const Names& names, const std::vector<uint8_t>& bytes) {
        for (const std::string& name : names) ASSERT_TRUE(writeBinaryFile(name, bytes)) << name;
    }

    ScopedTempDir dir;
};

struct PlaylistCase {
    const char* title;
    Names files;
};

TEST_F(SoundTest, PlaylistRunsBackwardsThroughTheListingWithItsLogLines) {
    const PlaylistCase cases[] = {
        {"no music", {"readme.txt"}},
        {"two MOD and one XM", {"first.mod", "second.mod", "third.xm"}},
        {"all four kinds",
         {"a.mod", "b.mod", "c.xm", "d.xm", "e.s3m", "f.s3m", "g.it", "h.it", "notes.txt"}},
        {"IT only", {"one.it", "two.it", "three.it"}},
    };
    for (const PlaylistCase& c : cases) {
        SCOPED_TRACE(c.title);
        ScopedTempDir caseDir;
        ASSERT_TRUE(caseDir.ok());
        // Empty files will do, because buildPlaylist is judged here by names and does not load the
        // music.
        writeFiles(c.files, {});
        const Names mods = listed("mod"), xms = listed("xm"), s3ms = listed("s3m"),
                    its = listed("it");
        Names music;
        for (const Names* group : {&mods, &xms, &s3ms, &its})
            music.insert(music.end(), group->begin(), group->end());
        // Checks the lister against the files written, since the expectations below are built from
        // it and would otherwise miss the same files unnoticed. Both sides are sorted because the
        // listing order is not fixed.
        Names expectedMusic;
        for (const std::string& name : c.files)
            if (name.find(".txt") == std::string::npos) expectedMusic.push_back(name);
        ASSERT_EQ(sorted(music), sorted(expectedMusic)) << "the lister misses files";

        OutputCapture capture;
        buildPlaylist();
        // The capture ends before the checks, as GoogleTest prints failures to standard output and
        // they would land in the captured text.
        capture.finish();
        EXPECT_EQ(capture.out(), expectedListing(mods, xms, s3ms, its));
        EXPECT_EQ(capture.err(), "");
        EXPECT_EQ(playlistNames(), expectedOrder(mods, xms, s3ms, its));
        EXPECT_EQ(playlist.count, int(music.size()));

        OutputCapture quiet;
        // The play list is global, so it has to be emptied before the next case builds its own.
        closeAudio();
        EXPECT_EQ(playlist.count, 0);
    }
}

TEST_F(SoundTest, OpenWithoutMusicLogsEachStageAndReportsTheMissingMusic) {
    OutputCapture capture;
    openAudio();
    capture.finish();
    // The stage numbers fix the order: the play list is built between 2 and 3, and sok comes last
    // even when there is nothing to play.
    EXPECT_EQ(capture.out(),
              std::string(openLine) + "1\n2\n" + expectedListing({}, {}, {}, {}) + "3\nsok\n");
    EXPECT_EQ(gameErrors(capture.err()), "ZIK : Error, no Music found\n");
    EXPECT_TRUE(audioOpen);
    EXPECT_EQ(currentTrack, nullptr);
    EXPECT_EQ(music, nullptr);
    for (Mix_Chunk* effect : soundEffects) EXPECT_EQ(effect, nullptr);
}

TEST_F(SoundTest, OneFileIsPlayedOverAndOver) {
    writeFiles({"only.mod"}, testsound::tinyModule());
    OutputCapture capture;
    openAudio();
    ASSERT_NE(music, nullptr) << "the test module does not load: " << Mix_GetError();
    // The node itself is kept, not its name: with one file the next track must be the same list
    // entry again.
    ListNode* const only = currentTrack;
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(handOverNextTrack()) << "round " << round;
        EXPECT_EQ(currentTrack, only);
        EXPECT_NE(music, nullptr);
    }
    capture.finish();
    const std::string playing = playingLine("only.mod");
    // The track is announced once by openAudio, before sok, and once for each of the three rounds.
    EXPECT_EQ(capture.out(), std::string(openLine) + "1\n2\n" +
                                 expectedListing({"only.mod"}, {}, {}, {}) + "3\n" + playing +
                                 "sok\n" + playing + playing + playing);
    EXPECT_EQ(gameErrors(capture.err()), "");
}

TEST_F(SoundTest, EndOfTrackStartsTheNextTrackAndWrapsAround) {
    // The XM name holds a MOD too: the module player goes by the contents, not the name.
    writeFiles({"first.mod", "second.mod", "third.xm"}, testsound::tinyModule());
    const Names mods = listed("mod"), xms = listed("xm");
    const Names order = expectedOrder(mods, xms, {}, {});
    ASSERT_EQ(order.size(), 3u);
    // Certain whatever order the lister gives, since the XM group goes ahead of the MODs. The
    // order of the two MODs is taken from the listing.
    EXPECT_EQ(order[0], "third.xm");

    OutputCapture capture;
    openAudio();
    ASSERT_NE(music, nullptr) << Mix_GetError();
    std::string played = playingLine(order[0]);
    // Four steps through three tracks play order[1], order[2], order[0] and order[1], so the wrap
    // comes at step 3 and the list is seen to go on after it.
    for (int step = 1; step <= 4; ++step) {
        ASSERT_TRUE(handOverNextTrack()) << "step " << step;
        const std::string& name = order[step % 3];
        EXPECT_STREQ(static_cast<const char*>(currentTrack->data), name.c_str());
        EXPECT_NE(music, nullptr);
        played += playingLine(name);
    }
    capture.finish();
    const std::string& out = capture.out();
    const size_t start = out.find("ZIK : Playing");
    ASSERT_NE(start, std::string::npos);
    std::string lines = out.substr(start);
    // sok is printed between the first track and the second. Once it is cut out, nothing but the
    // playing lines may remain.
    lines.erase(lines.find("sok\n"), 4);
    EXPECT_EQ(lines, played);
}

TEST_F(SoundTest, UnloadableTrackStaysSilentWithoutCrashing) {
    // The XM name goes to the front of the list, so the empty file is played first and, as no
    // track ends, the good one is never reached.
    writeFiles({"good.mod"}, testsound::tinyModule());
    writeFiles({"empty.xm"}, {});
    OutputCapture capture;
    openAudio();
    capture.finish();
    // The track stays current although it did not load, and its playing line is printed all the
    // same.
    EXPECT_STREQ(static_cast<const char*>(currentTrack->data), "empty.xm");
    EXPECT_EQ(music, nullptr);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_NE(capture.out().find(playingLine("empty.xm") + "sok\n"), std::string::npos);
}

TEST_F(SoundTest, UnloadableNextTrackIsTriedOnceAndTheMusicStops) {
    writeFiles({"good.xm"}, testsound::tinyModule());
    // Four bytes are far less than a module's header, so the load fails. As a MOD it comes after
    // good.xm in the play order.
    writeFiles({"broken.mod"}, {0x4D, 0x2E, 0x4B, 0x2E});
    OutputCapture capture;
    openAudio();
    ASSERT_NE(music, nullptr) << Mix_GetError();
    // True means that the event was an end-of-track notice, not that the next track plays.
    ASSERT_TRUE(handOverNextTrack());
    capture.finish();
    EXPECT_STREQ(static_cast<const char*>(currentTrack->data), "broken.mod");
    EXPECT_EQ(music, nullptr);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_NE(capture.out().find("sok\n" + playingLine("broken.mod")), std::string::npos);
}

TEST_F(SoundTest, EffectsLoadAtVolume100AndEmptySlotsPlayNothing) {
    writeFiles({"0.wav", "3.wav", "5.wav"}, testsound::tinyWav());
    writeFiles({"1.wav"}, {'R', 'I', 'F', 'F', 1, 2, 3});  // damaged
    writeFiles({"4.wav"}, {});
    OutputCapture quiet;
    openAudio();
    quiet.finish();
    // The number in the file name is the slot. Slot 1 has a damaged file, 2 has none and 4 has an
    // empty one, and all three must end up as null without harming the slots around them.
    const bool loaded[soundEffectCount] = {true, false, false, true, false, true};
    for (int i = 0; i < soundEffectCount; ++i) {
        SCOPED_TRACE(i);
        if (!loaded[i]) {
            EXPECT_EQ(soundEffects[i], nullptr);
            EXPECT_FALSE(playSoundEffect(soundEffects, i));
            continue;
        }
        ASSERT_NE(soundEffects[i], nullptr);
        // A volume of -1 makes SDL_mixer report the current value without changing it.
        EXPECT_EQ(Mix_VolumeChunk(soundEffects[i], -1), 100);
        EXPECT_TRUE(playSoundEffect(soundEffects, i));
    }
    EXPECT_FALSE(playSoundEffect(nullptr, 0));
    // -1 and soundEffectCount are the nearest indexes outside the table on either side.
    EXPECT_FALSE(playSoundEffect(soundEffects, -1));
    EXPECT_FALSE(playSoundEffect(soundEffects, soundEffectCount));
}

TEST_F(SoundTest, CloseAudioWithoutOpenAudioOnlyLogs) {
    // The second round shows that closing twice in a row does the same as closing once.
    for (int call = 0; call < 2; ++call) {
        OutputCapture capture;
        closeAudio();
        capture.finish();
        EXPECT_EQ(capture.out(), "MIX : Audio closed\n");
        EXPECT_EQ(capture.err(), "");
        EXPECT_FALSE(audioOpen);
    }
}

TEST_F(SoundTest, CloseAudioReleasesEverythingAndIgnoresALateNotice) {
    writeFiles({"0.wav"}, testsound::tinyWav());
    writeFiles({"tune.mod"}, testsound::tinyModule());
    {
        OutputCapture quiet;
        openAudio();
    }
    ASSERT_TRUE(audioOpen);
    // Without a loaded effect the null checks after closing would hold anyway and prove nothing.
    ASSERT_NE(soundEffects[0], nullptr);

    OutputCapture capture;
    closeAudio();
    // A notice queued by the audio thread before it stopped must not start anything now.
    pushEndOfTrackNotice();
    // The notice is still recognised as the module's own. That it starts nothing shows in the
    // output, which has no playing line, and in the null music.
    EXPECT_TRUE(handOverNextTrack());
    capture.finish();
    EXPECT_EQ(capture.out(), "MIX : Audio closed\n");
    EXPECT_FALSE(audioOpen);
    EXPECT_EQ(music, nullptr);
    EXPECT_EQ(currentTrack, nullptr);
    EXPECT_EQ(playlist.count, 0);
    EXPECT_EQ(playlist.head, nullptr);
    for (Mix_Chunk* effect : soundEffects) EXPECT_EQ(effect, nullptr);
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    // Mix_QuerySpec returns how often the device has been opened, so 0 means closed.
    EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 0) << "the device is still open";
    EXPECT_FALSE(playSoundEffect(soundEffects, 0));
}

TEST_F(SoundTest, OtherEventsAreNotTheSoundModulesBusiness) {
    SDL_Event event = {};
    event.type = SDL_USEREVENT;
    // The type is right here and the code is off by one; below, the type is wrong. Both have to
    // match before the module takes an event.
    event.user.code = musicFinishedEventCode + 1;
    EXPECT_FALSE(handleSoundEvent(event));
    event.type = SDL_KEYDOWN;
    event.user.code = 0;
    EXPECT_FALSE(handleSoundEvent(event));
}

TEST(SoundDeathTest, DeviceThatCannotOpenEndsTheProgramWithStatus2) {
    // In this style GoogleTest runs the test program anew for the child, so the child does not
    // inherit a process in which audio threads may have run.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in the child process, so the changed environment does not reach the other
    // tests. The pattern is matched against the child's standard error.
    EXPECT_EXIT(
        {
            // A driver name SDL does not know stands for a machine without a sound device.
            setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
            openAudio();
        },
        ::testing::ExitedWithCode(2), "^MIX : Couldn't open audio: .+\n$");
}

}  // namespace
