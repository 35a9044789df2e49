#pragma once
// The host's sound device behind the speaker. Kept apart so that the mixer knows nothing of SDL.

#include <memory>

namespace quillet::platform {

class Speaker;

class AudioDevice {
public:
    virtual ~AudioDevice() = default; // closes the device; the output thread has stopped on return
};

// Opens the host's device at 44.1 kHz, 16-bit stereo, pulling from speaker.mix on its own thread.
// Returns none when the host has no usable sound device.
std::unique_ptr<AudioDevice> openSystemAudioDevice(Speaker &speaker);

} // namespace quillet::platform
