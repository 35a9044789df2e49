/*
 * Writes a 32-bit screen block to a PNG file with libpng, converting and writing one row at a time
 * so that only a single RGB row is held besides the source.
 */
#include "platform/headless/ScreenShot.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace quillet::platform {

bool writeScreenPng(const PixelBlock& screen, const std::string& path) {
    if (!screen.pixels || screen.bitsPerPixel != 32 || screen.width <= 0 || screen.height <= 0)
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Constructed before setjmp, because an error jump must not skip the construction or
    // destruction of an object with a destructor.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(screen.width) * 3);
    bool ok = png && info;
    // On an error libpng jumps back to this test with a nonzero value; ok turns false and control
    // goes on to the same cleanup as after a success.
    if (ok && setjmp(png_jmpbuf(png)) != 0)
        ok = false;
    else if (ok) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(screen.width), static_cast<png_uint_32>(screen.height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < screen.height; ++y) {
            const auto* src =
                reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(screen.pixels) + y * screen.pitch);
            for (int x = 0; x < screen.width; ++x) {
                row[static_cast<std::size_t>(x) * 3] = static_cast<std::uint8_t>(src[x] >> 16);
                row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<std::uint8_t>(src[x] >> 8);
                row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<std::uint8_t>(src[x]);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    // The file is closed first, whatever ok says, and a failed close counts as a failure since
    // buffered data may not have reached the disk.
    return std::fclose(file) == 0 && ok;
}

} // namespace quillet::platform
