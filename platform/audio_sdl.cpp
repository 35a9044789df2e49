// The speaker's output through SDL audio: SDL's thread calls the callback, which mixes.
#include "platform/audio.h"
#include "platform/audio_device.h"

#include "platform/sdl/SdlLibrary.h"

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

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

// The sound libraries below SDL (ALSA above all) print several lines of their own on a machine without
// a sound card while SDL tries each of them. Their words say nothing to a player: while the device
// opens, standard error goes nowhere, and one line of ours says what happened.
class QuietStandardError {
public:
    QuietStandardError() {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved >= 0 && null >= 0)
            dup2(null, STDERR_FILENO);
        if (null >= 0)
            close(null);
    }
    ~QuietStandardError() {
        std::fflush(stderr);
        if (saved >= 0) {
            dup2(saved, STDERR_FILENO);
            close(saved);
        }
    }
    QuietStandardError(const QuietStandardError &) = delete;
    QuietStandardError &operator=(const QuietStandardError &) = delete;

private:
    int saved = -1;
};

void fill(void *user, Uint8 *stream, int bytes) {
    static_cast<Speaker *>(user)->mix(reinterpret_cast<int16_t *>(stream), bytes / 4);
}

} // namespace

namespace {

std::unique_ptr<AudioDevice> openQuietly(Speaker &speaker, std::string &error) {
    QuietStandardError quiet;
    if (!loadSdlLibrary()) {
        error = "SDL could not be loaded";
        return nullptr;
    }
    if (sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = sdl().SDL_GetError();
        return nullptr;
    }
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
        error = sdl().SDL_GetError();
        sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    sdl().SDL_PauseAudioDevice(id, 0);
    return std::make_unique<SdlAudioDevice>(id);
}

} // namespace

std::unique_ptr<AudioDevice> openSystemAudioDevice(Speaker &speaker) {
    std::string error;
    auto device = openQuietly(speaker, error);
    if (!device)
        std::fprintf(stderr, "AUDIO: no sound device could be opened (%s); the game plays silently\n",
                     error.empty() ? "no reason given" : error.c_str());
    return device;
}

} // namespace quillet::platform
