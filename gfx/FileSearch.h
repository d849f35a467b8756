// FileSearch: a first/next/close wildcard search of the working directory, built on POSIX calls.
#pragma once

#include <cstdint>

// The record a search step fills: the bare name of the file found last.
struct FileSearchRecord {
    char name[256];
};

// An open search; -1 stands for none.
typedef intptr_t FileSearchHandle;

// Starts a search for a "*.ext" style pattern (fnmatch syntax) and fills the record with the first
// match. Returns -1, leaving the record as it was, when nothing matches.
FileSearchHandle findFirstFile(const char* pattern, FileSearchRecord* record);
// Steps to the next match; false when there is none.
// The same in another directory; the record still holds bare names.
FileSearchHandle findFirstFileIn(const char* directory, const char* pattern,
                                 FileSearchRecord* record);
bool findNextFile(FileSearchHandle handle, FileSearchRecord* record);
void closeFileSearch(FileSearchHandle handle);
