// GoldenImage: PNG files through libpng's simplified API and golden-picture comparison.
#include "tests/support/GoldenImage.h"

#include <png.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "tests/support/TestSurface.h"

namespace {

// Compares a rectangle of an SDL surface with a stored PNG and describes the first difference.
// regionMatchesGolden copies the rectangle with captureRegion, then either rewrites the golden
// file, when the environment asks for that, or loads it with readPng and compares the sizes first
// and the bytes second. When the golden cannot be read or differs, the captured picture is saved
// under golden-actual in the build tree. Reading, writing and capturing share one packed RGB
// layout without row padding, which is what allows the comparison byte by byte.
std::string parentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// mkdir -p: every missing directory of the path is created.
void makeDirectories(const std::string& path) {
    // Each prefix that ends before a slash is made in turn, parents first: "a/b/c" gives "a",
    // "a/b" and "a/b/c". Starting at 1 skips the empty prefix before the leading slash of an
    // absolute path. The results of mkdir are ignored, so existing directories do no harm and a
    // real failure shows when the file is written.
    for (size_t i = 1; i <= path.size(); i++) {
        if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
    }
}

// Splits at the first slash, so "gfx/a/b" gives folder "gfx" and name "a/b". On failure the
// outputs are left untouched.
bool splitName(const std::string& goldenName, std::string* folder, std::string* name) {
    size_t slash = goldenName.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == goldenName.size()) return false;
    *folder = goldenName.substr(0, slash);
    *name = goldenName.substr(slash + 1);
    return true;
}

std::string actualPath(const std::string& folder, const std::string& name) {
    // The data directory lies directly in the build tree, so its parent is the build dir.
    return parentOf(TAVRIN_DATA_DIR) + "/golden-actual/" + folder + "/" + name + ".png";
}

bool updateRequested() {
    const char* flag = std::getenv("TAVRIN_UPDATE_GOLDEN");
    return flag && std::strcmp(flag, "1") == 0;
}

}  // namespace

bool readPng(const std::string& path, RgbImage* image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    // Set after the header is read and before PNG_IMAGE_SIZE, which depends on it; libpng then
    // converts whatever the file holds to three bytes per pixel.
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    // The caller's picture is changed only from here on, so a failed read leaves it as it was.
    image->width = static_cast<int>(png.width);
    image->height = static_cast<int>(png.height);
    image->rgb.swap(pixels);
    return true;
}

bool writePng(const std::string& path, const RgbImage& image) {
    if (image.width <= 0 || image.height <= 0) return false;
    // libpng receives a pointer without a length, so a short buffer would be read past its end. A
    // 2 x 3 picture needs exactly 18 bytes.
    if (image.rgb.size() != static_cast<size_t>(image.width) * image.height * 3) return false;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), 0, nullptr) != 0;
}

RgbImage captureRegion(const SDL_Surface* surface, const SDL_Rect& rect) {
    int x0 = rect.x < 0 ? 0 : rect.x;
    int y0 = rect.y < 0 ? 0 : rect.y;
    // x1 and y1 are exclusive. With x = -2 and w = 5 the columns run from 0 to 2, so the picture
    // is 3 wide, not 5.
    int x1 = rect.x + rect.w > surface->w ? surface->w : rect.x + rect.w;
    int y1 = rect.y + rect.h > surface->h ? surface->h : rect.y + rect.h;
    RgbImage image;
    // Without overlap the picture stays 0 x 0, and regionMatchesGolden recognises this by the zero
    // width.
    if (x1 <= x0 || y1 <= y0) return image;
    image.width = x1 - x0;
    image.height = y1 - y0;
    for (int y = y0; y < y1; y++) {
        for (int x = x0; x < x1; x++) {
            SDL_Color c = pixelColour(surface, x, y);
            image.rgb.push_back(c.r);
            image.rgb.push_back(c.g);
            image.rgb.push_back(c.b);
        }
    }
    return image;
}

std::string goldenPath(const std::string& goldenName) {
    std::string folder, name;
    if (!splitName(goldenName, &folder, &name)) return std::string();
    return std::string(TAVRIN_SOURCE_DIR) + "/tests/" + folder + "/golden/" + name + ".png";
}

::testing::AssertionResult regionMatchesGolden(const SDL_Surface* surface, const SDL_Rect& rect,
                                               const std::string& goldenName) {
    std::string folder, name;
    if (!splitName(goldenName, &folder, &name))
        return ::testing::AssertionFailure()
               << "golden name \"" << goldenName << "\" is not <test folder>/<name>";
    RgbImage actual = captureRegion(surface, rect);
    if (actual.width == 0)
        return ::testing::AssertionFailure() << "the region lies outside the surface";
    std::string path = goldenPath(goldenName);
    // Decided before the golden is read, so a missing golden or one of another size can be
    // replaced.
    if (updateRequested()) {
        makeDirectories(parentOf(path));
        if (!writePng(path, actual))
            return ::testing::AssertionFailure() << "cannot write golden " << path;
        return ::testing::AssertionSuccess() << "golden " << path << " rewritten";
    }
    RgbImage expected;
    std::string failure;
    if (!readPng(path, &expected)) {
        failure = "cannot read golden " + path + " (run with TAVRIN_UPDATE_GOLDEN=1 to make it)";
    } else if (expected.width != actual.width || expected.height != actual.height) {
        failure = "golden " + path + " is " + std::to_string(expected.width) + " x " +
                  std::to_string(expected.height) + ", the region " + std::to_string(actual.width) +
                  " x " + std::to_string(actual.height);
    } else {
        // Sizes are equal here, so one index serves both pictures. Filling in the failure text
        // ends the loop at the first difference.
        for (size_t i = 0; i < actual.rgb.size() && failure.empty(); i += 3) {
            if (std::memcmp(&actual.rgb[i], &expected.rgb[i], 3) == 0) continue;
            // With a width of 10, byte 69 belongs to pixel 23, which is column 3 of row 2. The
            // position counts from the corner of the clipped region, not of the surface.
            int pixel = static_cast<int>(i / 3);
            failure = "first difference at region pixel (" + std::to_string(pixel % actual.width) +
                      ", " + std::to_string(pixel / actual.width) + "): got (" +
                      std::to_string(actual.rgb[i]) + ", " + std::to_string(actual.rgb[i + 1]) +
                      ", " + std::to_string(actual.rgb[i + 2]) + "), expected (" +
                      std::to_string(expected.rgb[i]) + ", " + std::to_string(expected.rgb[i + 1]) +
                      ", " + std::to_string(expected.rgb[i + 2]) + ")";
        }
    }
    if (failure.empty()) return ::testing::AssertionSuccess();
    // An unreadable golden also comes here, so a new test leaves its picture behind for
    // inspection.
    std::string written = actualPath(folder, name);
    makeDirectories(parentOf(written));
    bool saved = writePng(written, actual);
    return ::testing::AssertionFailure()
           << failure << "; actual picture " << (saved ? "written to " : "could not be written to ")
           << written;
}

void expectRegionMatchesGolden(const SDL_Surface* surface, const SDL_Rect& rect,
                               const std::string& goldenName) {
    EXPECT_TRUE(regionMatchesGolden(surface, rect, goldenName)) << "golden " << goldenName;
}
