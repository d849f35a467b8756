// Tests of what a sprite bank may decode to: by its size, per bank, per match, and without memory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/SpriteDecoder.h"
#include "gfx/Vrek_Sprite.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/support/TestBank.h"
#include "tests/support/TestSurface.h"
#include "tools/SpriteBankReader.h"

namespace {

// A bank of `frames` frames of width x height pixels, every row a single skip word: a few bytes
// per row for any width. `padding` zero bytes after the last frame make the file larger without
// adding pixels.
std::vector<uint8_t> skippedBank(int frames, int32_t width, int32_t height, size_t padding = 0) {
    std::vector<int32_t> words = {frames};
    for (int f = 0; f < frames; ++f) {
        const std::vector<int32_t> header = {24 + 8 * height, width, height, 0, 0, 0};
        words.insert(words.end(), header.begin(), header.end());
        for (int32_t row = 0; row < height; ++row) {
            words.push_back(1);
            words.push_back(-width);
        }
    }
    std::vector<uint8_t> bytes = bankBytes(words);
    bytes.resize(bytes.size() + padding, 0);
    return bytes;
}

class SpriteLimits : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.ok()); }

    // Loads the bytes as a bank at 16 bits; the frames kept, and the SPR line in *log.
    uint32_t load(const std::vector<uint8_t>& bytes, Vrek_Sprite* bank, int64_t* matchLeft,
                  std::string* log) {
        const std::string name = "bank" + std::to_string(serial++) + ".spr";
        EXPECT_TRUE(writeBinaryFile(name, bytes));
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(bank->load(name.c_str(), format.format(), matchLeft));
        *log = ::testing::internal::GetCapturedStderr();
        return bank->frameCount;
    }

    ScopedTempDir dir;
    TestFormat format{16};
    int serial = 0;
};

struct LimitCase {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t framesKept;
    const char* why;  // in the log line; null when the bank is intact
};

// Each case is checked in the game's loader and in the bank tool's reader, which share the
// decoder: both keep the same frames and give the same reason.
TEST_F(SpriteLimits, ABankDecodesToNoMoreThanItsBytesAndTheBankLimitAllow) {
    const char* bySize = "more pixels than a bank of its size may hold";
    const std::vector<LimitCase> cases = {
        // 16 KiB asking for 4 M pixels: 256 pixels a byte.
        {"a small bank claiming a huge frame", skippedBank(1, 2048, 2048), 0, bySize},
        // 127 frames of 8192 x 512 in 4 MiB would be 532 M pixels; the first passes the ratio
        // only because the rest of the file is there, the bank stops at its 8 M pixels.
        {"a bank of many huge frames", skippedBank(3, 2048, 2048, 256 * 1024), 2, bySize},
        // 64 x 64 skipped rows: 4096 pixels in 540 bytes, well inside the ratio.
        {"a small mostly transparent frame", skippedBank(1, 64, 64), 1, nullptr},
        // Two frames of 4 M pixels are the whole bank limit, and allowed.
        {"exactly the bank limit", skippedBank(2, 2048, 2048, 256 * 1024), 2, nullptr},
    };
    for (const LimitCase& c : cases) {
        Vrek_Sprite bank;
        std::string log;
        EXPECT_EQ(load(c.bytes, &bank, nullptr, &log), c.framesKept) << c.name;
        BankContents contents;
        ASSERT_TRUE(decodeBankAsGame(c.bytes, &contents, nullptr)) << c.name;
        EXPECT_EQ(contents.frames.size(), c.framesKept) << c.name;
        if (!c.why) {
            EXPECT_EQ(log, "") << c.name;
            EXPECT_EQ(contents.damage, "") << c.name;
            continue;
        }
        // One line, saying why and what was kept.
        EXPECT_NE(log.find(c.why), std::string::npos) << c.name << ": " << log;
        EXPECT_EQ(log.find('\n'), log.size() - 1) << c.name << ": " << log;
        EXPECT_NE(contents.damage.find(c.why), std::string::npos) << c.name;
    }
}

// The theme and the snake banks of a joined match share one limit: each bank below its own,
// together not above the match's.
TEST_F(SpriteLimits, TheBanksOfAMatchShareOneLimit) {
    const std::vector<uint8_t> eightMillion = skippedBank(2, 2048, 2048, 256 * 1024);
    int64_t left = spriteMatchMaxPixels;
    Vrek_Sprite theme, first, second;
    std::string log;
    EXPECT_EQ(load(eightMillion, &theme, &left, &log), 2u) << log;
    EXPECT_EQ(load(eightMillion, &first, &left, &log), 2u) << log;
    EXPECT_EQ(left, 0);
    // The match is full: the next bank keeps nothing, and says so in one line.
    EXPECT_EQ(load(eightMillion, &second, &left, &log), 0u);
    EXPECT_NE(log.find("more pixels than a match may hold"), std::string::npos) << log;
    EXPECT_EQ(log.find('\n'), log.size() - 1) << log;
    // The same bank loads for a match of its own.
    int64_t fresh = spriteMatchMaxPixels;
    EXPECT_EQ(load(eightMillion, &second, &fresh, &log), 2u) << log;
}

#if defined(__SANITIZE_ADDRESS__)
#define TAVRIN_ADDRESS_LIMIT_WORKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRIN_ADDRESS_LIMIT_WORKS 0
#endif
#endif
#ifndef TAVRIN_ADDRESS_LIMIT_WORKS
#define TAVRIN_ADDRESS_LIMIT_WORKS 1
#endif

// A frame within every limit on a machine without the memory for it: the loader reports the
// bank damaged; no allocation failure leaves it as an exception (which would end the process).
TEST_F(SpriteLimits, NoMemoryForAFrameIsDamageNotACrash) {
    if (!TAVRIN_ADDRESS_LIMIT_WORKS) GTEST_SKIP() << "the address sanitizer reserves the space";
    const std::string name = "big.spr";
    ASSERT_TRUE(writeBinaryFile(name, skippedBank(1, 2048, 2048, 128 * 1024)));
    TestFormat wide(32);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 8 MiB more than the process has now: the 4 M pixel frame needs 16 MiB to decode and
        // 16 MiB more for its surface.
        rlimit limit;
        getrlimit(RLIMIT_AS, &limit);
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
            std::fclose(statm);
        }
        limit.rlim_cur = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (8 << 20);
        setrlimit(RLIMIT_AS, &limit);
        Vrek_Sprite bank;
        bank.load(name.c_str(), wide.format());
        _exit(bank.frameCount == 0 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the loader died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the frame was made without the memory for it";
}

}  // namespace
