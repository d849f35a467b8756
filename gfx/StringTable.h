// StringTable: the texts of "lang.txt" by key and language.
#pragma once

struct StringEntry {
    char* key;     // owned copy of the key line
    char** texts;  // owned: languageCount owned strings, language 0 first
};

class StringTable {
public:
    StringTable();
    ~StringTable();
    StringTable(const StringTable&) = delete;
    StringTable& operator=(const StringTable&) = delete;

    bool load(const char* fileName);
    // The text of key in the current language, or a fixed error text; owned by the table.
    const char* getText(const char* key) const;
    // Whether the current language is one the file has; getText gives only error texts if not.
    bool hasLanguage() const;
    // Frees every entry; the table has no languages and no entries afterwards.
    void clear();

    int language;
    int languageCount;
    int entryCount;
    StringEntry* entries;  // owned; entryCount entries
};
