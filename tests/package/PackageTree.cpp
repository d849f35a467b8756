// PackageTree: file helpers the package tests share: reading whole files, listing a folder,
// running a command, and a private copy of an installed tree.
#include "tests/package/PackageTree.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

std::string readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    // When the file could not be opened, nothing is inserted and the result stays empty, so a
    // caller cannot tell a missing file from an empty one.
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> folderEntries(const std::string& path) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(path, error))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives entries in no fixed order; sorting lets callers compare the
    // result with a sorted list.
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, std::string> folderContents(const std::string& path) {
    std::map<std::string, std::string> contents;
    std::error_code error;
    // is_regular_file follows links, so a link to a file would pass without the is_symlink check.
    for (const auto& entry : fs::directory_iterator(path, error))
        if (entry.is_regular_file() && !entry.is_symlink())
            contents[entry.path().filename().string()] = readFileBytes(entry.path().string());
    return contents;
}

std::vector<std::string> shippedNames() {
    std::vector<std::string> names;
    std::istringstream list(readFileBytes(std::string(TAVRIN_DATA_DIR) + "/.shipped"));
    for (std::string name; std::getline(list, name);)
        if (!name.empty()) names.push_back(name);
    return names;
}

int runCommand(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // putenv keeps the pointer it is given, hence the strdup. This runs in the child, so the
        // caller's own environment stays as it was.
        for (const std::string& entry : environment) putenv(strdup(entry.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached when execvp fails: the caller then sees status 127. _exit skips the exit
        // handlers and buffered output the child inherited from the test process.
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

bool copyTree(const std::string& from, const std::string& to) {
    std::error_code error;
    // Without an overwrite option, a file already present at the target makes the copy fail. A
    // single file works as the source too.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    return !error;
}
