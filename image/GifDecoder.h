#pragma once
// Our GIF reader: the block structure, the colour tables, the graphic control extension and the
// variable-width LZW decoding. Frames come out as images of the logical screen size; transparency is
// not applied to the pixels but becomes each image's colour key.

#include "image/Image.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace quillet {

// All frames of one file together may hold at most this many pixels (four full-size 16-million-pixel
// frames, or hundreds of screen-sized ones); decoding stops at the frame that would pass it.
inline constexpr int64_t kMaxGifPixels = int64_t(1) << 26;

// Decodes a GIF held in memory into |frames| (appended in file order). With stopAfterFirst only the
// first frame is decoded. |path| names the file in messages. Problems are reported through the
// image message box and leave fewer frames (possibly none).
void decodeGif(std::span<const uint8_t> bytes, std::u16string_view path, std::vector<Image> &frames,
               bool stopAfterFirst, bool useDisplayDepth);

// Reads the file first; false only when it cannot be read.
bool decodeGifFile(std::u16string_view path, std::vector<Image> &frames, bool stopAfterFirst,
                   bool useDisplayDepth);

} // namespace quillet
