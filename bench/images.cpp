// Picture decoding and blits. Each pair measures our code and a peer on the same bytes:
//   Gif/ours, Gif/giflib       our decoder into 32-bit frames; giflib's DGifSlurp plus palette expansion
//   Jpeg/ours, Jpeg/libjpeg    our glue into a 32- or 16-bit image; a bare libjpeg loop writing 4-byte
//                              pixels straight into a fresh buffer (Jpeg/libjpeg/rgb: 3-byte RGB
//                              instead, Jpeg/libjpeg/rgb565: the library's 2-byte RGB565)
//   Copy/ours, Copy/platform   Image::copy; the platform drawing context's copy
//   Stretch/ours, Stretch/platform   Image::stretch (enlarging); the platform's stretched copy
// Every benchmark counts pixels as items, so items_per_second is pixels per second.
#include "image/GifDecoder.h"
#include "image/ImageServices.h"
#include "image/JpegDecoder.h"

#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>

namespace {

using quillet::Image;

// A 256-colour picture with smooth areas, edges and some noise, as a dithered photo looks.
uint8_t sampleIndex(int x, int y, int frame, uint32_t &noise) {
    noise = noise * 1103515245u + 12345u;
    const int smooth = ((x + frame * 7) / 5 + (y / 3)) & 0xFF;
    return uint8_t((noise >> 29) == 0 ? (noise >> 16) & 0xFF : smooth);
}

int writeBytes(GifFileType *gif, const GifByteType *data, int length) {
    auto *out = static_cast<std::vector<uint8_t> *>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// An animation of `frames` full frames of w x h, made by giflib's encoder.
std::vector<uint8_t> makeGif(int w, int h, int frames) {
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType *gif = EGifOpen(&out, writeBytes, &error);
    std::vector<GifColorType> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[size_t(i)] = {GifByteType(i), GifByteType(255 - i), GifByteType(i * 7)};
    ColorMapObject *map = GifMakeMapObject(256, colours.data());
    EGifPutScreenDesc(gif, w, h, 8, 0, map);
    std::vector<GifPixelType> line(static_cast<size_t>(w));
    uint32_t noise = 1;
    for (int f = 0; f < frames; ++f) {
        EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                line[size_t(x)] = sampleIndex(x, y, f, noise);
            EGifPutLine(gif, line.data(), w);
        }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

const std::vector<uint8_t> &gifFile() {
    static const std::vector<uint8_t> bytes = makeGif(320, 240, 8);
    return bytes;
}
constexpr int64_t kGifPixels = 320 * 240 * 8;

void silence() {
    quillet::setUserMessageHook([](std::u16string_view, std::u16string_view, quillet::MessageIcon) {});
}

void gifOurs(benchmark::State &state) {
    silence();
    for (auto _ : state) {
        std::vector<Image> frames;
        quillet::decodeGif(gifFile(), u"bench.gif", frames, false, false);
        benchmark::DoNotOptimize(frames.data());
    }
    state.SetItemsProcessed(state.iterations() * kGifPixels);
}

struct GifReader {
    const std::vector<uint8_t> *bytes;
    size_t at;
};

int readBytes(GifFileType *gif, GifByteType *data, int length) {
    auto *in = static_cast<GifReader *>(gif->UserData);
    const size_t n = std::min(size_t(length), in->bytes->size() - in->at);
    std::memcpy(data, in->bytes->data() + in->at, n);
    in->at += n;
    return int(n);
}

void gifGiflib(benchmark::State &state) {
    for (auto _ : state) {
        GifReader reader{&gifFile(), 0};
        int error = 0;
        GifFileType *gif = DGifOpen(&reader, readBytes, &error);
        DGifSlurp(gif);
        // Palette expansion: each frame into a 32-bit picture of its own.
        std::vector<std::vector<uint32_t>> frames(size_t(gif->ImageCount));
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage &s = gif->SavedImages[i];
            const ColorMapObject *map = s.ImageDesc.ColorMap ? s.ImageDesc.ColorMap : gif->SColorMap;
            uint32_t table[256] = {};
            for (int c = 0; c < map->ColorCount; ++c)
                table[c] = uint32_t(map->Colors[c].Red) << 16 | uint32_t(map->Colors[c].Green) << 8 |
                           map->Colors[c].Blue;
            const size_t n = size_t(s.ImageDesc.Width) * size_t(s.ImageDesc.Height);
            frames[size_t(i)].resize(n);
            for (size_t p = 0; p < n; ++p)
                frames[size_t(i)][p] = table[s.RasterBits[p]];
        }
        benchmark::DoNotOptimize(frames.data());
        DGifCloseFile(gif, &error);
    }
    state.SetItemsProcessed(state.iterations() * kGifPixels);
}

// A photo-like JPEG of 1024 x 768, 4:2:0, quality 85, made by libjpeg's compressor.
const std::vector<uint8_t> &jpegFile() {
    static const std::vector<uint8_t> bytes = [] {
        jpeg_compress_struct info;
        jpeg_error_mgr error;
        info.err = jpeg_std_error(&error);
        jpeg_create_compress(&info);
        unsigned char *buffer = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = 1024;
        info.image_height = 768;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 85, TRUE);
        jpeg_start_compress(&info, TRUE);
        std::vector<uint8_t> row(1024 * 3);
        uint32_t noise = 7;
        while (info.next_scanline < info.image_height) {
            for (int x = 0; x < 1024; ++x)
                for (int c = 0; c < 3; ++c)
                    row[size_t(x * 3 + c)] = sampleIndex(x + c * 50, int(info.next_scanline), c, noise);
            JSAMPROW r = row.data();
            jpeg_write_scanlines(&info, &r, 1);
        }
        jpeg_finish_compress(&info);
        std::vector<uint8_t> out(buffer, buffer + size);
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return out;
    }();
    return bytes;
}
constexpr int64_t kJpegPixels = 1024 * 768;

void jpegOurs(benchmark::State &state) {
    silence();
    const bool sixteen = state.range(0) == 16;
    Image::setDisplayDepth(16);
    for (auto _ : state) {
        Image image;
        if (!quillet::decodeJpeg(image, jpegFile(), u"bench.jpg", sixteen))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image.pixels());
    }
    state.SetItemsProcessed(state.iterations() * kJpegPixels);
}

// The bare loop: the library's own memory source and error manager, its 4-byte B, G, R, X output (the
// same bytes per pixel as our 32-bit image, though with the filler the library chooses), one row at
// a time straight into a buffer the size of the picture that, like an image's pixels, comes as fresh
// zero pages. With `bytesPerPixel` 3 it is plain RGB output instead, and with 2 the library's own
// RGB565 (undithered, as ours is), the same output as our 16-bit image.
void jpegLibjpeg(benchmark::State &state) {
    const auto bytesPerPixel = size_t(state.range(0));
    for (auto _ : state) {
        jpeg_decompress_struct info;
        jpeg_error_mgr error;
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, jpegFile().data(), static_cast<unsigned long>(jpegFile().size()));
        jpeg_read_header(&info, TRUE);
        info.out_color_space = bytesPerPixel == 4 ? JCS_EXT_BGRX : bytesPerPixel == 2 ? JCS_RGB565 : JCS_RGB;
        info.dither_mode = JDITHER_NONE;
        jpeg_start_decompress(&info);
        const size_t pitch = size_t(info.output_width) * bytesPerPixel;
        std::unique_ptr<uint8_t, decltype(&std::free)> pixels(
            static_cast<uint8_t *>(std::calloc(pitch * info.output_height, 1)), &std::free);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = pixels.get() + size_t(info.output_scanline) * pitch;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.get());
    }
    state.SetItemsProcessed(state.iterations() * kJpegPixels);
}

Image picture(int w, int h, bool sixteen) {
    Image image;
    image.create(w, h, sixteen);
    uint32_t noise = 3;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t rgb = uint32_t(sampleIndex(x, y, 0, noise)) * 0x010203u & 0xFFFFFF;
            if (sixteen)
                reinterpret_cast<uint16_t *>(image.row(y))[x] = quillet::toRgb565(rgb);
            else
                reinterpret_cast<uint32_t *>(image.row(y))[x] = rgb;
        }
    return image;
}

// range(0): bits per pixel; range(1): 1 with a colour key.
void copyOurs(benchmark::State &state) {
    const bool sixteen = state.range(0) == 16;
    Image::setDisplayDepth(16);
    Image source = picture(640, 480, sixteen), target = picture(640, 480, sixteen);
    if (state.range(1))
        source.transparentColor = int32_t(source.pixelRgb(3, 3));
    for (auto _ : state) {
        Image::copy(source, target, 0, 0, -1, -1, -1, -1, false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}

void copyPlatform(benchmark::State &state) {
    const bool sixteen = state.range(0) == 16;
    Image::setDisplayDepth(16);
    Image source = picture(640, 480, sixteen), target = picture(640, 480, sixteen);
    auto *from = source.context();
    auto *to = target.context();
    const uint32_t key = source.pixelRgb(3, 3);
    for (auto _ : state) {
        if (state.range(1))
            to->copyKeyedFrom(*from, 0, 0, {0, 0, 640, 480}, key);
        else
            to->copyFrom(*from, 0, 0, {0, 0, 640, 480});
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}

// 320 x 240 enlarged to 800 x 600 (range(1) 0), or 800 x 600 shrunk to 320 x 240 with smoothing
// (range(1) 1); pixels counted at the destination.
void stretchOurs(benchmark::State &state) {
    const bool sixteen = state.range(0) == 16, shrink = state.range(1) == 1;
    Image::setDisplayDepth(16);
    Image source = shrink ? picture(800, 600, sixteen) : picture(320, 240, sixteen);
    Image target = shrink ? picture(320, 240, sixteen) : picture(800, 600, sixteen);
    for (auto _ : state) {
        Image::stretch(source, target, 0, 0, target.width(), target.height(), -1, -1, -1, -1, true);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * target.width() * target.height());
}

void stretchPlatform(benchmark::State &state) {
    const bool sixteen = state.range(0) == 16, shrink = state.range(1) == 1;
    Image::setDisplayDepth(16);
    Image source = shrink ? picture(800, 600, sixteen) : picture(320, 240, sixteen);
    Image target = shrink ? picture(320, 240, sixteen) : picture(800, 600, sixteen);
    auto *from = source.context();
    auto *to = target.context();
    for (auto _ : state) {
        to->stretchFrom(*from, {0, 0, target.width(), target.height()},
                        {0, 0, source.width(), source.height()});
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * target.width() * target.height());
}

} // namespace

BENCHMARK(gifOurs)->Name("Gif/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(gifGiflib)->Name("Gif/giflib")->Unit(benchmark::kMillisecond);
BENCHMARK(jpegOurs)->Name("Jpeg/ours")->Arg(32)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(jpegLibjpeg)->Name("Jpeg/libjpeg")->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(jpegLibjpeg)->Name("Jpeg/libjpeg/rgb")->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(jpegLibjpeg)->Name("Jpeg/libjpeg/rgb565")->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(copyOurs)->Name("Copy/ours")->ArgsProduct({{16, 32}, {0, 1}});
BENCHMARK(copyPlatform)->Name("Copy/platform")->ArgsProduct({{16, 32}, {0, 1}});
BENCHMARK(stretchOurs)->Name("Stretch/ours")->ArgsProduct({{16, 32}, {0, 1}});
BENCHMARK(stretchPlatform)->Name("Stretch/platform")->ArgsProduct({{16, 32}, {0, 1}});

BENCHMARK_MAIN();
