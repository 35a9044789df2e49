/*
 * Accepts or refuses a module by its four signature bytes, then keeps the accepted bytes unparsed
 * beside the playback fields. Loading from a file ends in loadFromBytes, so bytes from disk and
 * from memory pass the same check.
 */
#include "devices/ModuleResource.h"

#include <memory>

namespace quillet {

namespace {

constexpr size_t kSignatureOffset = 1080;

bool isDigit(uint8_t c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<int> moduleChannels(std::span<const uint8_t> file) {
    if (file.size() < kSignatureOffset + 4)
        return std::nullopt;
    const uint8_t *s = file.data() + kSignatureOffset;
    if (s[0] == 'M' && s[2] == 'K')
        return 4;
    if (isDigit(s[0]) && s[1] == 'C')
        return s[0] - '0';
    // "16CH" gives 1 * 10 + 6 = 16; the one-digit test above passes it by because its second byte
    // is '6'.
    if (isDigit(s[0]) && isDigit(s[1]) && s[2] == 'C')
        return (s[0] - '0') * 10 + (s[1] - '0');
    return std::nullopt;
}

ModuleResource::ModuleResource() {
    balance = 255;
    isMusic = 1;
}

int ModuleResource::load(std::u16string_view folder, std::u16string_view fileName) {
    auto bytes = readSoundFile(folder, fileName);
    if (!bytes)
        return kSoundMissing;
    return loadFromBytes(std::move(*bytes));
}

int ModuleResource::loadFromBytes(std::vector<uint8_t> file) {
    // Checked before any field is set, so a refused file leaves the resource as it was.
    if (!moduleChannels(file))
        return kSoundUnsupported; // the bytes go with `file`
    data = std::make_shared<const std::vector<uint8_t>>(std::move(file));
    baseRate = playRate = 44100;
    step = 128;
    ownsData = 1;
    return kSoundLoaded;
}

} // namespace quillet
