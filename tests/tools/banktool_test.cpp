// Tests of the bank tool: PNG frames to a bank and back, pixel for pixel, and damaged input.
#include <gtest/gtest.h>
#include <png.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/Vrek_Sprite.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/support/TestBank.h"
#include "tests/support/TestSurface.h"
#include "tests/tools/DataDir.h"
#include "tools/BankManifest.h"
#include "tools/ContactSheet.h"
#include "tools/PngFrames.h"
#include "tools/SpriteBankReader.h"
#include "tools/SpriteBankWriter.h"

namespace {

// Pixels in these tests are plain 0xRRGGBB values; this one stands for a hole and is also what an
// unpacked hole is expected to read as.
const uint32_t T = bankTransparent;

// Builds a repeatable noise picture: the multiplication scatters the pixel index, and the seed
// makes frames differ. A pixel becomes a hole when its mixed value, shifted right by five, divides
// by seven; a colour that happens to equal the hole value is moved to 0xFE00FF, so holes come from
// that one rule. With seed 1, pixel 1 mixes to 0x9E3779B0, whose shifted value leaves remainder 4,
// so it is the opaque colour 0x3779B0.
BankFrame patterned(int w, int h, uint32_t seed) {
    BankFrame f;
    f.width = w;
    f.height = h;
    for (int i = 0; i < w * h; i++) {
        uint32_t v = (static_cast<uint32_t>(i) * 2654435761u) ^ seed;
        f.pixels.push_back((v >> 5) % 7 == 0 ? T : (v & 0xFFFFFF) == T ? 0xFE00FF : v & 0xFFFFFF);
    }
    return f;
}

// Hands the command to the shell and returns the raw status of std::system. The tests compare it
// with 0 and nothing else, since a non-zero value is not the plain exit code.
int run(const std::string& command) { return std::system(command.c_str()); }

// GoogleTest makes a new fixture object for each test, so no test finds files that another one
// left in its folder. A failed assertion in SetUp keeps the test body from running.
class BankTool : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.ok()); }
    ScopedTempDir dir;
};

// Sends the frames through build, unpack and build again. The first bank is checked against the
// source frames, the unpacked pictures against the same frames, and the two banks against each
// other.
TEST_F(BankTool, PngFramesBecomeABankAndComeBackPixelForPixel) {
    // The sizes cover a square, an odd width, a single pixel and a frame wider than the rest. The
    // single pixel, with seed 3, mixes to 3 and is therefore a hole, so a frame without any opaque
    // pixel is covered too.
    std::vector<BankFrame> frames = {patterned(8, 8, 1), patterned(13, 5, 2), patterned(1, 1, 3),
                                     patterned(40, 17, 4)};
    // Distinct values, one of them negative, show up a swapped, dropped or unsigned field: frame 1
    // must come back with 6 and -2, frame 3 with 77.
    frames[1].hotX = 6;
    frames[1].hotY = -2;
    frames[3].extra = 77;
    ASSERT_TRUE(makeDirectory("in"));
    // The comment line, the blank line and the CR LF line ends below are part of the test: the
    // manifest reader has to accept all three.
    std::string manifest = "# test bank\n\n";
    for (size_t i = 0; i < frames.size(); i++) {
        std::string name = "f" + std::to_string(i) + ".png";
        ASSERT_TRUE(writePngFrame("in/" + name, frames[i]));
        manifest += name + " " + std::to_string(frames[i].hotX) + " " +
                    std::to_string(frames[i].hotY) + " " + std::to_string(frames[i].extra) + "\r\n";
    }
    ASSERT_TRUE(writeTextFile("in/bank.txt", manifest));
    ASSERT_EQ(run(toolPath("tavrin-bank") + " build in/bank.txt test.spr > /dev/null"), 0);
    ASSERT_EQ(run(toolPath("tavrin-bank") + " unpack test.spr out > /dev/null"), 0);
    ASSERT_EQ(run(toolPath("tavrin-bank") + " build out/bank.txt again.spr > /dev/null"), 0);

    // Reading the bank directly checks the build step by itself, so that an error in building
    // cannot be hidden by an opposite one in unpacking.
    std::vector<BankFrame> decoded;
    ASSERT_TRUE(readSpriteBank("test.spr", &decoded, nullptr));
    ASSERT_EQ(decoded.size(), frames.size());
    for (size_t i = 0; i < frames.size(); i++) {
        BankFrame back;
        // The tool numbers its pictures with three digits; the fixed "00" prefix holds for the
        // four frames here and would need changing from ten frames on.
        ASSERT_TRUE(readPngFrame("out/frame00" + std::to_string(i) + ".png", &back, nullptr));
        EXPECT_EQ(back.width, frames[i].width);
        EXPECT_EQ(back.height, frames[i].height);
        EXPECT_EQ(back.pixels, frames[i].pixels) << "frame " << i;
        EXPECT_EQ(decoded[i].pixels, frames[i].pixels) << "frame " << i;
        EXPECT_EQ(decoded[i].hotX, frames[i].hotX);
        EXPECT_EQ(decoded[i].hotY, frames[i].hotY);
        EXPECT_EQ(decoded[i].extra, frames[i].extra);
    }
    std::vector<uint8_t> first, second;
    ASSERT_TRUE(readBinaryFile("test.spr", &first));
    ASSERT_TRUE(readBinaryFile("again.spr", &second));
    // Equal bytes prove that the unpacked manifest carries the hot spots and extra values as well,
    // which the pictures alone were not checked for.
    EXPECT_EQ(first, second);
}

// Follows one row of pixels from the PNG through the tool and the game's loader onto a canvas,
// then back through unpack, so that both programs are held to the same idea of a hole.
TEST_F(BankTool, MagentaAndMostlyClearPngPixelsAreTransparentInTheGame) {
    // A 5 x 1 RGBA picture: opaque red, clear, green at alpha 200 (kept), blue at alpha 100
    // (dropped) and opaque magenta.
    const uint8_t rgba[] = {255, 0,   0, 255, 0,   0,   0,   0, 0,   255,
                            0,   200, 0, 0,   255, 100, 255, 0, 255, 255};
    // libpng's simplified interface expects a zeroed structure with the version filled in before
    // the call. The row stride of 0 passed below means tightly packed rows.
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = 5;
    image.height = 1;
    image.format = PNG_FORMAT_RGBA;
    ASSERT_TRUE(png_image_write_to_file(&image, "m.png", 0, rgba, 0, nullptr));
    // The line holds just a file name: the three numbers after it may be left out.
    ASSERT_TRUE(writeTextFile("m.txt", "m.png\n"));
    ASSERT_EQ(run(toolPath("tavrin-bank") + " build m.txt m.spr > /dev/null"), 0);
    TestFormat format(32);
    Vrek_Sprite bank;
    ASSERT_TRUE(bank.load("m.spr", format.format()));
    ASSERT_EQ(bank.frameCount, 1u);
    SDL_Surface* canvas = SDL_CreateRGBSurface(0, 5, 1, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    // The background is a colour that none of the five source pixels has, so 0x010203 in the
    // result can only mean that nothing was drawn there. The canvas masks put red, green and blue
    // where 0xRRGGBB has them, so its pixels compare directly with the constants.
    SDL_FillRect(canvas, nullptr, SDL_MapRGB(canvas->format, 1, 2, 3));
    bank.drawFrame(canvas, 0, 0, 0);
    Uint32* px = static_cast<Uint32*>(canvas->pixels);
    EXPECT_EQ(px[0], 0xFF0000u);
    EXPECT_EQ(px[1], 0x010203u) << "a clear pixel shows the background";
    // Alpha 200 gives the full green, not a blend with the background: alpha only decides whether
    // a pixel is kept or dropped.
    EXPECT_EQ(px[2], 0x00FF00u);
    EXPECT_EQ(px[3], 0x010203u);
    EXPECT_EQ(px[4], 0x010203u) << "magenta shows the background";
    SDL_FreeSurface(canvas);
    // Unpacked again, the holes are magenta.
    ASSERT_EQ(run(toolPath("tavrin-bank") + " unpack m.spr out > /dev/null"), 0);
    BankFrame back;
    ASSERT_TRUE(readPngFrame("out/frame000.png", &back, nullptr));
    EXPECT_EQ(back.pixels, (std::vector<uint32_t>{0xFF0000, T, 0x00FF00, T, T}));
}

// Each bad manifest goes both to the loading function, which must give a reason, and to the
// command, which must exit with a failure status.
TEST_F(BankTool, BadManifestsAndMissingFilesAreRefusedWithAReason) {
    const struct {
        const char* what;
        const char* text;
    } manifests[] = {
        {"a word for a number", "a.png x 0 0\n"},
        {"too many values", "a.png 0 0 0 5\n"},
        {"a missing picture", "missing.png\n"},
    };
    // The picture the first two manifests name does exist, so these can be refused only for their
    // numbers. The third is well formed and fails for its file.
    BankFrame f = patterned(2, 2, 9);
    ASSERT_TRUE(writePngFrame("a.png", f));
    for (const auto& m : manifests) {
        ASSERT_TRUE(writeTextFile("bad.txt", m.text));
        std::vector<BankFrame> frames;
        std::string error;
        EXPECT_FALSE(loadManifestFrames("bad.txt", &frames, &error)) << m.what;
        EXPECT_FALSE(error.empty()) << m.what;
        EXPECT_NE(run(toolPath("tavrin-bank") + " build bad.txt bad.spr 2> /dev/null"), 0)
            << m.what;
    }
    // The remaining failures need no manifest: a bank that does not exist, and a call without any
    // arguments.
    EXPECT_NE(run(toolPath("tavrin-bank") + " sheet nothing.spr x.png 2> /dev/null"), 0);
    EXPECT_NE(run(toolPath("tavrin-bank") + " > /dev/null"), 0);
}

// Starts from a picture that decodes correctly, so that each later refusal is due to the one
// change made to its bytes.
TEST(PngReader, RefusesDamagedPictures) {
    BankFrame f = patterned(16, 16, 5);
    ScopedTempDir dir;
    ASSERT_TRUE(writePngFrame("ok.png", f));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readBinaryFile("ok.png", &bytes));
    BankFrame out;
    out.width = 99;
    std::string error;
    ASSERT_TRUE(decodePngFrame(bytes.data(), bytes.size(), &out, &error)) << error;
    EXPECT_EQ(out.pixels, f.pixels);
    // The cuts fall at different stages: no data, one byte short of the 8-byte signature, inside
    // the chunk header that follows the image header (which ends at byte 33), in the middle, and
    // 13 bytes from the end. The closing chunk takes 12 bytes, so the last cut also removes one
    // checksum byte of the chunk before it.
    for (size_t cut : {size_t(0), size_t(7), size_t(40), bytes.size() / 2, bytes.size() - 13}) {
        BankFrame damaged;
        // A marker that the real width, 16, cannot be mistaken for: if it survives, the decoder
        // did not write to the frame before refusing.
        damaged.width = 99;
        EXPECT_FALSE(decodePngFrame(bytes.data(), cut, &damaged, &error)) << "cut at " << cut;
        EXPECT_EQ(damaged.width, 99) << "a refused picture changes nothing";
    }
    std::vector<uint8_t> flipped = bytes;
    flipped[bytes.size() / 2] ^= 0x55;  // breaks the image data's checksum
    EXPECT_FALSE(decodePngFrame(flipped.data(), flipped.size(), &out, &error));
    // 129 bytes whose text chunk claims 2 GB: refused for its size (under the fuzz target's malloc
    // limit, an allocation of the claimed length fails the run), not for ending early.
    std::vector<uint8_t> huge;
    ASSERT_TRUE(readBinaryFile(
        std::string(TAVRIN_SOURCE_DIR) + "/tests/fuzz/corpus/png/huge_text_chunk.png", &huge));
    ASSERT_EQ(huge.size(), 129u);
    EXPECT_FALSE(decodePngFrame(huge.data(), huge.size(), &out, &error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    // Ancillary chunks play no part in the pixels: a gamma chunk of the wrong length after the
    // header, which libpng reports as a benign error, leaves the picture readable.
    const uint8_t badGamma[] = {0, 0, 0, 3, 'g', 'A', 'M', 'A', 0, 0, 0, 0x94, 0xB2, 0xD7, 0x7C};
    std::vector<uint8_t> withGamma = bytes;
    // Offset 33 is the first byte after the image header: 8 bytes of signature, then 4 of length,
    // 4 of type, 13 of data and 4 of checksum. The header must stay the first chunk, so nothing
    // may be inserted earlier.
    withGamma.insert(withGamma.begin() + 33, std::begin(badGamma), std::end(badGamma));
    BankFrame gamma;
    ASSERT_TRUE(decodePngFrame(withGamma.data(), withGamma.size(), &gamma, &error)) << error;
    EXPECT_EQ(gamma.pixels, f.pixels);
}

// Damages one property of a valid bank at a time. The file is a row of 32-bit words: the frame
// count at byte 0, then for the first frame its size value at 4, width at 8, height at 12, three
// more header words, and at 28 the word count of its first row.
TEST(BankReader, RefusesDamagedBanks) {
    std::vector<uint8_t> good = encodeSpriteBank({patterned(5, 4, 6)});
    std::vector<BankFrame> frames;
    ASSERT_TRUE(decodeSpriteBank(good, &frames, nullptr));
    // Overwrites one word in little-endian order, so 5000 (0x1388) becomes the bytes 88 13 00 00.
    // The cast to unsigned comes before the shift so that a negative value is split by its bit
    // pattern.
    auto word = [](std::vector<uint8_t>& b, size_t at, int32_t v) {
        for (int i = 0; i < 4; i++)
            b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    };
    std::vector<std::vector<uint8_t>> damaged;
    // Three bytes are not a whole word, so the last word is left incomplete.
    damaged.push_back(std::vector<uint8_t>(good.begin(), good.end() - 3));  // cut short
    damaged.push_back(good);
    word(damaged.back(), 0, 100000000);  // absurd frame count
    damaged.push_back(good);
    word(damaged.back(), 12, 0x7FFFFFFF);  // absurd height
    damaged.push_back(good);
    word(damaged.back(), 28, 5000);  // a row claiming more words than the file has
    for (size_t i = 0; i < damaged.size(); i++) {
        std::string error;
        EXPECT_FALSE(decodeSpriteBank(damaged[i], &frames, &error)) << i;
        EXPECT_FALSE(error.empty()) << i;
    }
}

// With 20 frames the grid needs a second row. Each cell is 44 wide and 48 high, so the sheet
// measures 704 x 96.
TEST(ContactSheetPicture, ShowsEveryFrameOnACheckerboard) {
    std::vector<BankFrame> frames(20, patterned(8, 8, 3));
    BankFrame sheet = makeContactSheet(frames);
    // Eight-pixel frames are shown four times larger, sixteen to a row.
    EXPECT_EQ(sheet.width, 16 * (32 + 12));
    EXPECT_EQ(sheet.height, 2 * (32 + 6 + 8 + 2));
    // A fatal assertion stops at the first hole instead of reporting up to 67584 pixels.
    for (uint32_t p : sheet.pixels) ASSERT_NE(p, T) << "a contact sheet has no holes";
    // Frame 17's top-left pixel, enlarged: row 1, column 1 of the grid.
    uint32_t expected = frames[17].pixels[0];
    if (expected != T) {
        EXPECT_EQ(sheet.pixels[(48 + 6) * sheet.width + 44 + 6], expected);
    }
}

// Runs the data generator again into the folder "again" of the working directory.
int generateAgain() {
    // The arguments are the output folder, the data sources and the fonts. The folder is a
    // relative path, and both callers create a ScopedTempDir before they call this.
    return run(toolPath("tavrin-datagen") + " again " + TAVRIN_DATA_SOURCE_DIR + " " +
               TAVRIN_FONT_DIR);
}

// Compares the files made by the build with those of a fresh run, byte for byte, so anything that
// varies between runs, such as a time or an unseeded random number, would fail here.
TEST(Generator, SameDataOnEveryRun) {
    ScopedTempDir dir;
    ASSERT_TRUE(dir.ok());
    ASSERT_EQ(generateAgain(), 0);
    // Names that are fixed are listed; the kinds whose number may grow are looked up by extension
    // in the built folder, so a new snake or theme is covered without a change here.
    std::vector<std::string> names = {
        "fond01.spr",   "fntbigb.spr", "fntmdlw.spr",   "fntltlw.spr",
        "ctrltype.spr", "ctrlwho.spr", "ctrlwho1J.spr", "ctrlwho2J.spr",
        "lvledit.spr",  "lang.txt",    "0.wav",         "1.wav",
        "2.wav",        "3.wav",       "4.wav",         "5.wav"};
    for (const char* ext : {"snk", "thm", "arn", "mod", "xm", "s3m"})
        for (const std::string& n : dataFilesWithExtension(ext)) names.push_back(n);
    for (const std::string& name : names) {
        std::vector<uint8_t> built, again;
        ASSERT_TRUE(readBinaryFile(dataPath(name), &built)) << name;
        ASSERT_TRUE(readBinaryFile("again/" + name, &again)) << name;
        EXPECT_TRUE(built == again) << name << " differs between two runs";
    }
}

// The game and the bank tool read damaged banks alike: the tool's info lists exactly the frames the
// game keeps and names the game's reason, and its sheet shows exactly those frames.
struct DamagedBankCase {
    // Names the case in failure messages.
    const char* what;
    std::vector<int32_t> words;  // the count word, one good 2 x 1 frame, then the damage
    // How many frames must survive. As reading stops at the first bad frame, this is also the
    // index of the frame that is reported as dropped.
    uint32_t kept;
    const char* reason;  // nullptr for an intact bank
};

// The count is given apart from the frames so that a case can claim more than it holds. The good
// frame is a size value of 400, width 2, height 1, three more header words, then its single row: 3
// words follow, a run of 2 and its two colours.
std::vector<int32_t> afterGoodFrame(int32_t count, const std::vector<int32_t>& more) {
    std::vector<int32_t> words = {count, 400, 2, 1, 7, 1, 0, 3, 2, 0x102030, 0x405060};
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

// The frames a loaded bank holds, read back from its 32-bit surfaces.
std::vector<BankFrame> framesOf(const Vrek_Sprite& bank) {
    std::vector<BankFrame> frames;
    // Works through the surfaces row by row with the pitch, which is in bytes and may exceed the
    // width. The bank must have been loaded in a 32-bit format, and the mask drops the top byte,
    // which holds no colour.
    for (uint32_t i = 0; i < bank.frameCount; i++) {
        const SpriteFrame& f = bank.frames[i];
        BankFrame frame;
        frame.width = f.surface->w;
        frame.height = f.surface->h;
        frame.hotX = f.hotX;
        frame.hotY = f.hotY;
        frame.extra = f.extra;
        for (int y = 0; y < frame.height; y++)
            for (int x = 0; x < frame.width; x++)
                frame.pixels.push_back(
                    reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(f.surface->pixels) +
                                                    y * f.surface->pitch)[x] &
                    0xFFFFFF);
        frames.push_back(frame);
    }
    return frames;
}

// A missing file gives an empty string, so a command that wrote nothing shows up as a failed
// comparison. Without a line end the whole text is returned.
std::string firstLine(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!readBinaryFile(path, &bytes)) return "";
    std::string text(bytes.begin(), bytes.end());
    return text.substr(0, text.find('\n'));
}

// Writes each case as a bank, loads it with the game's loader, runs the tool's info and sheet on
// the same file, and uses what the game kept as the measure for both.
TEST_F(BankTool, InfoAndSheetKeepExactlyTheFramesTheGameKeeps) {
    // In a row, a positive word is a run with that many colours after it; a negative one covers
    // pixels without colour words. Only words needed inside the width count: a run of 9 with one
    // colour is accepted at width 1, while a run of 3 with one colour fails at width 3. Likewise a
    // single -2 covers 2 of 3 pixels and ends too early.
    const DamagedBankCase cases[] = {
        {"an intact bank", afterGoodFrame(2, {400, 1, 1, 0, 0, 0, 2, 1, 0xABCDEF}), 2, nullptr},
        {"an empty file", {}, 0, "the file ends before the frame count"},
        {"a frame count above what the file holds", afterGoodFrame(3, {}), 1,
         "the file ends before the last frame"},
        {"a count beyond any file", afterGoodFrame(-1, {}), 1, "the file ends"},
        {"row words ending before the width", afterGoodFrame(2, {400, 3, 1, 0, 0, 0, 1, -2}), 1,
         "a row of a frame ends too early"},
        {"a row with no words", afterGoodFrame(2, {400, 3, 1, 0, 0, 0, 0}), 1,
         "a row of a frame ends too early"},
        {"a zero size word", afterGoodFrame(2, {0, 2, 1, 0, 0, 0, 1, -2}), 1,
         "a frame's size value is too small for its rows"},
        {"a literal run crossing the width, words past it missing",
         afterGoodFrame(2, {400, 1, 1, 0, 0, 0, 2, 9, 0x00FF00}), 2, nullptr},
        {"a literal run short of colour words inside the width",
         afterGoodFrame(2, {400, 3, 1, 0, 0, 0, 2, 3, 0x00FF00}), 1,
         "a row of a frame ends too early"},
        {"a row count beyond the file", afterGoodFrame(2, {400, 1, 1, 0, 0, 0, 50, 1, 5}), 1,
         "the file ends inside a frame"},
        {"a negative width", afterGoodFrame(2, {400, -2, 1, 0, 0, 0, 1, -1}), 1,
         "a frame has a negative size"},
        {"an absurd height", afterGoodFrame(2, {400, 1, 0x40000000, 0, 0, 0, 1, -1}), 1,
         "a frame is too large"},
        {"a header cut short", afterGoodFrame(2, {40, 2, 1}), 1,
         "the file ends inside a frame header"},
    };
    // framesOf reads the surfaces as 32-bit pixels, so the banks have to be loaded in that format.
    TestFormat format(32);
    for (const DamagedBankCase& c : cases) {
        ASSERT_TRUE(writeBinaryFile("bank.spr", bankBytes(c.words))) << c.what;
        // Output of the case before must go, or a command that writes nothing would be judged by
        // an old file.
        for (const char* output : {"info.txt", "sheet.png", "err.txt"}) std::remove(output);
        ::testing::internal::CaptureStderr();
        Vrek_Sprite bank;
        // Loading succeeds even for a damaged or empty file; the damage shows in the frame count
        // and in what the loader writes to standard error.
        ASSERT_TRUE(bank.load("bank.spr", format.format())) << c.what;
        std::string gameLog = ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(bank.frameCount, c.kept) << c.what;

        // The summary comes from standard output here, whereas for the sheet it is the error text
        // that is kept and checked.
        int infoStatus = run(toolPath("tavrin-bank") + " info bank.spr > info.txt 2> /dev/null");
        std::string summary = firstLine("info.txt");
        int sheetStatus =
            run(toolPath("tavrin-bank") + " sheet bank.spr sheet.png > /dev/null 2> err.txt");
        if (!c.reason) {
            EXPECT_EQ(gameLog, "") << c.what;
            EXPECT_EQ(infoStatus, 0) << c.what;
            EXPECT_EQ(sheetStatus, 0) << c.what;
            EXPECT_EQ(summary, "bank.spr: " + std::to_string(c.kept) + " frames") << c.what;
        } else {
            EXPECT_NE(gameLog.find(c.reason), std::string::npos) << c.what << ": " << gameLog;
            EXPECT_NE(infoStatus, 0) << c.what;
            EXPECT_NE(sheetStatus, 0) << c.what;
            // Only the start of the summary is compared, as the claimed total differs from case to
            // case. For the negative width it begins "bank.spr: 1 of " and must contain "; frame
            // 1: a frame has a negative size".
            std::string kept = "bank.spr: " + std::to_string(c.kept) + " of ";
            EXPECT_EQ(summary.compare(0, kept.size(), kept), 0) << c.what << ": " << summary;
            // The tool names the frame the game drops and the game's own reason for it.
            std::string reason = "; frame " + std::to_string(c.kept) + ": " + c.reason;
            EXPECT_NE(summary.find(reason), std::string::npos) << c.what << ": " << summary;
            EXPECT_NE(firstLine("err.txt").find(c.reason), std::string::npos) << c.what;
        }
        // One line per kept frame after the summary, with the game's header values.
        std::vector<uint8_t> listing;
        ASSERT_TRUE(readBinaryFile("info.txt", &listing));
        // With one frame kept the listing has two lines; for the empty file just the summary
        // remains.
        EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 1 + int(c.kept)) << c.what;
        std::vector<BankFrame> game = framesOf(bank);
        // The empty file leaves no frame to look at. In every other case the good frame comes
        // first and must be untouched by the damage behind it.
        if (c.kept > 0) {
            EXPECT_EQ(game[0].pixels, (std::vector<uint32_t>{0x102030, 0x405060})) << c.what;
        }
        BankFrame picture;
        // The sheet has to be written even when the command reports failure, and even when no
        // frame was kept.
        ASSERT_TRUE(readPngFrame("sheet.png", &picture, nullptr)) << c.what;
        // The expected sheet is drawn from the game's own frames, so a frame that the tool kept,
        // lost or decoded differently would change the picture.
        BankFrame expected = makeContactSheet(game);
        EXPECT_EQ(picture.width, expected.width) << c.what;
        EXPECT_EQ(picture.height, expected.height) << c.what;
        EXPECT_TRUE(picture.pixels == expected.pixels) << c.what << ": the sheet differs";
    }
}

TEST(Generator, ShippedListNamesEveryFileItWrote) {
    ScopedTempDir dir;
    ASSERT_TRUE(dir.ok());
    ASSERT_EQ(generateAgain(), 0);
    std::vector<uint8_t> list;
    ASSERT_TRUE(readBinaryFile("again/.shipped", &list));
    // The list does not name itself, but the folder scan below finds it, so it is added by hand.
    std::vector<std::string> listed = {".shipped"};
    std::string name;
    for (uint8_t c : list) {
        if (c != '\n') {
            name += static_cast<char>(c);
        } else {
            listed.push_back(name);
            name.clear();
        }
    }
    // A name is stored only at its line end; anything left over means that the last line was not
    // finished.
    EXPECT_TRUE(name.empty()) << "the last line has no end";
    std::vector<std::string> found;
    DIR* folder = opendir("again");
    ASSERT_NE(folder, nullptr);
    while (dirent* entry = readdir(folder))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
            found.push_back(entry->d_name);
    closedir(folder);
    // A folder scan has no fixed order, so both sides are sorted. As whole lists are compared, a
    // file missing on either side or a name listed twice fails.
    std::sort(listed.begin(), listed.end());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, listed);
}

TEST(Generator, IconsAreTheSameOnEveryRunWithClearCornersAndAnOpaqueTile) {
    ScopedTempDir dir;
    ASSERT_TRUE(dir.ok());
    // The sizes the build draws, and a side no icon may have.
    ASSERT_EQ(run(toolPath("tavrin-datagen") + " --icons icons 16 32 48 64 128 256"), 0);
    // The valid 16 before the 0 shows that one bad size is enough for a refusal; the next call
    // shows that a number with trailing characters is not read as 16.
    EXPECT_NE(run(toolPath("tavrin-datagen") + " --icons bad 16 0 2>/dev/null"), 0);
    EXPECT_NE(run(toolPath("tavrin-datagen") + " --icons bad 16x 2>/dev/null"), 0);
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string name = "icon" + std::to_string(size) + ".png";
        std::vector<uint8_t> built, again;
        // The build puts its icons in a folder beside the data folder, not inside it.
        ASSERT_TRUE(readBinaryFile(std::string(TAVRIN_DATA_DIR) + "/../icons/" + name, &built));
        ASSERT_TRUE(readBinaryFile("icons/" + name, &again));
        EXPECT_TRUE(built == again) << name << " differs between two runs";
        BankFrame icon;
        std::string error;
        ASSERT_TRUE(readPngFrame("icons/" + name, &icon, &error)) << error;
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        // The rounded corners are clear; the tile, the snake and the meal inside are not.
        for (int corner : {0, size - 1}) {
            // The picture is stored row by row: at size 16 the four corners are pixels 0, 15, 240
            // and 255.
            EXPECT_EQ(icon.pixels[corner], T) << name;
            EXPECT_EQ(icon.pixels[(size - 1) * size + corner], T) << name;
        }
        int opaque = 0;
        for (uint32_t p : icon.pixels) opaque += p != T;
        // More than two thirds must be opaque: at size 16 the limit is 170 of 256 pixels after
        // integer division, so 171 are needed.
        EXPECT_GT(opaque, size * size * 2 / 3) << name;
    }
}

}  // namespace
