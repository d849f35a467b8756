// BankManifest: the text list of PNG frames that the bank tool builds a bank from, and back.
#pragma once

#include <string>
#include <vector>

#include "tools/SpriteBankWriter.h"

// One manifest line: a PNG file name (relative to the manifest's folder), the hot spot and the
// extra value. The name "empty" stands for a frame without pixels.
struct ManifestEntry {
    std::string file;
    int hotX = 0;
    int hotY = 0;
    int extra = 0;
};

// Parses a manifest text: one entry per line, "file [hotX [hotY [extra]]]"; blank lines and lines
// starting with '#' are skipped. On a bad line error names it and the result is false.
bool parseManifest(const std::string& text, std::vector<ManifestEntry>* entries,
                   std::string* error);
// Reads the manifest at path and every PNG it lists into frames, in manifest order.
bool loadManifestFrames(const std::string& path, std::vector<BankFrame>* frames,
                        std::string* error);
// Writes every frame as folder/frameNNN.png and a manifest folder/bank.txt that rebuilds the
// same bank. The folder must exist.
bool writeFramesWithManifest(const std::vector<BankFrame>& frames, const std::string& folder,
                             std::string* error);
