/*
 * Reads picture files whole and tells the user about problems with them. Messages go to one hook
 * shared by the whole program, or to stderr while none is set. Reading shows no message itself:
 * the caller gets an empty result and decides whether to report the missing image.
 */
#include "scene/ImageServices.h"

#include "platform/files.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace quillet {

namespace {

ImageMessageHook& messageHook() {
    // Built on the first call, so a hook can be set even while other globals are being
    // initialised.
    static ImageMessageHook hook;
    return hook;
}

} // namespace

void setImageMessageHook(ImageMessageHook hook) { messageHook() = std::move(hook); }

void showImageMessage(std::u16string_view text, std::u16string_view caption, MessageIcon icon) {
    if (messageHook()) {
        messageHook()(text, caption, icon);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", platform::toUtf8(caption).c_str(), platform::toUtf8(text).c_str());
}

std::u16string formatImageMessage(std::u16string_view format, std::u16string_view path) {
    std::u16string text(format);
    // Only the first "%s" is filled; one inside the path stays as it is.
    if (auto at = text.find(u"%s"); at != std::u16string::npos)
        text.replace(at, 2, path);
    return text;
}

std::optional<std::vector<uint8_t>> readImageFile(std::u16string_view path) {
    // Paths keep the device's "\" separators inside the program; the host wants "/".
    std::string host = platform::toUtf8(path);
    for (auto& c : host)
        if (c == '\\')
            c = '/';
    std::ifstream in(host, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return std::nullopt;
    return bytes;
}

void reportMissingImage(std::u16string_view path) {
    showImageMessage(formatImageMessage(u"Error: can not find the image '%s'.", path), u"Exception",
                     MessageIcon::Warning);
}

std::u16string_view fileNameOf(std::u16string_view path) {
    // A "\" wins even over a later "/": "a\b/c.png" gives "b/c.png".
    auto at = path.rfind(u'\\');
    if (at == std::u16string_view::npos)
        at = path.rfind(u'/');
    return at == std::u16string_view::npos ? path : path.substr(at + 1);
}

} // namespace quillet
