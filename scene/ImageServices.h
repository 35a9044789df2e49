#pragma once
// What the picture loaders need from the rest of the program: the bytes of a file and the modal
// message box. Both are hooks, so that the application can put its own message box in and tests can
// watch what the user would be told.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillet {

enum class MessageIcon { Warning, Error };

using ImageMessageHook =
    std::function<void(std::u16string_view text, std::u16string_view caption, MessageIcon icon)>;

// Replaces the message box; an empty hook restores the default, which prints the message on stderr.
void setImageMessageHook(ImageMessageHook hook);
void showImageMessage(std::u16string_view text, std::u16string_view caption, MessageIcon icon);

// Replaces `format`'s "%s" with the path.
std::u16string formatImageMessage(std::u16string_view format, std::u16string_view path);

// The whole file, from disk or from its folder's archive; none when it cannot be read.
std::optional<std::string> readImageFile(std::u16string_view path);
inline std::span<const uint8_t> bytesOf(const std::string& file) {
    return {reinterpret_cast<const uint8_t*>(file.data()), file.size()};
}

// "Error: can not find the image '%s'." with the caption "Exception".
void reportMissingImage(std::u16string_view path);

// The part of a path after its last "\", or failing that its last "/".
std::u16string_view fileNameOf(std::u16string_view path);

} // namespace quillet
