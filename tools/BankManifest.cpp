// BankManifest: the text list of PNG frames that the bank tool builds a bank from, and back.
#include "tools/BankManifest.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tools/PngFrames.h"

namespace {

// Accepts a word only if strtol uses up all of it and the number fits a signed 16-bit range, so
// "12x" and "40000" both fail. A number too big for long comes back clamped to the limit of long,
// which the range test refuses too. On failure value is left untouched.
bool parseInt(const std::string& word, int* value) {
    if (word.empty()) return false;
    // An empty word must be refused before this, because strtol would return 0 for it with end on
    // the terminator, which looks like a good number.
    char* end = nullptr;
    long v = std::strtol(word.c_str(), &end, 10);
    if (*end != '\0' || v < -32768 || v > 32767) return false;
    *value = static_cast<int>(v);
    return true;
}

// The slash stays on the result so that a file name can be appended directly: "sets/bank.txt"
// gives "sets/", and a bare "bank.txt" gives an empty string.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool readText(const std::string& path, std::string* text) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        text->append(chunk, got);
        // Leaving the loop here bounds the memory used; the size test after fclose then turns the
        // oversized text into a failure.
        if (text->size() > (16u << 20)) break;  // no manifest is this long
    }
    std::fclose(file);
    return text->size() <= (16u << 20);
}

}  // namespace

bool parseManifest(const std::string& text, std::vector<ManifestEntry>* entries,
                   std::string* error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    std::vector<ManifestEntry> parsed;
    while (std::getline(lines, line)) {
        // Skipped lines are counted too, so the number in an error matches the line in a text
        // editor.
        number++;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word[0] == '#') continue;
        ManifestEntry entry;
        entry.file = word;
        // Values fill these in order and omitted ones keep their default of 0: "a.png 4 -2" gives
        // hotX 4, hotY -2 and extra 0.
        int* fields[3] = {&entry.hotX, &entry.hotY, &entry.extra};
        int field = 0;
        while (words >> word) {
            // The count is tested first, so a fourth value is rejected before fields[3], past the
            // end of the array, could be read.
            if (field == 3 || !parseInt(word, fields[field])) {
                if (error)
                    *error = "line " + std::to_string(number) + ": bad value \"" + word + "\"";
                return false;
            }
            field++;
        }
        parsed.push_back(entry);
    }
    *entries = std::move(parsed);
    return true;
}

bool loadManifestFrames(const std::string& path, std::vector<BankFrame>* frames,
                        std::string* error) {
    std::string text;
    if (!readText(path, &text)) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    std::vector<ManifestEntry> entries;
    if (!parseManifest(text, &entries, error)) {
        if (error) *error = path + ": " + *error;
        return false;
    }
    std::string folder = folderOf(path);
    std::vector<BankFrame> loaded;
    for (const ManifestEntry& entry : entries) {
        BankFrame frame;
        // For "empty" no file is read, and the frame keeps its default pixels and size while still
        // taking its place in the bank order.
        if (entry.file != "empty" && !readPngFrame(folder + entry.file, &frame, error))
            return false;
        frame.hotX = entry.hotX;
        frame.hotY = entry.hotY;
        frame.extra = entry.extra;
        loaded.push_back(std::move(frame));
    }
    *frames = std::move(loaded);
    return true;
}

bool writeFramesWithManifest(const std::vector<BankFrame>& frames, const std::string& folder,
                             std::string* error) {
    std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::string manifest =
        "# tavrin-bank manifest: one frame per line, in bank order\n# file hotX hotY extra\n";
    for (size_t i = 0; i < frames.size(); i++) {
        const BankFrame& frame = frames[i];
        char name[32];
        // The index is padded to at least three digits, so frame 7 becomes frame007.png and frame
        // 1000 becomes frame1000.png.
        std::snprintf(name, sizeof name, "frame%03zu.png", i);
        std::string file = name;
        // A frame without pixels gets no PNG, yet its index is still used up, so later file names
        // keep matching bank positions.
        if (frame.width <= 0 || frame.height <= 0) {
            file = "empty";
        } else if (!writePngFrame(prefix + file, frame)) {
            if (error) *error = "cannot write " + prefix + file;
            return false;
        }
        manifest += file + " " + std::to_string(frame.hotX) + " " + std::to_string(frame.hotY) +
                    " " + std::to_string(frame.extra) + "\n";
    }
    // The manifest is written last, so a PNG that fails leaves bank.txt untouched, though PNGs
    // already written remain.
    FILE* out = std::fopen((prefix + "bank.txt").c_str(), "wb");
    if (!out) {
        if (error) *error = "cannot write " + prefix + "bank.txt";
        return false;
    }
    bool ok = std::fwrite(manifest.data(), 1, manifest.size(), out) == manifest.size();
    // fclose stands first so that it runs even after a short write; it can itself fail when
    // buffered data is flushed.
    ok = (std::fclose(out) == 0) && ok;
    if (!ok && error) *error = "cannot write " + prefix + "bank.txt";
    return ok;
}
