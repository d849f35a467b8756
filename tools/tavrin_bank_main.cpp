// tavrin-bank: builds ".spr" banks from PNG frames and turns banks back into PNG frames.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/BankManifest.h"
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

bool loadBank(const char* path, std::vector<BankFrame>* frames) {
    std::string error;
    if (readSpriteBank(path, frames, &error)) return true;
    std::fprintf(stderr, "tavrin-bank: %s: %s\n", path, error.c_str());
    return false;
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
    std::vector<BankFrame> frames;
    if (!loadBank(bank, &frames)) return 1;
    mkdir(folder, 0755);  // an existing folder is fine
    std::string error;
    if (!writeFramesWithManifest(frames, folder, &error)) {
        std::fprintf(stderr, "tavrin-bank: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %zu frames written to %s\n", bank, frames.size(), folder);
    return 0;
}

int sheet(const char* bank, const char* out) {
    std::vector<BankFrame> frames;
    if (!loadBank(bank, &frames)) return 1;
    if (!writePngFrame(out, makeContactSheet(frames))) {
        std::fprintf(stderr, "tavrin-bank: cannot write %s\n", out);
        return 1;
    }
    return 0;
}

int info(const char* bank) {
    std::vector<BankFrame> frames;
    if (!loadBank(bank, &frames)) return 1;
    std::printf("%s: %zu frames\n", bank, frames.size());
    for (size_t i = 0; i < frames.size(); i++) {
        const BankFrame& f = frames[i];
        std::printf("%4zu  %4d x %-4d  hot %d,%d  extra %d\n", i, f.width, f.height, f.hotX, f.hotY,
                    f.extra);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "build") == 0) return build(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "unpack") == 0) return unpack(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "sheet") == 0) return sheet(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "info") == 0) return info(argv[2]);
    usage();
    return argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)
               ? 0
               : 2;
}
