/*
 * Converts between pixel memory and PNG data with libpng's simplified interface. Encoding checks
 * the view, widens it to packed 24-bit RGB and compresses that in memory, and the file writer
 * hands the finished bytes to replaceFile. Decoding reads the header, checks the size limits, and
 * only then expands the picture to 0x00RRGGBB pixels without alpha. Failures reported by libpng
 * come back as an empty result or false.
 */
#include "platform/png.h"

#include "base/Colour.h"
#include "platform/files.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace quillet::platform {

namespace {

// toRgb24 relies on this check. The row length is computed in 64 bits so that a large width cannot
// overflow, and a pitch shorter than the row, including a negative one, is refused.
bool validView(const PixelView &view) {
    if (view.pixels == nullptr || view.width <= 0 || view.height <= 0)
        return false;
    const std::int64_t rowBytes = static_cast<std::int64_t>(view.width) * bytesPerPixel(view.format);
    return view.pitch >= rowBytes;
}

// The output has no padding between rows, whatever the pitch of the source; encodePng's stride of
// three bytes per pixel depends on that.
std::vector<std::uint8_t> toRgb24(const PixelView &view) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(view.width) * view.height * 3);
    std::uint8_t *out = rgb.data();
    const auto *base = static_cast<const std::uint8_t *>(view.pixels);
    for (int y = 0; y < view.height; ++y) {
        const std::uint8_t *row = base + static_cast<std::ptrdiff_t>(y) * view.pitch;
        for (int x = 0; x < view.width; ++x) {
            if (view.format == PixelFormat::Rgb565) {
                std::uint16_t raw;
                // Copied rather than read through a cast pointer, since the view does not promise
                // aligned rows.
                std::memcpy(&raw, row + x * 2, 2);
                const std::uint32_t v = fromRgb565(raw);
                *out++ = static_cast<std::uint8_t>(v >> 16);
                *out++ = static_cast<std::uint8_t>(v >> 8);
                *out++ = static_cast<std::uint8_t>(v);
            } else {
                std::uint32_t v;
                std::memcpy(&v, row + x * 4, 4);
                *out++ = static_cast<std::uint8_t>(v >> 16);
                *out++ = static_cast<std::uint8_t>(v >> 8);
                *out++ = static_cast<std::uint8_t>(v);
            }
        }
    }
    return rgb;
}

// Releases what libpng attached to the image on every way out, early returns included. It is
// declared after the image and so destroyed before it.
struct ImageGuard {
    png_image *image;
    ~ImageGuard() { png_image_free(image); }
};

} // namespace

std::optional<std::vector<std::uint8_t>> encodePng(const PixelView &view) {
    if (!validView(view))
        return std::nullopt;
    const std::vector<std::uint8_t> rgb = toRgb24(view);

    png_image image;
    // libpng expects a zeroed structure with the version set before its first use.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(view.width);
    image.height = static_cast<png_uint_32>(view.height);
    image.format = PNG_FORMAT_RGB;
    ImageGuard guard{&image};

    const png_int_32 stride = view.width * 3;
    png_alloc_size_t size = 0;
    // With no buffer given, this call only reports the size needed; the second call does the
    // writing.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), stride, nullptr) || size == 0)
        return std::nullopt;
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), stride, nullptr))
        return std::nullopt;
    // The second call stores the number of bytes it really wrote in size.
    out.resize(size);
    return out;
}

bool writePngFile(const std::filesystem::path &hostPath, const PixelView &view) {
    const auto bytes = encodePng(view);
    if (!bytes)
        return false;
    // Replaced whole, so that a shot that fails half-way leaves the earlier picture, not half of one.
    const std::string_view content(reinterpret_cast<const char *>(bytes->data()), bytes->size());
    return static_cast<bool>(replaceFile(devicePath(hostPath.string()), content));
}

std::optional<PngPicture> decodePng(std::span<const std::uint8_t> bytes) {
    if (bytes.empty())
        return std::nullopt;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ImageGuard guard{&image};
    // This reads only the header, which is enough to know width and height.
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return std::nullopt;
    // The limits are tested before the pixel buffer is allocated, so a small file that declares a
    // huge picture costs no memory. The product is taken in 64 bits so that it cannot wrap.
    if (image.width == 0 || image.height == 0 || image.width > kPngMaxSide || image.height > kPngMaxSide ||
        static_cast<std::uint64_t>(image.width) * image.height > kPngMaxPixels)
        return std::nullopt;

    // Read as bytes R, G, B, A in that order so that the result does not depend on byte order.
    image.format = PNG_FORMAT_RGBA;
    // The size macro depends on the format set just before: at four bytes per pixel, 320 x 240
    // needs 307200 bytes.
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
        return std::nullopt;

    PngPicture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    const std::uint8_t *in = rgba.data();
    for (std::uint32_t &p : picture.pixels) {
        // The bytes 12 34 56 FF become 0x00123456; the alpha byte is skipped, not blended.
        p = (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8) | in[2];
        in += 4;
    }
    return picture;
}

std::optional<PngPicture> readPngFile(const std::filesystem::path &hostPath) {
    std::ifstream file(hostPath, std::ios::binary);
    if (!file)
        return std::nullopt;
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration. An empty file gives an empty vector, which decodePng refuses.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return decodePng(bytes);
}

} // namespace quillet::platform
