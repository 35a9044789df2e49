/*
 * Compresses a picture into an in-memory JPEG row by row and returns an empty optional on failure.
 * libjpeg reports fatal errors through a callback that must not return, so the callback jumps back
 * into the encoder, which releases what it holds and gives up.
 */
#include "content/generator/JpegWriter.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace quillet::content {

namespace {

// The manager must stay the first member: libjpeg hands back only a pointer to it, which onError
// casts to the whole trap.
struct ErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void onError(j_common_ptr info) {
    auto *trap = reinterpret_cast<ErrorTrap *>(info->err);
    std::longjmp(trap->jump, 1);
}

} // namespace

std::optional<std::vector<uint8_t>> encodeJpeg(const Picture &picture, int quality) {
    if (picture.width <= 0 || picture.height <= 0)
        return std::nullopt;
    jpeg_compress_struct info{};
    ErrorTrap trap{};
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = onError;
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    // Constructed before setjmp, so a jump back from libjpeg still leaves it to be destroyed
    // normally on return.
    std::vector<JSAMPLE> row(static_cast<size_t>(picture.width) * 3);
    if (setjmp(trap.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return std::nullopt;
    }
    jpeg_create_compress(&info);
    // libjpeg allocates this memory with malloc, hence the free after the bytes are copied out.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults are chosen from in_color_space, so that field must be set first.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t pixel = picture.at(x, y);
            row[static_cast<size_t>(x) * 3 + 0] = static_cast<JSAMPLE>(channel(pixel, 16));
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<JSAMPLE>(channel(pixel, 8));
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<JSAMPLE>(channel(pixel, 0));
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

} // namespace quillet::content
