// qtool play: plays a sound file through the speaker, so that a file (or the mixer) can be checked by
// ear; with --out the mix goes to a WAV file instead, on the null output.
#include "devices/ModuleResource.h"
#include "devices/WaveResource.h"
#include "resources/ResourceFiles.h"
#include "tools/QtoolCommand.h"

#include <SDL.h>

#include <cstdio>
#include <memory>

namespace {

// Reads the file, loads it as a module or a wave, opens the speaker and either captures the mix or
// waits while it plays. Each step that fails returns at once: 2 for the arguments, 1 for the file,
// the capture file or the sound device.
int run(const std::vector<std::string> &args) {
    std::string file, out;
    double seconds = 5;
    bool wellFormed = true;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--out" && i + 1 < args.size())
            out = args[++i];
        else if (args[i] == "--seconds" && i + 1 < args.size())
            seconds = std::atof(args[++i].c_str());
        else if (file.empty())
            file = args[i];
        else
            wellFormed = false;
    }
    // atof gives 0 for text such as "abc", so the lower bound also catches a length that is no
    // number.
    if (file.empty() || !wellFormed || seconds <= 0 || seconds > 600) {
        std::fprintf(stderr, "usage: qtool play FILE [--seconds S] [--out OUT.wav]\n");
        return 2;
    }
    auto bytes = quillet::readWholeFile(quillet::platform::fromUtf8(file));
    if (!bytes) {
        std::printf("error %d (%s)\n", quillet::kSoundMissing,
                    quillet::soundResultMeaning(quillet::kSoundMissing));
        return 1;
    }
    std::vector<uint8_t> data(bytes->begin(), bytes->end());
    // Holds either kind of sound through the base class. Each branch loads through the concrete
    // type first, because loadFromBytes is called there with different arguments, and only then
    // hands over ownership.
    std::unique_ptr<quillet::SoundResource> sound;
    int result;
    // The content decides the kind, not the file's extension: whatever has no module signature
    // goes to the wave reader, whose error code is then the one printed.
    if (quillet::moduleChannels(data)) {
        auto module = std::make_unique<quillet::ModuleResource>();
        result = module->loadFromBytes(std::move(data));
        sound = std::move(module);
    } else {
        auto wave = std::make_unique<quillet::WaveResource>();
        result = wave->loadFromBytes(data);
        sound = std::move(wave);
    }
    if (result != quillet::kSoundLoaded) {
        std::printf("error %d (%s)\n", result, quillet::soundResultMeaning(result));
        return 1;
    }
    using quillet::platform::AudioOutput;
    // Declared after sound and so destroyed before it on every return, which keeps the sound alive
    // for as long as the speaker that was given it.
    quillet::platform::Speaker speaker;
    speaker.open(8000, 8, false, 1, 16, out.empty() ? AudioOutput::System : AudioOutput::Null);
    if (!out.empty() && !speaker.captureTo(out)) {
        std::fprintf(stderr, "qtool play: cannot write %s\n", out.c_str());
        return 1;
    }
    // The output actually obtained is read back from the speaker; anything but the system output
    // means nothing would be heard, so the command stops here.
    if (out.empty() && speaker.output() != AudioOutput::System) {
        std::fprintf(stderr, "qtool play: no sound device\n");
        return 1;
    }
    speaker.play(*sound);
    // 2.5 seconds become 2500; the limit of 600 seconds keeps this at 600000 or less.
    const auto milliseconds = int64_t(seconds * 1000);
    if (!out.empty()) {
        // A capture asks for the full length even if the sound ends sooner, whereas the loop below
        // stops as soon as the sound is over.
        speaker.pullUntil(milliseconds);
    } else {
        // Checks every 10 ms. The count adds up the delays asked for, not the time measured, so S
        // is approximate.
        for (int64_t waited = 0; waited < milliseconds && speaker.isPlaying(*sound); waited += 10)
            SDL_Delay(10);
    }
    speaker.close();
    std::printf("played %s\n", sound->isMusic ? "module" : "wave");
    return 0;
}

} // namespace

QTOOL_COMMAND(play, "play FILE [--seconds S] [--out OUT.wav]",
              "Plays a WAV or MOD file through the speaker as the game does (8000 Hz, 8 bits, mono), for S\n"
              "seconds (default 5, at most 600); with --out the mix goes to a WAV file instead of the sound\n"
              "card.\n"
              "  played wave | played module   what the file was taken for\n"
              "  error N (MEANING)             the code the game would get instead\n"
              "exit code 0, 1 when the file is refused or there is no sound device, 2 for wrong arguments\n",
              run);
