// startup_bench: the time from process start to the first drawing of the main menu, with the
// dummy video driver and audio off, on the shipped data. Prints the median of many runs.
//
//   build/bench/startup_bench [runs]     (run from anywhere; it starts the game in build/data)
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Seven loading steps show the display, then the main menu does.
constexpr int mainMenuFrame = 8;

// One start of the game; the milliseconds until its main menu was shown, or a negative value.
double timeOneStart() {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (chdir(TAVRIN_DATA_DIR) != 0) _exit(126);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("LD_PRELOAD", TAVRIN_PROBE, 1);
        setenv("TAVRIN_PROBE_FD", std::to_string(fds[1]).c_str(), 1);
        setenv("TAVRIN_PROBE_FRAME", std::to_string(mainMenuFrame).c_str(), 1);
        execl(TAVRIN_BINARY, TAVRIN_BINARY, "-n", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char done = 0;
    ssize_t got = read(fds[0], &done, 1);
    auto end = std::chrono::steady_clock::now();
    close(fds[0]);
    // The game now waits for events; a terminate signal reaches it as a request to quit.
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (got != 1) return -1;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::atoi(argv[1]) : 31;
    std::vector<double> times;
    timeOneStart();  // warm the file cache
    for (int i = 0; i < runs; i++) {
        double ms = timeOneStart();
        if (ms < 0) {
            std::fprintf(stderr, "start-up run %d did not reach the main menu\n", i);
            return 1;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("start-up to main menu over %d runs: median %.2f ms, min %.2f ms, max %.2f ms\n",
                runs, times[times.size() / 2], times.front(), times.back());
    return 0;
}
