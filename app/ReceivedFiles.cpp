// ReceivedFiles: a host's files under names that cannot collide, in a directory of this process.
#include "app/ReceivedFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/LevelMap.h"

namespace {

const char namePrefix[] = "tavrin-net-";

// The PID in a directory name "tavrin-net-PID-XXXXXX"; 0 when the name is not one.
long pidInName(const char* name) {
    const size_t prefix = sizeof namePrefix - 1;
    if (std::strncmp(name, namePrefix, prefix) != 0) return 0;
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(name + prefix, &end, 10);
    if (errno != 0 || end == name + prefix || pid <= 0 || *end != '-') return 0;
    // mkdtemp's six characters, nothing else.
    return std::strlen(end + 1) == 6 ? pid : 0;
}

bool processIsGone(long pid) { return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

// Removes the plain files in the directory open as fd, then the directory itself.
bool removeDirectory(int baseFd, const char* name) {
    const int fd = openat(baseFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd < 0) return false;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return false;
    }
    while (dirent* entry = readdir(dir)) {
        struct stat info;
        if (fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            unlinkat(fd, entry->d_name, 0);
    }
    closedir(dir);
    return unlinkat(baseFd, name, AT_REMOVEDIR) == 0;
}

}  // namespace

ReceivedFiles::ReceivedFiles(const std::string& base) {
    std::string pattern = base + "/" + namePrefix + std::to_string(getpid()) + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data())) path_ = name.data();
}

ReceivedFiles::~ReceivedFiles() {
    for (const std::string& file : files_) unlink(file.c_str());
    if (ok()) rmdir(path_.c_str());
}

bool ReceivedFiles::receive(const NetMessage::MatchStart& start) {
    level_ = writeLevel(start.level);
    theme_ = write("theme.spr", start.theme.bytes);
    bool all = !level_.empty() && !theme_.empty();
    banks_.clear();
    for (size_t k = 0; k < start.banks.size(); ++k) {
        banks_.push_back(write("snake" + std::to_string(k) + ".spr", start.banks[k].bytes));
        all = all && !banks_.back().empty();
    }
    return all;
}

// Only a path inside a directory that exists is ever recorded, so that the destructor removes
// nothing but what this class wrote.
std::string ReceivedFiles::write(const std::string& name, const std::vector<uint8_t>& bytes) {
    if (!ok()) return "";
    const std::string file = path_ + "/" + name;
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return "";
    files_.push_back(file);
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written ? file : "";
}

std::string ReceivedFiles::writeLevel(const int8_t cells[netLevelCells]) {
    if (!ok()) return "";
    LevelMap map;
    for (int c = 0; c < netLevelCells; ++c) map.cells[c] = cells[c];
    const std::string file = path_ + "/level.arn";
    files_.push_back(file);
    return map.saveLevel(file.c_str()) ? file : "";
}

int removeStaleReceivedFiles(const std::string& base) {
    const int baseFd = open(base.c_str(), O_RDONLY | O_DIRECTORY);
    if (baseFd < 0) return 0;
    DIR* dir = fdopendir(baseFd);
    if (!dir) {
        close(baseFd);
        return 0;
    }
    // The names first: removing entries while reading the directory may skip some.
    std::vector<std::string> stale;
    while (dirent* entry = readdir(dir)) {
        const long pid = pidInName(entry->d_name);
        struct stat info;
        if (pid == 0 || fstatat(baseFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(info.st_mode) && info.st_uid == geteuid() && processIsGone(pid))
            stale.push_back(entry->d_name);
    }
    int removed = 0;
    for (const std::string& name : stale) removed += removeDirectory(baseFd, name.c_str()) ? 1 : 0;
    closedir(dir);
    return removed;
}
