// Vrek_DirLister: the files of the working directory with one extension, one name per call.
#pragma once

#include "gfx/FileSearch.h"

class Vrek_DirLister {
public:
    explicit Vrek_DirLister(const char* extension);
    ~Vrek_DirLister();
    Vrek_DirLister(const Vrek_DirLister&) = delete;
    Vrek_DirLister& operator=(const Vrek_DirLister&) = delete;

    // The next matching name, or null when there are no more. The name lives in the lister until
    // the next call or its destruction.
    const char* next();

    char* pattern;        // owned: "*." followed by the extension
    bool first;           // true until the first name has been found
    FileSearchRecord findData;
    FileSearchHandle handle;  // the open search; -1 when there is none
};
