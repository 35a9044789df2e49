#pragma once
// What the picture loaders need from the rest of the program: the bytes of a file and the modal
// message box. Both are hooks, so that the application can put its own message box in and tests can
// watch what the user would be told.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace quillet {

enum class MessageIcon { Warning, Error };

using ImageMessageHook =
    std::function<void(std::u16string_view text, std::u16string_view caption, MessageIcon icon)>;

// Replaces the message box; an empty hook restores the default, which prints the message on stderr.
void setImageMessageHook(ImageMessageHook hook);
void showImageMessage(std::u16string_view text, std::u16string_view caption, MessageIcon icon);

// Replaces `format`'s "%s" with the path.
std::u16string formatImageMessage(std::u16string_view format, std::u16string_view path);

// The whole file, or none when it cannot be read.
std::optional<std::vector<uint8_t>> readImageFile(std::u16string_view path);

// "Error: can not find the image '%s'." with the caption "Exception".
void reportMissingImage(std::u16string_view path);

// The part of a path after its last "\", or failing that its last "/".
std::u16string_view fileNameOf(std::u16string_view path);

} // namespace quillet
