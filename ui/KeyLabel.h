// KeyLabel: the name of a keyboard key as the controls screen shows it, in the player's language.
#pragma once

#include <cstdint>

class StringTable;

// SDL's own name of the key, or its translation from "lang.txt" for the named keys (arrows,
// Return, Space, the modifiers and the like). In a language the file lacks, and in English, the
// names are SDL's. A number outside SDL's key range is an unknown key.
// Without a table (null) the names are SDL's too.
const char* keyLabel(const StringTable* strings, int32_t symbol);
