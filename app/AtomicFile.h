// AtomicFile: writing a whole file so that a crash or a full disk never leaves it half written.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes the bytes to a temporary file beside fileName and renames it over fileName. On any
// failure the temporary file is removed, fileName keeps its old contents and false is returned.
bool writeFileAtomically(const char* fileName, const uint8_t* bytes, size_t size);
