// FileNames: the working directory's file names with one extension, as owned copies in a List.
#include "ui/FileNames.h"

#include <cstring>

#include "gfx/List.h"
#include "gfx/Vrek_DirLister.h"

void listFileNames(List* names, const char* extension) {
    Vrek_DirLister lister(extension != nullptr ? extension : "");
    for (const char* name = lister.next(); name != nullptr; name = lister.next()) {
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        const size_t size = std::strlen(name) + 1;
        char* copy = new char[size];
        std::memcpy(copy, name, size);
        names->pushFront(copy);
    }
}

void freeFileNames(List* names) {
    for (ListNode* node = names->head; node != nullptr; node = node->next) {
        delete[] static_cast<char*>(node->data);
    }
    names->clear();
}
