/*
 * Fetches the raw bytes for the sound loaders and puts their result codes into words. A failed
 * read is reported to the user here, so a loader only has to turn the empty result into
 * kSoundMissing.
 */
#include "devices/SoundResource.h"

#include "platform/files.h"
#include "resources/ResourceFiles.h"
#include "resources/UserMessages.h"

namespace quillet {

const char *soundResultMeaning(int code) {
    switch (code) {
    case kSoundLoaded:
        return "loaded";
    case kSoundUnsupported:
        return "a format or module kind the program does not play";
    case kSoundMissing:
        return "the file can not be read";
    case kSoundBroken:
        return "the file's structure is broken";
    default:
        return "unknown result";
    }
}

std::optional<std::vector<uint8_t>> readSoundFile(std::u16string_view folder, std::u16string_view fileName) {
    // Built once, so that the read and the message speak of the same path.
    std::u16string path = normalisePath(joinPath(folder, fileName));
    platform::FileFailure failure = platform::FileFailure::None;
    auto bytes = readWholeFile(path, &failure);
    if (!bytes) {
        showUserMessage(
            fileMessage(u"Error: can not find the sound / music '" + platform::shownPath(path) + u"'.",
                        u"sound / music", path, failure),
            u"Exception", MessageIcon::Warning);
        return std::nullopt;
    }
    // A read that yields zero bytes gives an empty vector, not none, and is left to the loader's
    // size check.
    return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

} // namespace quillet
