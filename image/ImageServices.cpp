/*
 * Connects the picture loaders to file reading and user messages: paths are put into message
 * texts, and a failed read's reason is passed on to the warning.
 */
#include "image/ImageServices.h"

#include "platform/files.h"
#include "resources/ResourceFiles.h"

namespace quillet {

std::u16string formatImageMessage(std::u16string_view format, std::u16string_view path) {
    std::u16string text(format);
    // Only the first "%s" is replaced; a format without one is returned unchanged.
    if (auto at = text.find(u"%s"); at != std::u16string::npos)
        text.replace(at, 2, platform::shownPath(path));
    return text;
}

std::optional<std::string> readImageFile(std::u16string_view path, platform::FileFailure &failure) {
    return readWholeFile(path, &failure);
}

void reportMissingImage(std::u16string_view path, platform::FileFailure failure) {
    showUserMessage(fileMessage(formatImageMessage(u"Error: can not find the image '%s'.", path), u"image",
                                path, failure),
                    u"Exception", MessageIcon::Warning);
}

std::u16string_view fileNameOf(std::u16string_view path) {
    auto at = path.rfind(u'\\');
    // A "/" counts only if there is no "\" at all: "a\b/c.gif" gives "b/c.gif".
    if (at == std::u16string_view::npos)
        at = path.rfind(u'/');
    return at == std::u16string_view::npos ? path : path.substr(at + 1);
}

} // namespace quillet
