// save_bench: what a safe save costs and what saves killed half-way leave behind.
//
//   save_bench [kills]
//
// In a fresh directory under /tmp: the median time of 200 saves of a settings file (52 bytes) and
// of a level (about 13 KB) through writeFileAtomically, then `kills` (default 1000) saves of the
// settings file killed with SIGKILL at random moments, with the number of stray temporaries left
// before and after one more save.
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "gfx/AtomicFile.h"

namespace {

double medianSaveMs(const char* name, const std::vector<uint8_t>& bytes) {
    std::vector<double> times;
    for (int i = 0; i < 200; ++i) {
        auto start = std::chrono::steady_clock::now();
        if (!writeFileAtomically(name, bytes.data(), bytes.size())) return -1;
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

int strayTemporaries() {
    int strays = 0;
    DIR* dir = opendir(".");
    if (dir == nullptr) return -1;
    while (dirent* entry = readdir(dir))
        strays += std::string(entry->d_name).find(".tavrin-tmp.") != std::string::npos;
    closedir(dir);
    return strays;
}

// The bench's own directory holds only plain files.
void removeDirectory(const char* path) {
    if (chdir("/tmp") != 0) return;
    DIR* dir = opendir(path);
    if (dir == nullptr) return;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") unlink((std::string(path) + "/" + name).c_str());
    }
    closedir(dir);
    rmdir(path);
}

}  // namespace

int main(int argc, char** argv) {
    const int kills = argc > 1 ? std::atoi(argv[1]) : 1000;
    char pattern[] = "/tmp/tavrin-save-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) return 1;
    const std::vector<uint8_t> options(52, 1), level(4480 * 3, '1');
    std::printf("median save: settings %.3f ms, level %.3f ms\n", medianSaveMs("options.ctl", options),
                medianSaveMs("rooms.arn", level));
    std::mt19937 random(7);
    for (int i = 0; i < kills; ++i) {
        pid_t child = fork();
        if (child < 0) return 1;
        if (child == 0)
            for (;;) writeFileAtomically("options.ctl", options.data(), options.size());
        usleep(200 + random() % 3000);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    const int before = strayTemporaries();
    const bool saved = writeFileAtomically("options.ctl", options.data(), options.size());
    std::printf("%d killed saves leave %d stray temporaries; %d after the next save (%s)\n", kills,
                before, strayTemporaries(), saved ? "saved" : "failed");
    removeDirectory(pattern);
    return saved ? 0 : 1;
}
