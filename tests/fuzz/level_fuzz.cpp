// Fuzz target for level files: parsing, cleaning for play and a short match on the result.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/LevelMap.h"
#include "game/MatchDriver.h"

namespace {

bool playable(const LevelMap& map) {
    for (int x = 0; x < arenaWidth; x++) {
        for (int y = 0; y < arenaHeight; y++) {
            int32_t code = map.cell(x, y);
            bool border = x == 0 || y == 0 || x == arenaWidth - 1 || y == arenaHeight - 1;
            if (border && code != cellHardWallA && code != cellHardWallB) return false;
            if (code != cellFree && (code < cellHardWallA || code > cellSoftWallB)) return false;
        }
    }
    return true;
}

// Levels are loaded by file name, so each input goes through a file of this process's own,
// removed again as soon as the input is done: libFuzzer may end the process without running exit
// handlers.
class ScratchLevel {
public:
    ScratchLevel(const uint8_t* data, size_t size)
        : path_("/tmp/tavrin-level-fuzz-" + std::to_string(getpid()) + ".arn") {
        FILE* file = std::fopen(path_.c_str(), "wb");
        if (!file) return;
        bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
        written_ = std::fclose(file) == 0 && written;
    }
    ~ScratchLevel() { std::remove(path_.c_str()); }
    ScratchLevel(const ScratchLevel&) = delete;
    ScratchLevel& operator=(const ScratchLevel&) = delete;

    bool written() const { return written_; }
    const char* path() const { return path_.c_str(); }

private:
    std::string path_;
    bool written_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ScratchLevel level(data, size);
    if (!level.written()) return 0;
    LevelMap map;
    if (!map.loadLevel(level.path())) return 0;
    map.cleanForMatch();
    if (!playable(map)) std::abort();
    if (map.cleanForMatch() != 0) std::abort();

    // A few ticks of a match of eight computer players on the level, checked after every tick.
    MatchSettings settings;
    settings.pointsToWin = 1000000;
    MatchDriver driver;
    if (!driver.setUp(settings, level.path(), nullptr, static_cast<int>(size), 8, 0xFF, nullptr)) {
        std::fprintf(stderr, "%s\n", driver.failure().c_str());
        std::abort();
    }
    driver.run(20);
    if (driver.failed()) {
        std::fprintf(stderr, "%s\n", driver.failure().c_str());
        std::abort();
    }
    return 0;
}
