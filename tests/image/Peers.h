#pragma once
// The reference libraries the image tests compare against: giflib writes and reads GIF files, libjpeg
// writes and reads JPEG files, all in memory.

#include <cstdint>
#include <string>
#include <vector>

namespace peers {

// One GIF frame to encode: indices into its palette (or the global one), width x height.
struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    std::vector<uint32_t> localPalette; // 0x00RRGGBB, size a power of two; empty for the global one
    std::vector<uint8_t> indices;
    bool control = false; // write a graphic control extension
    int disposal = 0;
    int delay = 0; // hundredths of a second
    int transparentIndex = -1;
};

struct GifFile {
    int width = 0, height = 0;
    int background = 0;
    std::vector<uint32_t> globalPalette; // empty: none
    std::vector<GifFrame> frames;
};

// giflib's encoder.
std::vector<uint8_t> encodeGif(const GifFile &file);

// giflib's decoder, composed into screen-size 0x00RRGGBB frames: each frame starts from the previous
// one (disposal 1), the global colour at the transparent or background index (disposal 2) or zeros,
// then every pixel of the frame rectangle inside the screen is written from its palette.
struct ComposedFrame {
    std::vector<uint32_t> pixels;
    int delay = 0;
    int64_t key = -1;
};
bool decodeGifReference(const std::vector<uint8_t> &bytes, int &width, int &height,
                        std::vector<ComposedFrame> &frames);

struct JpegOptions {
    int width = 0, height = 0;
    bool grayscale = false;
    bool progressive = false;
    int quality = 85;
    int hSampling = 2, vSampling = 2; // of the luminance component (colour files)
    bool cmyk = false;
    int scans = 0; // > 0: a progressive grayscale file with this many scans (at most 128)
};
// libjpeg's compressor over a generated picture (a smooth pattern with some noise).
std::vector<uint8_t> encodeJpeg(const JpegOptions &options);
// libjpeg's RGB output (3 bytes a pixel); false when it could not decode.
bool decodeJpegReference(const std::vector<uint8_t> &bytes, int &width, int &height,
                         std::vector<uint8_t> &rgb);

} // namespace peers
