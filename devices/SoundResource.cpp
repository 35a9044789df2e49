#include "devices/SoundResource.h"

#include "framework/ResourceFiles.h"
#include "platform/files.h"

#include <cstdio>

namespace quillet {

namespace {

void printMessage(const std::u16string& text, const std::u16string& caption) {
    std::fprintf(stderr, "%s: %s\n", platform::toUtf8(caption).c_str(), platform::toUtf8(text).c_str());
}

SoundMessageHook& messageHook() {
    static SoundMessageHook hook = printMessage;
    return hook;
}

} // namespace

void setSoundMessageHook(SoundMessageHook hook) { messageHook() = hook ? std::move(hook) : printMessage; }

std::optional<std::vector<uint8_t>> readSoundFile(std::u16string_view folder, std::u16string_view fileName) {
    std::u16string path = normalisePath(joinPath(folder, fileName));
    auto bytes = readWholeFile(path);
    if (!bytes) {
        messageHook()(u"Error: can not find the sound / music '" + path + u"'.", u"Exception");
        return std::nullopt;
    }
    return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

} // namespace quillet
