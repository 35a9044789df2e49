// The speaker's output through SDL audio: SDL's thread calls the callback, which mixes.
#include "platform/audio.h"
#include "platform/audio_device.h"

#include "platform/sdl/SdlLibrary.h"

namespace quillet::platform {

namespace {

class SdlAudioDevice final : public AudioDevice {
public:
    explicit SdlAudioDevice(SDL_AudioDeviceID id) : id(id) {}
    ~SdlAudioDevice() override {
        sdl().SDL_CloseAudioDevice(id); // waits for a running callback
        sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

private:
    SDL_AudioDeviceID id;
};

void fill(void *user, Uint8 *stream, int bytes) {
    static_cast<Speaker *>(user)->mix(reinterpret_cast<int16_t *>(stream), bytes / 4);
}

} // namespace

std::unique_ptr<AudioDevice> openSystemAudioDevice(Speaker &speaker) {
    if (!loadSdlLibrary() || sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    SDL_AudioSpec want{};
    want.freq = Speaker::kOutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = fill;
    want.userdata = &speaker;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts whatever the hardware wants from our fixed format.
    SDL_AudioDeviceID id = sdl().SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    sdl().SDL_PauseAudioDevice(id, 0);
    return std::make_unique<SdlAudioDevice>(id);
}

} // namespace quillet::platform
