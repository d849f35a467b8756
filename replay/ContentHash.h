// ContentHash: the 64-bit FNV-1a hash replays use to recognise a bank file and a match state.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint64_t contentHashStart = 14695981039346656037ULL;

// Folds bytes into a running hash (start with contentHashStart).
uint64_t addToContentHash(uint64_t hash, const void* bytes, size_t count);
// Folds one 32-bit value in, little-endian, so the hash is the same on every machine.
uint64_t addWordToContentHash(uint64_t hash, int32_t value);
// The hash of a whole file's bytes; false when it cannot be read.
bool fileContentHash(const char* fileName, uint64_t* hash);
