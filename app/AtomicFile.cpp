// AtomicFile: writing a whole file so that a crash or a full disk never leaves it half written.
#include "app/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The permissions a plain fopen would have given a new file: 0666 less the umask.
mode_t newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool writeAll(int fd, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

bool writeFileAtomically(const char* fileName, const uint8_t* bytes, size_t size) {
    // The temporary file lies in the same directory, so the rename never crosses file systems.
    std::string temporary = std::string(fileName) + ".XXXXXX";
    int fd = mkstemp(&temporary[0]);
    if (fd < 0) return false;
    bool ok = fchmod(fd, newFileMode()) == 0 && writeAll(fd, bytes, size) && fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (ok && std::rename(temporary.c_str(), fileName) != 0) ok = false;
    if (!ok) std::remove(temporary.c_str());
    return ok;
}
