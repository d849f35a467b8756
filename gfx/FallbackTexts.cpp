// FallbackTexts: the English text of every key added to "lang.txt" after its first release.
#include "gfx/FallbackTexts.h"

#include <cstring>

namespace {

// Append new keys at the end, in the order they stand in the shipped "lang.txt".
const FallbackText texts[] = {
    {"[LENOTSAVED]", "Level not saved!"},
    {"[LETHEMEBAD]", "Theme not usable!"},
    {"[RPLPAUSED]", "Replay paused - Space goes on"},
    {"[RPLCUT]", "The replay is cut off here"},
    {"[SETNOTSAVED]", "Settings not saved!"},
    {"[NOTHEME]", "No usable theme file (.thm) to play on"},
    {"[NOSNAKE]", "No snake graphics file (.snk) for the players"},
};

const int textCount = static_cast<int>(sizeof texts / sizeof texts[0]);

}  // namespace

const char* fallbackText(const char* key) {
    if (key == nullptr) return nullptr;
    for (int i = 0; i < textCount; i++)
        if (std::strcmp(texts[i].key, key) == 0) return texts[i].english;
    return nullptr;
}

const FallbackText* fallbackTexts(int* count) {
    *count = textCount;
    return texts;
}
