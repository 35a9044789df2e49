#pragma once
// What the picture loaders need from the rest of the program: the bytes of a file, and telling the
// user of a missing or broken picture (resources/UserMessages.h).

#include "platform/files.h"
#include "resources/UserMessages.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillet {

// Replaces `format`'s "%s" with the path, shown as the host names it.
std::u16string formatImageMessage(std::u16string_view format, std::u16string_view path);

// The whole file, from disk or from its folder's archive; none, with failure saying why, when it
// cannot be read.
std::optional<std::string> readImageFile(std::u16string_view path, platform::FileFailure &failure);
inline std::span<const uint8_t> bytesOf(const std::string &file) {
    return {reinterpret_cast<const uint8_t *>(file.data()), file.size()};
}

// "Error: can not find the image '%s'." with the caption "Exception"; a file that is there but was
// refused is named with the reason.
void reportMissingImage(std::u16string_view path, platform::FileFailure failure);

// The part of a path after its last "\", or failing that its last "/".
std::u16string_view fileNameOf(std::u16string_view path);

} // namespace quillet
