#pragma once

#include "content/generator/Picture.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quillet::content {

// Baseline JPEG of a picture through libjpeg's compressor; the same picture always gives the same bytes.
std::optional<std::vector<uint8_t>> encodeJpeg(const Picture &picture, int quality = 88);

} // namespace quillet::content
