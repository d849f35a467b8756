// Vrek_DirLister: the files of the working directory with one extension, one name per call.
#include "gfx/Vrek_DirLister.h"

#include <cstring>

Vrek_DirLister::Vrek_DirLister(const char* extension) : first(true), handle(-1) {
    if (!extension) extension = "";
    size_t length = std::strlen(extension);
    pattern = new char[length + 3];
    pattern[0] = '*';
    pattern[1] = '.';
    std::memcpy(pattern + 2, extension, length + 1);
    findData.name[0] = '\0';
}

Vrek_DirLister::~Vrek_DirLister() {
    if (handle != -1) closeFileSearch(handle);
    delete[] pattern;
}

const char* Vrek_DirLister::next() {
    if (first) {
        // No match leaves the lister fresh, so that a later call looks again.
        handle = findFirstFile(pattern, &findData);
        if (handle == -1) return nullptr;
        first = false;
        return findData.name;
    }
    if (!findNextFile(handle, &findData)) return nullptr;
    return findData.name;
}
