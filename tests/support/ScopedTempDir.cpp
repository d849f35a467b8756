// ScopedTempDir: a fresh working directory under /tmp for tests that write files.
#include "tests/support/ScopedTempDir.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Gives a test its own working directory, plus helpers to write and read files. The constructor
// sets both paths only after every step has worked, so an empty path_ tells the destructor that
// there is nothing to undo. The destructor leaves the directory first, then has nftw call
// removeEntry on the entries, contents before their directory.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

}  // namespace

ScopedTempDir::ScopedTempDir() {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return;
    char name[] = "/tmp/tavrin-test-XXXXXX";
    if (!mkdtemp(name)) return;
    if (chdir(name) != 0) {
        // The directory already exists here, and with path_ still empty the destructor would not
        // remove it.
        rmdir(name);
        return;
    }
    previous_ = cwd;
    path_ = name;
}

ScopedTempDir::~ScopedTempDir() {
    if (path_.empty()) return;
    if (chdir(previous_.c_str()) != 0) {
        if (chdir("/") != 0) return;
    }
    // Depth first, without following symbolic links out of the directory.
    nftw(path_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

bool writeTextFile(const std::string& path, const std::string& text) {
    return writeBinaryFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

bool writeBinaryFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. It also flushes
    // buffered bytes, so a full disk may show only here.
    return (std::fclose(file) == 0) && written;
}

bool readBinaryFile(const std::string& path, std::vector<uint8_t>* bytes) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    bytes->clear();
    uint8_t buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes->insert(bytes->end(), buffer, buffer + got);
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

bool makeDirectory(const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }
