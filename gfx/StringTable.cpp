// StringTable: the texts of "lang.txt" by key and language.
#include "gfx/StringTable.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx/FallbackTexts.h"
#include "gfx/Latin1.h"

namespace {

const char* const badLanguage = "ERROR, BAD LANG";
const char* const noString = "ERROR : NO STRING";

// A line fits in a 1024-byte buffer together with its line end and the terminating zero.
const size_t lineBuffer = 1024;
const size_t maxLineContent = lineBuffer - 2;

// Reads one line without its LF or CR LF. The part of an over-long line beyond what the
// buffer holds is read and dropped, so that the lines after it keep their places. False at
// the end of the file when nothing was left to read.
bool readLine(FILE* file, char* line, bool* truncated) {
    size_t length = 0;
    int c = std::getc(file);
    if (c == EOF) return false;
    *truncated = false;
    while (c != EOF && c != '\n') {
        if (length < maxLineContent) {
            line[length++] = static_cast<char>(c);
        } else if (c == '\r' && !*truncated) {
            // A full line may still end with CR LF: only what follows the CR decides.
            int after = std::getc(file);
            if (after == '\n' || after == EOF) break;
            std::ungetc(after, file);
            *truncated = true;
        } else {
            *truncated = true;
        }
        c = std::getc(file);
    }
    if (length > 0 && line[length - 1] == '\r' && !*truncated) length--;
    line[length] = '\0';
    return true;
}

// The file being read, with the number of the last line read for the messages.
struct LangSource {
    FILE* file;
    const char* fileName;
    int lineNumber;
};

// Reads the next line and turns its UTF-8 into the Latin-1 bytes the fonts draw. A line with
// damaged UTF-8 is named once on standard error, however many damaged parts it has.
bool readTextLine(LangSource& source, char* line, bool* truncated) {
    if (!readLine(source.file, line, truncated)) return false;
    source.lineNumber++;
    if (latin1FromUtf8(line) > 0)
        std::fprintf(stderr,
                     "LNG : %s line %d is not valid UTF-8; what is damaged reads as \"?\"\n",
                     source.fileName, source.lineNumber);
    return true;
}

// The first word of a line as a decimal number; anything after it is ignored. A missing or
// malformed number counts as 0; values beyond int are clamped.
int leadingNumber(const char* line) {
    while (*line == ' ' || *line == '\t' || *line == '\r') line++;
    errno = 0;
    long value = std::strtol(line, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

char* copyOf(const char* text) {
    size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

void freeEntry(StringEntry& entry, int texts) {
    delete[] entry.key;
    if (entry.texts)
        for (int i = 0; i < texts; i++) delete[] entry.texts[i];
    delete[] entry.texts;
}

// Reads one complete entry: the key line, then `texts` text lines. An entry cut short by the
// end of the file is freed again and reported as missing.
bool readEntry(LangSource& source, int texts, char* line, StringEntry* entry, bool* truncated) {
    bool cut = false;
    if (!readTextLine(source, line, &cut)) return false;
    *truncated = *truncated || cut;
    entry->key = copyOf(line);
    // The text count comes from the file, so the lines are gathered as they come rather than
    // trusting it for an allocation.
    std::vector<char*> read;
    for (int i = 0; i < texts; i++) {
        if (!readTextLine(source, line, &cut)) {
            for (char* text : read) delete[] text;
            delete[] entry->key;
            return false;
        }
        *truncated = *truncated || cut;
        read.push_back(copyOf(line));
    }
    entry->texts = new char*[read.size() > 0 ? read.size() : 1];
    for (size_t i = 0; i < read.size(); i++) entry->texts[i] = read[i];
    return true;
}

}  // namespace

StringTable::StringTable() : language(0), languageCount(0), entryCount(0), entries(nullptr) {}

StringTable::~StringTable() { clear(); }

void StringTable::clear() {
    for (int i = 0; i < entryCount; i++) freeEntry(entries[i], languageCount);
    delete[] entries;
    entries = nullptr;
    entryCount = 0;
    languageCount = 0;
}

bool StringTable::load(const char* fileName) {
    if (!fileName) return false;
    FILE* file = std::fopen(fileName, "r");
    if (!file) return false;
    clear();
    language = 0;
    char line[lineBuffer];
    LangSource source = {file, fileName, 0};
    // Each header line keeps its own flag: reading a line starts its flag afresh.
    bool firstCut = false, secondCut = false;
    int languages = readTextLine(source, line, &firstCut) ? leadingNumber(line) : 0;
    int promised = readTextLine(source, line, &secondCut) ? leadingNumber(line) : 0;
    bool truncated = firstCut || secondCut;
    if (languages < 0) {
        std::fprintf(stderr, "LNG : %s gives %d languages; none are used\n", fileName, languages);
        languages = 0;
    }
    languageCount = languages;
    // The entries grow as they are read: the count on line 2 may promise more than there is.
    std::vector<StringEntry> read;
    StringEntry entry;
    while (static_cast<int>(read.size()) < promised &&
           readEntry(source, languages, line, &entry, &truncated))
        read.push_back(entry);
    std::fclose(file);
    entryCount = static_cast<int>(read.size());
    entries = new StringEntry[read.size() > 0 ? read.size() : 1];
    for (size_t i = 0; i < read.size(); i++) entries[i] = read[i];
    if (truncated)
        std::fprintf(stderr, "LNG : %s has lines longer than %d characters; they are cut\n",
                     fileName, static_cast<int>(maxLineContent));
    if (entryCount < promised)
        std::fprintf(stderr, "LNG : %s ends after %d of %d entries\n", fileName, entryCount,
                     promised);
    return true;
}

bool StringTable::hasLanguage() const { return language >= 0 && language < languageCount; }

const char* StringTable::getText(const char* key) const {
    if (!hasLanguage()) return badLanguage;
    if (!key) return noString;
    for (int i = 0; i < entryCount; i++)
        if (std::strcmp(entries[i].key, key) == 0) return entries[i].texts[language];
    // A file from an older release lacks the newer keys: show their English text.
    const char* fallback = fallbackText(key);
    return fallback != nullptr ? fallback : noString;
}
