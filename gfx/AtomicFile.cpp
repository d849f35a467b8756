// AtomicFile: the one safe way the game writes a file whole (settings and levels alike).
#include "gfx/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const temporaryMark = ".tavrin-tmp.";
constexpr size_t randomPart = 6;         // the XXXXXX of mkostemp
constexpr size_t longestName = 255;      // NAME_MAX of the usual file systems
constexpr int creationAttempts = 3;      // a cleaner of another process may take a fresh name

// The directory part ("." when there is none) and the name part of a path.
bool splitPath(const char* fileName, std::string* directory, std::string* name) {
    const std::string path(fileName);
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        *directory = ".";
        *name = path;
    } else {
        *directory = slash == 0 ? "/" : path.substr(0, slash);
        *name = path.substr(slash + 1);
    }
    return !name->empty();
}

// Every temporary of the file starts with this; a long name is shortened so that the whole
// temporary name stays a legal name.
std::string temporaryPrefix(const std::string& name) {
    const size_t room = longestName - 1 - std::strlen(temporaryMark) - randomPart;
    return "." + name.substr(0, room) + temporaryMark;
}

// The permissions a plain fopen would have given a new file: 0666 less the umask.
mode_t newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The mode of the regular file being replaced; a link or a missing file gives a new file's mode.
mode_t modeFor(const char* fileName) {
    struct stat info;
    if (lstat(fileName, &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
    return newFileMode();
}

// Removes the temporaries of a save that was killed. A save in progress holds the lock on its
// temporary, so only the leftovers can be locked here.
void removeStaleTemporaries(const std::string& directory, const std::string& prefix) {
    DIR* dir = opendir(directory.c_str());
    if (dir == nullptr) return;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + randomPart || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string path = directory + "/" + name;
        int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info;
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlink(path.c_str());
        close(fd);
    }
    closedir(dir);
}

// Creates and locks a fresh temporary; -1 with errno set when none can be made. A temporary that
// another process's cleaner removed between its creation and the lock is given up for a new one.
int createTemporary(const std::string& directory, const std::string& prefix, std::string* path) {
    for (int attempt = 0; attempt < creationAttempts; ++attempt) {
        *path = directory + "/" + prefix + std::string(randomPart, 'X');
        int fd = mkostemp(&(*path)[0], O_CLOEXEC);
        if (fd < 0) return -1;
        struct stat info;
        if (flock(fd, LOCK_EX) == 0 && fstat(fd, &info) == 0 && info.st_nlink > 0) return fd;
        close(fd);
    }
    errno = EAGAIN;
    return -1;
}

bool writeAll(int fd, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        if (written == 0) {
            errno = EIO;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Makes the rename itself durable. A file system that cannot sync a directory says EINVAL; the
// rename is then as safe as that file system makes it.
bool syncDirectory(const std::string& directory) {
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = fsync(fd) == 0 || errno == EINVAL;
    const int failure = errno;
    close(fd);
    errno = failure;
    return synced;
}

// Everything after the temporary is open: write, flush, rename while still locked. False when
// fileName was not replaced.
bool fillAndRename(int fd, const std::string& temporary, const char* fileName, mode_t mode,
                   const uint8_t* bytes, size_t size) {
    return fchmod(fd, mode) == 0 && writeAll(fd, bytes, size) && fsync(fd) == 0 &&
           std::rename(temporary.c_str(), fileName) == 0;
}

// The errno value of the steps after a successful rename that make it durable, 0 when all went
// well: closing the temporary (a late error of the file system) and flushing the directory.
int makeDurable(int fd, const std::string& directory) {
    int failure = close(fd) == 0 ? 0 : errno;
    if (!syncDirectory(directory) && failure == 0) failure = errno != 0 ? errno : EIO;
    return failure;
}

}  // namespace

bool writeFileAtomically(const char* fileName, const uint8_t* bytes, size_t size, int* error) {
    std::string directory, name;
    if (fileName == nullptr || !splitPath(fileName, &directory, &name)) {
        if (error) *error = EINVAL;
        return false;
    }
    const std::string prefix = temporaryPrefix(name);
    removeStaleTemporaries(directory, prefix);
    const mode_t mode = modeFor(fileName);
    std::string temporary;
    int fd = createTemporary(directory, prefix, &temporary);
    if (fd < 0) {
        if (error) *error = errno != 0 ? errno : EIO;
        return false;
    }
    if (!fillAndRename(fd, temporary, fileName, mode, bytes, size)) {
        const int failure = errno != 0 ? errno : EIO;
        unlink(temporary.c_str());
        close(fd);
        if (error) *error = failure;
        return false;
    }
    // Replaced: whatever follows can only make the new contents less certain to last.
    const int failure = makeDurable(fd, directory);
    if (error) *error = failure;
    return true;
}

bool writeSettingsFile(const char* fileName, const uint8_t* bytes, size_t size, int* error) {
    int reason = 0;
    if (writeFileAtomically(fileName, bytes, size, &reason)) {
        if (reason != 0)
            std::fprintf(stderr, "SET : saved %s, but a crash may still undo it: %s\n", fileName,
                         std::strerror(reason));
        return true;
    }
    std::fprintf(stderr, "SET : could not write %s: %s; the settings stay as they are for this run\n",
                 fileName, std::strerror(reason));
    if (error) *error = reason;
    return false;
}
