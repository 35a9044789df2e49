// The module check on any bytes; what it accepts is loaded and played by the music voice.
#include "devices/ModuleResource.h"
#include "platform/audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size) {
    static quillet::platform::Speaker speaker;
    if (!speaker.isOpen())
        speaker.open(8000, 8, false, 1, 16, quillet::platform::AudioOutput::Null);
    quillet::ModuleResource module;
    if (module.loadFromBytes(std::vector<uint8_t>(bytes, bytes + size)) != quillet::kSoundLoaded)
        return 0;
    speaker.play(module);
    int16_t out[2 * 1024];
    speaker.mix(out, 1024);
    speaker.stopAll();
    return 0;
}
