// tavrin-bank: builds ".spr" banks from PNG frames and turns banks back into PNG frames.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/BankManifest.h"
#include "tools/HelpOption.h"
#include "tools/ContactSheet.h"
#include "tools/PngFrames.h"
#include "tools/SpriteBankReader.h"
#include "tools/SpriteBankWriter.h"

namespace {

void usage() {
    std::printf(
        "Usage: tavrin-bank COMMAND ...\n"
        "  build MANIFEST OUT.spr   make a bank from the PNG frames the manifest lists\n"
        "  unpack BANK FOLDER       write every frame as FOLDER/frameNNN.png and FOLDER/bank.txt\n"
        "  sheet BANK OUT.png       write one contact-sheet picture of all frames\n"
        "  info BANK                list the frames: size, hot spot, extra value\n"
        "Magenta (255, 0, 255) is transparent; in a PNG, so is any pixel less than half opaque.\n");
}

// Reads the bank as the game does. A damaged bank is reported on stderr (unless the caller lists
// it itself) with what the game keeps of it, and the command goes on with those frames; `damaged`
// tells the caller to end with 1.
bool loadBank(const char* path, BankContents* contents, bool keepPixels, bool reportDamage,
              bool* damaged) {
    std::string error;
    if (!readBankAsGame(path, contents, &error, keepPixels)) {
        std::fprintf(stderr, "tavrin-bank: %s: %s\n", path, error.c_str());
        return false;
    }
    *damaged = !contents->damage.empty();
    if (*damaged && reportDamage)
        std::fprintf(stderr, "tavrin-bank: %s is damaged: %s\n", path,
                     describeDamage(*contents).c_str());
    return true;
}

int build(const char* manifest, const char* out) {
    std::vector<BankFrame> frames;
    std::string error;
    if (!loadManifestFrames(manifest, &frames, &error)) {
        std::fprintf(stderr, "tavrin-bank: %s\n", error.c_str());
        return 1;
    }
    if (!writeSpriteBank(out, frames)) {
        std::fprintf(stderr, "tavrin-bank: cannot write %s\n", out);
        return 1;
    }
    std::printf("%s: %zu frames\n", out, frames.size());
    return 0;
}

int unpack(const char* bank, const char* folder) {
    BankContents contents;
    bool damaged = false;
    if (!loadBank(bank, &contents, true, true, &damaged)) return 1;
    mkdir(folder, 0755);  // an existing folder is fine
    std::string error;
    if (!writeFramesWithManifest(contents.frames, folder, &error)) {
        std::fprintf(stderr, "tavrin-bank: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %zu frames written to %s\n", bank, contents.frames.size(), folder);
    return damaged ? 1 : 0;
}

int sheet(const char* bank, const char* out) {
    BankContents contents;
    bool damaged = false;
    if (!loadBank(bank, &contents, true, true, &damaged)) return 1;
    if (!writePngFrame(out, makeContactSheet(contents.frames))) {
        std::fprintf(stderr, "tavrin-bank: cannot write %s\n", out);
        return 1;
    }
    return damaged ? 1 : 0;
}

// Lists the frames the game keeps. A damaged bank says how many of its stated frames those are,
// and names the damage at the first frame the game drops.
int info(const char* bank) {
    BankContents contents;
    bool damaged = false;
    if (!loadBank(bank, &contents, false, false, &damaged)) return 1;
    if (damaged)
        std::printf("%s: %zu of %u frames kept; frame %zu: %s\n", bank, contents.frames.size(),
                    contents.declared, contents.frames.size(), contents.damage.c_str());
    else
        std::printf("%s: %zu frames\n", bank, contents.frames.size());
    for (size_t i = 0; i < contents.frames.size(); i++) {
        const BankFrame& f = contents.frames[i];
        std::printf("%4zu  %4d x %-4d  hot %d,%d  extra %d\n", i, f.width, f.height, f.hotX, f.hotY,
                    f.extra);
    }
    return damaged ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Asked anywhere, so that it is never taken for a file name.
    for (int i = 1; i < argc; ++i) {
        if (asksForHelp(argv[i])) {
            usage();
            return 0;
        }
    }
    if (argc == 4 && std::strcmp(argv[1], "build") == 0) return build(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "unpack") == 0) return unpack(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "sheet") == 0) return sheet(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "info") == 0) return info(argv[2]);
    usage();
    return 2;
}
