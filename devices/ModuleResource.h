#pragma once
// A MOD module for the music voice. We only check that the file is a module kind the player knows; the
// player reads the rest.

#include "devices/SoundResource.h"

#include <span>

namespace quillet {

// The channel count a module's signature at offset 1080 announces, or none when the file does not
// carry one we play ("M.K." and kin for 4, "6CHN", "8CHN", "16CH", ...).
std::optional<int> moduleChannels(std::span<const uint8_t> file);

class ModuleResource : public SoundResource {
public:
    ModuleResource();

    // Returns kSoundLoaded, kSoundMissing or kSoundUnsupported.
    int load(std::u16string_view folder, std::u16string_view fileName);
    int loadFromBytes(std::vector<uint8_t> file);
};

} // namespace quillet
