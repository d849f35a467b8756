// Fuzz target: the string table loader fed arbitrary "lang.txt" contents, then looked up.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "gfx/StringTable.h"

namespace {

// The table loads by file name, so each input goes through a file of this process's own.
const std::string& langPath() {
    static const std::string path = "/tmp/tavrin-lang-fuzz-" + std::to_string(getpid()) + ".txt";
    return path;
}

bool writeLang(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(langPath().c_str(), "wb");
    if (!file) return false;
    bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!writeLang(data, size)) return 0;
    StringTable table;
    table.load(langPath().c_str());
    // Removed at once: libFuzzer may end the process without running exit handlers.
    std::remove(langPath().c_str());
    size_t checksum = 0;
    // Every language of every entry, through the lookup the screens use.
    int languages = table.languageCount < 4 ? table.languageCount : 4;
    for (int language = -1; language <= languages; language++) {
        table.language = language;
        for (int i = 0; i < table.entryCount; i++)
            checksum += std::strlen(table.getText(table.entries[i].key));
        checksum += std::strlen(table.getText("[GAME]"));
        checksum += std::strlen(table.getText(""));
    }
    // Kept observable so that the lookups are not optimised away.
    static volatile size_t sink = 0;
    sink = sink + checksum;
    return 0;
}
