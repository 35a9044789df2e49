#pragma once
// JPEG pictures through libjpeg: our own memory source and error manager around the library, the
// rows decoded straight into the image's pixels.

#include "image/Image.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace quillet {

// A progressive file may have at most this many scans; more are taken as a damaged (or hostile)
// file, since each scan costs a pass over the whole picture.
inline constexpr int kMaxJpegScans = 100;

// Decodes a JPEG held in memory into |image| (in the display's depth with useDisplayDepth, else 32
// bits). A file that ends early still gives the whole picture, completed as the library fills it.
// False, with the image empty, when the library cannot decode the file; either way the user is told
// once. |path| names the file in the message.
bool decodeJpeg(Image &image, std::span<const uint8_t> bytes, std::u16string_view path, bool useDisplayDepth);

// Reads the file first; a missing file is reported and gives false.
bool decodeJpegFile(Image &image, std::u16string_view path, bool useDisplayDepth);

} // namespace quillet
