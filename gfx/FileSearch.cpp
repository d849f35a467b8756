// FileSearch: a first/next/close wildcard search of the working directory, built on POSIX calls.
#include "gfx/FileSearch.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// The names are gathered when the search starts and handed out in byte-wise order, because
// the order readdir gives differs from file system to file system.
struct Search {
    std::vector<std::string> names;
    size_t next = 0;
};

// Regular files only, links followed: a directory whose name looks like a bank is no bank.
bool isRegularFile(const std::string& name) {
    struct stat info;
    return stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool collect(const char* folder, const char* pattern, std::vector<std::string>* names) {
    DIR* directory = opendir(folder);
    if (!directory) return false;
    while (struct dirent* entry = readdir(directory)) {
        const char* name = entry->d_name;
        if (std::strlen(name) >= sizeof(FileSearchRecord::name)) continue;
        // Extensions match whatever their case, as players name files on any system.
        if (fnmatch(pattern, name, FNM_CASEFOLD) != 0) continue;
        if (!isRegularFile(std::string(folder) + "/" + name)) continue;
        names->push_back(name);
    }
    closedir(directory);
    std::sort(names->begin(), names->end());
    return true;
}

void fill(FileSearchRecord* record, const std::string& name) {
    std::memcpy(record->name, name.c_str(), name.size() + 1);
}

}  // namespace

FileSearchHandle findFirstFile(const char* pattern, FileSearchRecord* record) {
    return findFirstFileIn(".", pattern, record);
}

FileSearchHandle findFirstFileIn(const char* directory, const char* pattern,
                                 FileSearchRecord* record) {
    if (!directory || !pattern || !record) return -1;
    Search* search = new (std::nothrow) Search;
    if (!search) return -1;
    if (!collect(directory, pattern, &search->names) || search->names.empty()) {
        delete search;
        return -1;
    }
    fill(record, search->names[0]);
    search->next = 1;
    return reinterpret_cast<FileSearchHandle>(search);
}

bool findNextFile(FileSearchHandle handle, FileSearchRecord* record) {
    if (handle == -1 || !record) return false;
    Search* search = reinterpret_cast<Search*>(handle);
    if (search->next >= search->names.size()) return false;
    fill(record, search->names[search->next++]);
    return true;
}

void closeFileSearch(FileSearchHandle handle) {
    if (handle == -1) return;
    delete reinterpret_cast<Search*>(handle);
}
