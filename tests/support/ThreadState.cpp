// ThreadState: what /proc tells about one thread of a process, for tests of sleeping and waking.
#include "tests/support/ThreadState.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// A file that cannot be opened, such as that of a thread that has ended, gives an empty string,
// from which threadState makes 0 and voluntarySwitches -1.
std::string taskFile(pid_t pid, pid_t tid, const char* name) {
    std::ostringstream path;
    path << "/proc/" << pid << "/task/" << tid << "/" << name;
    std::ifstream in(path.str());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

pid_t currentThreadId() { return static_cast<pid_t>(syscall(SYS_gettid)); }

char threadState(pid_t pid, pid_t tid) {
    // The command name in parentheses may hold spaces and parentheses; the state follows the
    // last closing one.
    const std::string stat = taskFile(pid, tid, "stat");
    const size_t close = stat.rfind(')');
    // In "7 (a) b) S 1" the last parenthesis is at 7, so the state is at 9, past the space.
    if (close == std::string::npos || close + 2 >= stat.size()) return 0;
    return stat[close + 2];
}

bool waitUntilThreadSleeps(pid_t pid, pid_t tid, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Polls about once a millisecond. A timeout of 0 returns false without looking, and an
    // unreadable thread uses up the whole time.
    while (std::chrono::steady_clock::now() < end) {
        if (threadState(pid, tid) == 'S') return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

long voluntarySwitches(pid_t pid, pid_t tid) {
    std::istringstream status(taskFile(pid, tid, "status"));
    // Matched from the start of the line, so the "nonvoluntary_ctxt_switches:" line is not taken
    // for it.
    const std::string key = "voluntary_ctxt_switches:";
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, key.size(), key) == 0) return std::stol(line.substr(key.size()));
    return -1;
}

long processVoluntarySwitches(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return -1;
    long total = 0;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const long switches = voluntarySwitches(pid, static_cast<pid_t>(std::atol(entry->d_name)));
        // A thread may end between the listing and the read; its -1 must not lower the total.
        if (switches > 0) total += switches;
    }
    closedir(dir);
    return total;
}
