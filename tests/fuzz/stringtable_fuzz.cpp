// Fuzz target: the string table loader fed arbitrary "lang.txt" contents, UTF-8 or damaged,
// then looked up; and the UTF-8 line decoder checked on the same bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/Latin1.h"
#include "gfx/StringTable.h"

namespace {

// The table loads by file name, so each input goes through a file of this process's own.
const std::string& langPath() {
    static const std::string path = "/tmp/tavrin-lang-fuzz-" + std::to_string(getpid()) + ".txt";
    return path;
}

// Latin-1 text written as UTF-8: what the decoder must turn back into the same bytes.
std::string utf8Of(const std::string& latin1) {
    std::string utf8;
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

// The decoder's result for text, and how many damaged parts it found.
std::string decoded(const std::string& text, int* damaged) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    *damaged = latin1FromUtf8(buffer.data());
    return buffer.data();
}

// The line decoder on the raw input: never longer than what it read; what it gives back, and the
// input itself taken as Latin-1, survive a round trip through UTF-8 whole and undamaged.
void checkDecoder(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.c_str();  // a line ends at its first zero byte
    int damaged = 0;
    const std::string latin1 = decoded(text, &damaged);
    if (latin1.size() > text.size()) __builtin_trap();
    for (const std::string& sample : {latin1, text})
        if (decoded(utf8Of(sample), &damaged) != sample || damaged != 0) __builtin_trap();
}

bool writeLang(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(langPath().c_str(), "wb");
    if (!file) return false;
    bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkDecoder(data, size);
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
