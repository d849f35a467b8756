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

// One file name for every input, written over each time.
const std::string& scratchFile() {
    static std::string name;
    if (name.empty()) {
        char pattern[] = "/tmp/tavrin-level-fuzz-XXXXXX";
        int fd = mkstemp(pattern);
        if (fd >= 0) close(fd);
        name = pattern;
    }
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(scratchFile().c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    LevelMap map;
    if (!map.loadLevel(scratchFile().c_str())) return 0;
    map.cleanForMatch();
    if (!playable(map)) std::abort();
    if (map.cleanForMatch() != 0) std::abort();

    // A few ticks of a match of eight computer players on the level, checked after every tick.
    MatchSettings settings;
    settings.pointsToWin = 1000000;
    MatchDriver driver;
    if (!driver.setUp(settings, scratchFile().c_str(), nullptr, static_cast<int>(size), 8, 0xFF,
                      nullptr)) {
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
