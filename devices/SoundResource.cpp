#include "devices/SoundResource.h"

#include "platform/files.h"
#include "resources/ResourceFiles.h"
#include "resources/UserMessages.h"

namespace quillet {

std::optional<std::vector<uint8_t>> readSoundFile(std::u16string_view folder, std::u16string_view fileName) {
    std::u16string path = normalisePath(joinPath(folder, fileName));
    auto bytes = readWholeFile(path);
    if (!bytes) {
        showUserMessage(u"Error: can not find the sound / music '" + path + u"'.", u"Exception",
                        MessageIcon::Warning);
        return std::nullopt;
    }
    return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

} // namespace quillet
