#pragma once

#include "content/generator/Picture.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quillet::content {

// Pixels of this colour become the GIF's transparent index.
constexpr uint32_t kTransparent = 0xFF00FF;

// Encodes one picture, or the frames of an animation (all the size of the first), as a GIF89a file
// with one global palette. Pictures with more than 255 colours get a palette of 255 made for them by
// median cut, each pixel taking its nearest entry.
// Animations loop forever and show each frame for delayCs hundredths of a second.
// Returns nothing when the frames are empty or of different sizes.
std::optional<std::vector<uint8_t>> encodeGif(const std::vector<Picture> &frames, int delayCs = 0);

// The LZW code stream of a GIF image (without the leading minimum code size byte and without the
// sub-block framing), exposed for the round-trip test of the encoder.
std::vector<uint8_t> lzwEncode(const std::vector<uint8_t> &indices, int minCodeSize);

} // namespace quillet::content
