/*
 * Drives giflib and libjpeg in memory, to make test files and to decode files independently of the
 * code under test. The GIF half passes vectors to giflib through its read and write callbacks, and
 * composes the decoded frames into full screens itself. The JPEG half compresses a generated
 * picture with the library's memory destination and decodes through an error handler that jumps
 * out instead of ending the process. Encoding is repeatable: the same options give the same
 * picture on each run, as the noise starts from a fixed seed.
 */
#include "Peers.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gif_lib.h>
#include <jpeglib.h>

namespace peers {

namespace {

// Output callback for giflib, which hands back in UserData the vector given to EGifOpen. The full
// length must be returned, because giflib takes any other count as a failed write.
int writeToVector(GifFileType *gif, const GifByteType *data, int length) {
    auto *out = static_cast<std::vector<uint8_t> *>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// Read position for giflib's input callback. The bytes are borrowed and must outlive the decoder,
// and at never passes their end, which keeps the subtraction in readFromVector from wrapping.
struct Reader {
    const std::vector<uint8_t> *bytes;
    size_t at;
};

int readFromVector(GifFileType *gif, GifByteType *data, int length) {
    auto *in = static_cast<Reader *>(gif->UserData);
    // Near the end fewer bytes are given than asked for: with 10 bytes, at 8 and length 5, n is 2.
    // giflib takes the short count as a read error, which is how a truncated file makes decoding
    // fail.
    const size_t n = std::min(size_t(length), in->bytes->size() - in->at);
    std::memcpy(data, in->bytes->data() + in->at, n);
    in->at += n;
    return int(n);
}

// The caller owns the returned map and frees it with GifFreeMapObject. Null stands for "no
// palette" in the giflib calls, and GifMakeMapObject also returns null for a count that is no
// power of two, such as 3.
ColorMapObject *makeMap(const std::vector<uint32_t> &palette) {
    if (palette.empty())
        return nullptr;
    std::vector<GifColorType> colours(palette.size());
    // The narrowing casts keep the low 8 bits, so 0x123456 splits into 0x12, 0x34 and 0x56.
    for (size_t i = 0; i < palette.size(); ++i)
        colours[i] = {GifByteType(palette[i] >> 16), GifByteType(palette[i] >> 8), GifByteType(palette[i])};
    return GifMakeMapObject(int(palette.size()), colours.data());
}

// An index past the end of the palette, or a missing palette, gives black instead of a read
// outside the map.
uint32_t mapColour(const ColorMapObject *map, int index) {
    if (!map || index >= map->ColorCount)
        return 0;
    const GifColorType &c = map->Colors[index];
    return uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
}

} // namespace

std::vector<uint8_t> encodeGif(const GifFile &file) {
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType *gif = EGifOpen(&out, writeToVector, &error);
    if (!gif)
        return {};
    // The version has to be chosen before the screen descriptor, because giflib writes the file
    // signature together with it.
    EGifSetGifVersion(gif, true);
    ColorMapObject *global = makeMap(file.globalPalette);
    EGifPutScreenDesc(gif, file.width, file.height, 8, file.background, global);
    for (const GifFrame &f : file.frames) {
        // A graphic control extension applies to the image that follows it, so it is written
        // before the image descriptor.
        if (f.control) {
            GraphicsControlBlock gcb{};
            gcb.DisposalMode = f.disposal;
            gcb.DelayTime = f.delay;
            gcb.TransparentColor = f.transparentIndex;
            GifByteType ext[4];
            const int n = EGifGCBToExtension(&gcb, ext);
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, n, ext);
        }
        ColorMapObject *local = makeMap(f.localPalette);
        EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, local);
        // Rows are copied here first because EGifPutLine wants a buffer it may write to, while the
        // frame is const.
        std::vector<GifPixelType> line(size_t(f.width));
        // Interlaced rows go to the encoder in the order they are stored.
        std::vector<int> order;
        if (f.interlaced) {
            // Four passes visit every row once: a height of 10 gives 0, 8, then 4, then 2, 6, then
            // 1, 3, 5, 7, 9.
            const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int p = 0; p < 4; ++p)
                for (int y = start[p]; y < f.height; y += step[p])
                    order.push_back(y);
        } else {
            for (int y = 0; y < f.height; ++y)
                order.push_back(y);
        }
        for (int y : order) {
            std::memcpy(line.data(), f.indices.data() + size_t(y) * size_t(f.width), size_t(f.width));
            EGifPutLine(gif, line.data(), f.width);
        }
        if (local)
            GifFreeMapObject(local);
    }
    // Closing writes the trailer through the callback, so out is complete only after this call.
    // giflib made its own copies of the palettes, which is why global is still freed here.
    EGifCloseFile(gif, &error);
    if (global)
        GifFreeMapObject(global);
    return out;
}

bool decodeGifReference(const std::vector<uint8_t> &bytes, int &width, int &height,
                        std::vector<ComposedFrame> &frames) {
    Reader reader{&bytes, 0};
    int error = 0;
    GifFileType *gif = DGifOpen(&reader, readFromVector, &error);
    if (!gif)
        return false;
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &error);
        return false;
    }
    width = gif->SWidth;
    height = gif->SHeight;
    const size_t screen = size_t(width) * size_t(height);
    // These three values carry over from frame to frame. A frame without a control block leaves
    // the transparency state as it was, but resets the disposal for its successor to 0.
    int previousDisposal = 0;
    bool latestTransparency = false;
    int latestIndex = 0;
    ColorMapObject grey{};
    std::vector<GifColorType> ramp(256);
    for (int i = 0; i < 256; ++i)
        ramp[size_t(i)] = {GifByteType(i), GifByteType(i), GifByteType(i)};
    grey.ColorCount = 256;
    grey.BitsPerPixel = 8;
    grey.Colors = ramp.data();
    const ColorMapObject *global = gif->SColorMap ? gif->SColorMap : &grey;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage &image = gif->SavedImages[i];
        GraphicsControlBlock gcb{};
        const bool hasControl = DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK;
        if (hasControl) {
            // Updated before the starting picture is chosen, so a frame's own control block
            // decides the colour that clears the area after a predecessor with disposal 2. If this
            // frame has no transparent index, the background index is used.
            latestTransparency = gcb.TransparentColor >= 0;
            if (latestTransparency)
                latestIndex = gcb.TransparentColor;
        }
        ComposedFrame frame;
        if (i > 0 && previousDisposal == 1)
            frame.pixels = frames.back().pixels;
        else if (i > 0 && previousDisposal == 2)
            frame.pixels.assign(screen,
                                mapColour(global, latestTransparency ? latestIndex : gif->SBackGroundColor));
        else
            frame.pixels.assign(screen, 0);
        // Replaced only after the starting picture is made, since a disposal says what happens to
        // its frame before the next one is drawn.
        previousDisposal = hasControl ? gcb.DisposalMode : 0;
        const ColorMapObject *map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : global;
        const GifImageDesc &d = image.ImageDesc;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                // Clips to the screen: on a screen 5 wide, a frame at left 3 with width 4 keeps
                // columns 3 and 4. Without the test on sx the other two would land in the next
                // row. Transparent pixels are written like the rest; callers recognise them by
                // key.
                const int sx = d.Left + x, sy = d.Top + y;
                if (sx < width && sy < height)
                    frame.pixels[size_t(sy) * size_t(width) + size_t(sx)] =
                        mapColour(map, image.RasterBits[size_t(y) * size_t(d.Width) + size_t(x)]);
            }
        if (hasControl) {
            frame.delay = gcb.DelayTime;
            if (gcb.TransparentColor >= 0)
                frame.key = mapColour(map, gcb.TransparentColor);
        }
        frames.push_back(std::move(frame));
    }
    DGifCloseFile(gif, &error);
    return true;
}

std::vector<uint8_t> encodeJpeg(const JpegOptions &o) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error handler must be in place before the compressor is created, as creation itself can
    // report errors.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(o.width);
    info.image_height = JDIMENSION(o.height);
    // A scan script forces one component, because each of its scans names component 0 alone.
    const bool gray = o.grayscale || o.scans > 0;
    info.input_components = gray ? 1 : o.cmyk ? 4 : 3;
    info.in_color_space = gray ? JCS_GRAYSCALE : o.cmyk ? JCS_CMYK : JCS_RGB;
    // Depends on the input colour space and overwrites the other settings, so quality, scans and
    // sampling are set after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, o.quality, TRUE);
    // Many small scans: DC and each AC coefficient on its own, first at half precision, then refined.
    std::vector<jpeg_scan_info> script;
    if (o.scans > 0) {
        script.push_back({1, {0}, 0, 0, 0, 1});
        for (int k = 1; k < 64; ++k)
            script.push_back({1, {0}, k, k, 0, 1});
        script.push_back({1, {0}, 0, 0, 1, 0});
        for (int k = 1; k < 64; ++k)
            script.push_back({1, {0}, k, k, 1, 0});
        // The full script has 1 + 63 + 1 + 63 = 128 scans. With 64 it stops after the first pass
        // of every coefficient, which leaves the lowest bit unrefined.
        script.resize(size_t(std::min(o.scans, 128)));
        info.scan_info = script.data();
        info.num_scans = int(script.size());
    }
    if (!gray && !o.cmyk) {
        // Colour differences keep their 1 x 1 factors, so 2 x 2 here stores them at half width and
        // half height, 2 x 1 at half width.
        info.comp_info[0].h_samp_factor = o.hSampling;
        info.comp_info[0].v_samp_factor = o.vSampling;
    }
    // Installs libjpeg's own scan script, replacing the one above if both options are set.
    if (o.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    const int components = info.input_components;
    std::vector<uint8_t> row(size_t(o.width) * size_t(components));
    uint32_t noise = 12345;
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < o.width; ++x)
            for (int c = 0; c < components; ++c) {
                noise = noise * 1103515245u + 12345u;
                // For 100 x 60, x 10, y 20 and channel 0 this is 130 * 255 / 160 = 207 plus noise
                // from 0 to 15. Towards the far corner the sum passes 255, hence the clamp.
                const int v = (x * (3 + c) + y * (5 - c)) * 255 / (o.width + o.height) + int(noise >> 28);
                row[size_t(x * components + c)] = uint8_t(std::min(255, v));
            }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    // The library may move the buffer as it grows, and buffer and size are final only after
    // finishing. The memory comes from malloc and is ours to free.
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

namespace {

// pub must stay the first member: libjpeg knows only its address, and jumpOut casts that back to
// the whole struct.
struct JumpingError {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return; its default handler ends the process, which
// would take the test program down.
[[noreturn]] void jumpOut(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JumpingError *>(info->err)->jump, 1);
}
void quiet(j_common_ptr) {}

// Plain C data only between the jump and its target.
bool runReference(jpeg_decompress_struct &info, const uint8_t *data, size_t size, int &width, int &height,
                  uint8_t *(*grow)(void *, size_t), void *target) {
    auto *error = reinterpret_cast<JumpingError *>(info.err);
    // Set before the first library call that can fail. The direct call yields 0, a jump from
    // jumpOut yields 1. After a failure width, height and the target may already have been
    // changed.
    if (setjmp(error->jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Must come after the header, which picks a default, and before the start, which fixes the
    // conversion. Grayscale files thus give three equal bytes a pixel too.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    width = int(info.output_width);
    height = int(info.output_height);
    // The size is known only after the start. Growing through a callback keeps the vector out of
    // this function; 21 x 13 asks for 819 bytes.
    uint8_t *pixels = grow(target, size_t(width) * size_t(height) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + size_t(info.output_scanline) * size_t(width) * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

bool decodeJpegReference(const std::vector<uint8_t> &bytes, int &width, int &height,
                         std::vector<uint8_t> &rgb) {
    jpeg_decompress_struct info;
    JumpingError error;
    info.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = jumpOut;
    error.pub.output_message = quiet;
    // Captures nothing, so it converts to the plain function pointer that runReference takes.
    auto grow = [](void *target, size_t n) {
        auto *v = static_cast<std::vector<uint8_t> *>(target);
        v->resize(n);
        return v->data();
    };
    return runReference(info, bytes.data(), bytes.size(), width, height, grow, &rgb);
}

} // namespace peers
