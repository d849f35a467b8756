// ContentHash: FNV-1a over bytes, words and files.
#include "replay/ContentHash.h"

#include <cstdio>

namespace {
// Folds data into a running 64-bit hash one byte at a time. Words and file chunks both go through
// addToContentHash, so how the input is cut into pieces does not change the result. The
// multiplication wraps modulo 2^64, as unsigned arithmetic does.
constexpr uint64_t fnvPrime = 1099511628211ULL;
}

uint64_t addToContentHash(uint64_t hash, const void* bytes, size_t count) {
    const unsigned char* b = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < count; ++i) {
        hash ^= b[i];
        hash *= fnvPrime;
    }
    return hash;
}

uint64_t addWordToContentHash(uint64_t hash, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    // Shifts rather than a memory copy fix the byte order: 0x01020304 is folded as 4, 3, 2, 1.
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
        static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    return addToContentHash(hash, bytes, 4);
}

bool fileContentHash(const char* fileName, uint64_t* hash) {
    FILE* file = std::fopen(fileName, "rb");
    if (!file) return false;
    uint64_t h = contentHashStart;
    unsigned char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        h = addToContentHash(h, chunk, got);
    // fread gives 0 at the end and on an error alike; ferror tells them apart and must be asked
    // before fclose. On an error *hash keeps its old value.
    const bool ok = !std::ferror(file);
    std::fclose(file);
    if (ok) *hash = h;
    return ok;
}
