#pragma once
// A sound the game plays: a wave for an effect voice or a module for the music voice. The speaker reads
// the fields of platform::AudioSource when it plays one.

#include "platform/audio.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// Load results. A resource that failed to load stays silent.
constexpr int kSoundLoaded = 0;
constexpr int kSoundUnsupported = -100; // a format or module kind we do not play
constexpr int kSoundMissing = -200;     // the file cannot be read
constexpr int kSoundBroken = -300;      // the file's structure is broken

// What a result code means, in words for the people reading a tool's output.
const char *soundResultMeaning(int code);

class SoundResource : public platform::AudioSource {
public:
    virtual ~SoundResource() = default;

protected:
    SoundResource() = default;
};

// Reads the sound file folder\fileName from disk or its archive; when it cannot be read, tells the user
// and returns none.
std::optional<std::vector<uint8_t>> readSoundFile(std::u16string_view folder, std::u16string_view fileName);

} // namespace quillet
