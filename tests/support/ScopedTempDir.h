// ScopedTempDir: a fresh directory under /tmp that is the working directory while it exists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Creates /tmp/tavrin-test-XXXXXX with mkdtemp and changes into it; the destructor changes back
// to the previous working directory and removes the directory with everything in it.
class ScopedTempDir {
public:
    ScopedTempDir();
    ~ScopedTempDir();
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;

    bool ok() const { return !path_.empty(); }  // false when the directory could not be made
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string previous_;
};

// Small file helpers for tests that build input files; true on success.
bool writeTextFile(const std::string& path, const std::string& text);
bool writeBinaryFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool readBinaryFile(const std::string& path, std::vector<uint8_t>* bytes);
bool makeDirectory(const std::string& path);
