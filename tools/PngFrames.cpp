// PngFrames: reading PNG pictures into bank frames and writing frames back as PNG files.
#include "tools/PngFrames.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    MemoryReader* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (length > reader->size - reader->offset) png_error(png, "file ends early");
    std::memcpy(out, reader->data + reader->offset, length);
    reader->offset += length;
}

void reportError(png_structp png, png_const_charp message) {
    std::string* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error) *error = message;
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// Everything that libpng may jump out of lives here, with no C++ object that needs a destructor
// between the setjmp and the jumps: the rows go into a buffer allocated by the caller.
bool decodeRows(png_structp png, png_infop info, std::vector<uint8_t>* rgba, int* width,
                int* height, std::string* error) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    if (w == 0 || h == 0 || w > pngMaxSide || h > pngMaxSide ||
        static_cast<long>(w) * static_cast<long>(h) > pngMaxPixels) {
        *error = "picture too large or empty";
        return false;
    }
    // Every colour type becomes 8-bit RGBA, so one loop below reads them all.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(w) * 4) {
        *error = "unexpected pixel layout";
        return false;
    }
    rgba->resize(static_cast<size_t>(w) * h * 4);
    std::vector<png_bytep>* rows = new std::vector<png_bytep>(h);  // owned, freed below
    for (png_uint_32 y = 0; y < h; y++) (*rows)[y] = rgba->data() + static_cast<size_t>(y) * w * 4;
    if (setjmp(png_jmpbuf(png))) {
        delete rows;
        return false;
    }
    png_read_image(png, rows->data());
    png_read_end(png, nullptr);
    delete rows;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

}  // namespace

bool decodePngFrame(const uint8_t* data, size_t size, BankFrame* frame, std::string* error) {
    std::string message;
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        if (error) *error = "not a PNG file";
        return false;
    }
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, reportError, ignoreWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Ancillary chunks are never needed; bounding them keeps a hostile file from hoarding memory.
    // libpng reports a chunk beyond the malloc limit as a benign error, by default only a warning
    // after which it still allocates the chunk's whole stated length: made an error, the chunk is
    // refused before anything is allocated for it.
    png_set_benign_errors(png, 0);
    // Only the header, palette, transparency and image data make the pixels (no gamma or colour
    // profile is applied), so every other chunk is skipped unread: an odd one in a modder's PNG,
    // such as a colour profile libpng finds fault with, does not refuse the picture.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_user_limits(png, pngMaxSide, pngMaxSide);
    png_set_chunk_cache_max(png, 128);
    png_set_chunk_malloc_max(png, 8 * 1024 * 1024);
    png_set_crc_action(png, PNG_CRC_DEFAULT, PNG_CRC_DEFAULT);
    MemoryReader reader = {data, size, 0};
    png_set_read_fn(png, &reader, readFromMemory);
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
    bool ok = decodeRows(png, info, &rgba, &width, &height, &message);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        if (error) *error = message.empty() ? "damaged PNG" : message;
        return false;
    }
    frame->width = width;
    frame->height = height;
    frame->pixels.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < frame->pixels.size(); i++) {
        const uint8_t* p = &rgba[i * 4];
        frame->pixels[i] =
            p[3] < 128 ? bankTransparent : (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
    return true;
}

bool readPngFrame(const std::string& path, BankFrame* frame, std::string* error) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t got;
    // A PNG within the pixel limit compresses to far less than this; anything longer is refused.
    const size_t maxFileSize = 256u * 1024 * 1024;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (bytes.size() > maxFileSize) break;
    }
    std::fclose(file);
    if (bytes.size() > maxFileSize) {
        if (error) *error = path + " is too large";
        return false;
    }
    return decodePngFrame(bytes.data(), bytes.size(), frame, error);
}

namespace {

bool encodeRows(png_structp png, png_infop info, FILE* file, int width, int height, int channels,
                const std::vector<uint8_t>& bytes) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    int colourType = channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < height; y++) {
        png_write_row(
            png, const_cast<uint8_t*>(bytes.data()) + static_cast<size_t>(y) * width * channels);
    }
    png_write_end(png, nullptr);
    return true;
}

// Writes rows of 3 (RGB) or 4 (RGBA) bytes a pixel; a file left half written is removed.
bool writePngBytes(const std::string& path, int width, int height, int channels,
                   const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, reportError, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = info && encodeRows(png, info, file, width, height, channels, bytes);
    png_destroy_write_struct(&png, &info);
    ok = (std::fclose(file) == 0) && ok;
    if (!ok) std::remove(path.c_str());
    return ok;
}

}  // namespace

bool writePngFrame(const std::string& path, const BankFrame& frame) {
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.pixels.size() != static_cast<size_t>(frame.width) * frame.height)
        return false;
    std::vector<uint8_t> rgb(frame.pixels.size() * 3);
    for (size_t i = 0; i < frame.pixels.size(); i++) {
        rgb[i * 3] = static_cast<uint8_t>(frame.pixels[i] >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(frame.pixels[i] >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(frame.pixels[i]);
    }
    return writePngBytes(path, frame.width, frame.height, 3, rgb);
}

bool writePngRgba(const std::string& path, int width, int height,
                  const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4)
        return false;
    return writePngBytes(path, width, height, 4, rgba);
}
