// tavrin-datagen: writes every picture, font, level, text, sound and module the game reads.
// Usage: tavrin-datagen OUTPUT_FOLDER SOURCE_FOLDER FONT_FOLDER
// The mock-up pictures of docs/ from a data folder:
//        tavrin-datagen --preview DATA OUT.png | --levels DATA OUT.png |
//                       --arena DATA THEME SNAKE... OUT.png
// The desktop icons, iconN.png for each size N:  tavrin-datagen --icons OUTPUT_FOLDER N...
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/PngFrames.h"
#include "tools/SpriteBankWriter.h"
#include "tools/art/FontArt.h"
#include "tools/art/IconArt.h"
#include "tools/art/Levels.h"
#include "tools/art/MenuArt.h"
#include "tools/art/Preview.h"
#include "tools/art/SnakeArt.h"
#include "tools/art/Songs.h"
#include "tools/art/SoundEffects.h"
#include "tools/art/ThemeArt.h"

namespace {

std::string outDir;
std::vector<std::string> shipped;  // every file written to outDir, in order

// The path of a data file, recorded for the list the install rules ship.
std::string shippedPath(const std::string& name) {
    shipped.push_back(name);
    return outDir + "/" + name;
}

// ".shipped" names the generated files one a line, so that files the game itself writes into
// the folder when it is played there (settings, levels saved in the editor) are never installed.
bool writeShippedList() {
    FILE* out = std::fopen((outDir + "/.shipped").c_str(), "wb");
    bool ok = out != nullptr;
    for (const std::string& name : shipped)
        if (ok) ok = std::fprintf(out, "%s\n", name.c_str()) > 0;
    if (out) ok = (std::fclose(out) == 0) && ok;
    if (!ok) std::fprintf(stderr, "tavrin-datagen: cannot write .shipped\n");
    return ok;
}

bool writeBank(const std::string& name, const std::vector<BankFrame>& frames) {
    if (writeSpriteBank(shippedPath(name), frames)) return true;
    std::fprintf(stderr, "tavrin-datagen: cannot write %s\n", name.c_str());
    return false;
}

bool makeFonts(const std::string& fontDir) {
    // Big: captions of the 45-pixel buttons and the titles. Medium: entries, labels and the
    // 25-pixel buttons. Small: the editor's 13-pixel buttons and the score panel's rows.
    const FontStyle big = {
        "DejaVuSans-Bold.ttf", 23, 36, 27, 0xFFFFFF, 0xFFD27A, 0x0A0A14, true, 1};
    const FontStyle medium = {
        "DejaVuSans-Bold.ttf", 14, 19, 14, 0xFFFFFF, 0xD8E4FF, 0x0A0A14, false, 1};
    const FontStyle small = {"DejaVuSans.ttf", 9, 11, 8, 0xFFFFFF, 0xE0E8F0, 0x0A0A14, false, 0};
    const struct {
        const char* bank;
        const FontStyle* style;
    } fonts[] = {{"fntbigb.spr", &big}, {"fntmdlw.spr", &medium}, {"fntltlw.spr", &small}};
    for (const auto& font : fonts) {
        std::vector<BankFrame> frames;
        std::string error;
        if (!renderFont(fontDir + "/" + font.style->file, *font.style, &frames, &error)) {
            std::fprintf(stderr, "tavrin-datagen: %s\n", error.c_str());
            return false;
        }
        if (!writeBank(font.bank, frames)) return false;
    }
    return true;
}

bool makeMenuArt() {
    return writeBank("fond01.spr", makeBackground()) &&
           writeBank("ctrltype.spr", makeControlTypeIcons()) &&
           writeBank("ctrlwho.spr", makeControllerIcons(0)) &&
           writeBank("ctrlwho1J.spr", makeControllerIcons(1)) &&
           writeBank("ctrlwho2J.spr", makeControllerIcons(2)) &&
           writeBank("lvledit.spr", makeEditorIcons());
}

bool makeSnakesAndThemes() {
    for (const SnakeLook& look : standardSnakes())
        if (!writeBank(look.file, makeSnakeBank(look))) return false;
    for (const ThemeBank& theme : standardThemes())
        if (!writeBank(theme.file, theme.frames)) return false;
    return true;
}

bool makeLevels() {
    for (const NamedLevel& level : standardLevels()) {
        if (!level.grid.save(shippedPath(level.file))) {
            std::fprintf(stderr, "tavrin-datagen: cannot write %s\n", level.file.c_str());
            return false;
        }
    }
    return true;
}

bool writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    FILE* out = std::fopen(shippedPath(name).c_str(), "wb");
    bool ok = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out) ok = (std::fclose(out) == 0) && ok;
    if (!ok) std::fprintf(stderr, "tavrin-datagen: cannot write %s\n", name.c_str());
    return ok;
}

bool makeSounds() {
    std::vector<Wave> effects = makeSoundEffects();
    for (size_t i = 0; i < effects.size(); i++)
        if (!writeBytes(std::to_string(i) + ".wav", wavBytes(effects[i], effectRate))) return false;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!writeMod(meadowRun(), &bytes, &error) || !writeBytes("meadowrun.mod", bytes) ||
        !writeXm(nightCircuit(), &bytes, &error) || !writeBytes("nightcircuit.xm", bytes) ||
        !writeS3m(glacierDrift(), &bytes, &error) || !writeBytes("glacierdrift.s3m", bytes)) {
        if (!error.empty()) std::fprintf(stderr, "tavrin-datagen: %s\n", error.c_str());
        return false;
    }
    return true;
}

// Texts are written by hand in the source folder and shipped as they are.
bool copySource(const std::string& sourceDir, const std::string& name) {
    FILE* in = std::fopen((sourceDir + "/" + name).c_str(), "rb");
    if (!in) {
        std::fprintf(stderr, "tavrin-datagen: cannot read %s/%s\n", sourceDir.c_str(),
                     name.c_str());
        return false;
    }
    std::string bytes;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) bytes.append(chunk, got);
    std::fclose(in);
    FILE* out = std::fopen(shippedPath(name).c_str(), "wb");
    bool ok = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out) ok = (std::fclose(out) == 0) && ok;
    if (!ok) std::fprintf(stderr, "tavrin-datagen: cannot write %s\n", name.c_str());
    return ok;
}

// Sizes come from the command line (the build's list); each is a whole number of pixels.
bool makeIcons(const std::string& folder, char** sizes, int count) {
    mkdir(folder.c_str(), 0755);  // an existing folder is fine
    for (int i = 0; i < count; i++) {
        char* end = nullptr;
        long size = std::strtol(sizes[i], &end, 10);
        if (end == sizes[i] || *end != '\0' || size < 1 || size > iconMaxSize) {
            std::fprintf(stderr, "tavrin-datagen: %s is no icon size (1 to %d)\n", sizes[i],
                         iconMaxSize);
            return false;
        }
        std::string name = folder + "/icon" + std::to_string(size) + ".png";
        if (!writePngRgba(name, size, size, makeIcon(size))) {
            std::fprintf(stderr, "tavrin-datagen: cannot write %s\n", name.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--preview")
        return writePreview(argv[2], argv[3]) ? 0 : 1;
    if (argc >= 4 && std::string(argv[1]) == "--levels") {
        std::vector<std::string> names;
        for (const NamedLevel& level : standardLevels()) names.push_back(level.file);
        return writeLevelSheet(argv[2], names, argv[3]) ? 0 : 1;
    }
    if (argc >= 5 && std::string(argv[1]) == "--arena") {
        std::vector<std::string> snakes(argv + 4, argv + argc - 1);
        return writeArenaPreview(argv[2], argv[3], snakes, argv[argc - 1]) ? 0 : 1;
    }
    if (argc >= 4 && std::string(argv[1]) == "--icons")
        return makeIcons(argv[2], argv + 3, argc - 3) ? 0 : 1;
    if (argc != 4) {
        std::fprintf(stderr, "Usage: tavrin-datagen OUTPUT_FOLDER SOURCE_FOLDER FONT_FOLDER\n");
        return 2;
    }
    outDir = argv[1];
    mkdir(outDir.c_str(), 0755);  // an existing folder is fine
    std::string sourceDir = argv[2];
    std::string fontDir = argv[3];
    bool ok = makeMenuArt() && makeFonts(fontDir) && makeSnakesAndThemes() && makeLevels() &&
              copySource(sourceDir, "lang.txt") && makeSounds() && writeShippedList();
    return ok ? 0 : 1;
}
