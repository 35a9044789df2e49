#include "image/JpegDecoder.h"

#include "image/ImageServices.h"
#include "image/MemoryStream.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace quillet {

namespace {

constexpr size_t kEndMarkerBuffer = 2;
// The library's own working memory (a progressive file keeps every coefficient of the picture).
constexpr long kMaxLibraryMemory = 256L << 20;

// Everything below is plain C data: the error manager leaves the library with a long jump, which must
// never pass over an object that has something to release.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    const char16_t *path;
    size_t pathLength;
    bool messageShown;
    const char *ownReason; // set when the refusal is ours rather than the library's
};

// Leaves the library with our own reason in the message instead of the code's stock text.
[[noreturn]] void refuse(j_common_ptr info, const char *reason) {
    reinterpret_cast<ErrorManager *>(info->err)->ownReason = reason;
    ERREXIT(info, JERR_IMAGE_TOO_BIG);
    std::abort(); // ERREXIT does not return
}

struct SourceManager {
    jpeg_source_mgr pub;
    MemoryStream *stream;
    JOCTET *buffer;
    boolean startOfFile;
};

struct Decoder {
    jpeg_decompress_struct info;
    ErrorManager error;
    jpeg_progress_mgr progress;
};

// One message per file, whatever number of warnings and errors the library reports for it.
void outputMessage(j_common_ptr info) {
    auto *error = reinterpret_cast<ErrorManager *>(info->err);
    if (error->messageShown)
        return;
    error->messageShown = true;
    // The library's own words say what was wrong ("Premature end of JPEG file", ...).
    char reason[JMSG_LENGTH_MAX] = {};
    if (error->ownReason)
        std::snprintf(reason, sizeof reason, "%s", error->ownReason);
    else
        error->pub.format_message(info, reason);
    showUserMessage(formatImageMessage(u"Error happened when loading image:\n%s\n",
                                       std::u16string_view(error->path, error->pathLength)) +
                        platform::fromUtf8(reason),
                    u"Error", MessageIcon::Error);
}

void emitMessage(j_common_ptr info, int level) {
    jpeg_error_mgr *error = info->err;
    if (level < 0) {
        if (error->num_warnings == 0 || error->trace_level >= 3)
            error->output_message(info);
        ++error->num_warnings;
    } else if (error->trace_level >= level) {
        error->output_message(info);
    }
}

[[noreturn]] void errorExit(j_common_ptr info) {
    info->err->output_message(info);
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1);
}

void resetErrorManager(j_common_ptr info) {
    info->err->num_warnings = 0;
    info->err->msg_code = 0;
}

void initSource(j_decompress_ptr info) {
    reinterpret_cast<SourceManager *>(info->src)->startOfFile = TRUE;
}

// The file is in memory already, so the library reads it where it lies: the whole rest of the
// stream at once, which also lets it take its fast Huffman path everywhere. Only the end-of-image
// marker made up for a file that ends early goes through the small buffer.
boolean fillInputBuffer(j_decompress_ptr info) {
    auto *src = reinterpret_cast<SourceManager *>(info->src);
    MemoryStream &stream = *src->stream;
    const int32_t n = stream.remaining();
    if (n > 0) {
        src->pub.next_input_byte = stream.data() + stream.tell();
        src->pub.bytes_in_buffer = size_t(n);
        stream.seek(stream.tell() + n);
    } else {
        if (src->startOfFile)
            ERREXIT(info, JERR_INPUT_EMPTY);
        // Ends the picture here: the library completes what it could not read.
        WARNMS(info, JWRN_JPEG_EOF);
        src->buffer[0] = JOCTET(0xFF);
        src->buffer[1] = JOCTET(JPEG_EOI);
        src->pub.next_input_byte = src->buffer;
        src->pub.bytes_in_buffer = 2;
    }
    src->startOfFile = FALSE;
    return TRUE;
}

void skipInputData(j_decompress_ptr info, long count) {
    if (count <= 0)
        return;
    auto *src = info->src;
    size_t n = size_t(count);
    while (n > src->bytes_in_buffer) {
        n -= src->bytes_in_buffer;
        fillInputBuffer(info);
    }
    src->next_input_byte += n;
    src->bytes_in_buffer -= n;
}

void termSource(j_decompress_ptr) {}

void watchScans(j_common_ptr info) {
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxJpegScans)
        refuse(info, "more scans than the program reads");
}

// Four pixels at a time, in the vector registers every target has.
using Pixels4 = uint32_t __attribute__((vector_size(16)));
using Packed4 = uint16_t __attribute__((vector_size(8)));

// The 32-bit rows come from the library as B, G, R, 0xFF; our pixels keep the top byte 0.
void copyClearingTopBytes(const uint8_t *from, uint8_t *to, int32_t width) {
    int32_t i = 0;
    for (; i + 4 <= width; i += 4) {
        Pixels4 p;
        std::memcpy(&p, from + 4 * i, 16);
        p &= 0x00FFFFFF;
        std::memcpy(to + 4 * i, &p, 16);
    }
    for (; i < width; ++i) {
        std::memcpy(to + 4 * i, from + 4 * i, 3);
        to[4 * i + 3] = 0;
    }
}

void packRgb565(const uint8_t *from, uint16_t *to, int32_t width) {
    int32_t i = 0;
    for (; i + 4 <= width; i += 4) {
        Pixels4 p;
        std::memcpy(&p, from + 4 * i, 16);
        const Pixels4 q = ((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F);
        const Packed4 packed = __builtin_convertvector(q, Packed4);
        std::memcpy(to + i, &packed, 8);
    }
    for (; i < width; ++i) {
        uint32_t p;
        std::memcpy(&p, from + 4 * i, 4);
        to[i] = toRgb565(p);
    }
}

// The part that runs the library. It holds no object with a destructor, so the error manager's jump
// back to it skips nothing that would leak; the image it fills belongs to the caller.
bool runDecoder(Decoder &d, MemoryStream &stream, Image &image, bool useDisplayDepth) {
    jpeg_decompress_struct &info = d.info;
    if (setjmp(d.error.jump)) {
        jpeg_destroy_decompress(&info);
        image.destroy();
        return false;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = kMaxLibraryMemory;

    auto *src = static_cast<SourceManager *>(
        info.mem->alloc_small(reinterpret_cast<j_common_ptr>(&info), JPOOL_PERMANENT, sizeof(SourceManager)));
    src->buffer = static_cast<JOCTET *>(
        info.mem->alloc_small(reinterpret_cast<j_common_ptr>(&info), JPOOL_PERMANENT, kEndMarkerBuffer));
    src->stream = &stream;
    src->startOfFile = TRUE;
    src->pub.init_source = initSource;
    src->pub.fill_input_buffer = fillInputBuffer;
    src->pub.skip_input_data = skipInputData;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = termSource;
    src->pub.bytes_in_buffer = 0;
    src->pub.next_input_byte = nullptr;
    info.src = &src->pub;
    d.progress.progress_monitor = watchScans;
    info.progress = &d.progress;

    jpeg_read_header(&info, TRUE);
    if (int64_t(info.image_width) * info.image_height > kMaxImagePixels)
        refuse(reinterpret_cast<j_common_ptr>(&info), "more pixels than the program reads");
    // The library's colours are those of its RGB output; we ask for them as 32-bit words, its
    // fastest conversion, into a one-row buffer, and move each row into the image in our format (top
    // byte 0, or RGB565) in the same pass. The buffer is deliberately not 16-byte aligned: the
    // library writes aligned rows around the cache, which would send our pass to main memory.
    const bool sixteen = useDisplayDepth && Image::displayDepth() == 16;
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);

    if (!image.create(int32_t(info.output_width), int32_t(info.output_height), useDisplayDepth))
        refuse(reinterpret_cast<j_common_ptr>(&info), "not enough memory for the picture");
    const int32_t width = image.width();
    JSAMPARRAY buffer = info.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               JDIMENSION(width) * 4 + 32, 1);
    JSAMPROW row = buffer[0] + 4;
    while (info.output_scanline < info.output_height) {
        uint8_t *target = image.row(int32_t(info.output_scanline));
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            break;
        if (sixteen)
            packRgb565(row, reinterpret_cast<uint16_t *>(target), width);
        else
            copyClearingTopBytes(row, target, width);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

bool decodeJpeg(Image &image, std::span<const uint8_t> bytes, std::u16string_view path,
                bool useDisplayDepth) {
    image.destroy();
    MemoryStream stream(bytes.data(), int32_t(std::min<size_t>(bytes.size(), INT32_MAX)));
    auto d = std::make_unique<Decoder>();
    std::memset(d.get(), 0, sizeof(Decoder));
    d->info.err = jpeg_std_error(&d->error.pub);
    d->error.pub.error_exit = errorExit;
    d->error.pub.output_message = outputMessage;
    d->error.pub.emit_message = emitMessage;
    d->error.pub.reset_error_mgr = resetErrorManager;
    d->error.pub.trace_level = 0;
    d->error.path = path.data();
    d->error.pathLength = path.size();
    d->error.messageShown = false;
    return runDecoder(*d, stream, image, useDisplayDepth);
}

bool decodeJpegFile(Image &image, std::u16string_view path, bool useDisplayDepth) {
    image.destroy();
    platform::FileFailure failure = platform::FileFailure::None;
    const auto bytes = readImageFile(path, failure);
    if (!bytes) {
        reportMissingImage(path, failure);
        return false;
    }
    return decodeJpeg(image, bytesOf(*bytes), path, useDisplayDepth);
}

} // namespace quillet
