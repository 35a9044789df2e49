// qtool wav: what the wave reader makes of a file, and optionally its decoded samples.
#include "devices/WaveResource.h"
#include "platform/files.h"
#include "resources/ResourceFiles.h"
#include "tools/QtoolCommand.h"

#include <cstdio>

namespace {

// Loads the file through WaveResource, prints the format it found and, with --raw, writes the
// decoded samples. The format line comes first, so it is already printed when the raw file cannot
// be written.
int run(const std::vector<std::string> &args) {
    std::string file, raw;
    bool wellFormed = true;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--raw" && i + 1 < args.size())
            raw = args[++i];
        else if (file.empty())
            file = args[i];
        else
            wellFormed = false;
    }
    if (file.empty() || !wellFormed) {
        std::fprintf(stderr, "usage: qtool wav FILE [--raw OUT]\n");
        return 2;
    }
    quillet::platform::FileFailure failure = quillet::platform::FileFailure::None;
    // failure receives the reason when the read fails. The game's sound code then goes to standard
    // output and the system's reason to standard error, which keeps the first one easy to compare.
    auto bytes = quillet::readWholeFile(quillet::platform::fromUtf8(file), &failure);
    if (!bytes) {
        std::printf("error %d (%s)\n", quillet::kSoundMissing,
                    quillet::soundResultMeaning(quillet::kSoundMissing));
        std::fprintf(stderr, "qtool wav: %s: %s\n", file.c_str(),
                     quillet::platform::toUtf8(quillet::platform::describeFileFailure(failure)).c_str());
        return 1;
    }
    quillet::WaveResource wave;
    // The reader gets a view of the file's bytes, not a copy; bytes stays alive until the function
    // returns.
    int result =
        wave.loadFromBytes(std::span(reinterpret_cast<const uint8_t *>(bytes->data()), bytes->size()));
    if (result != quillet::kSoundLoaded) {
        std::printf("error %d (%s)\n", result, quillet::soundResultMeaning(result));
        return 1;
    }
    std::printf("format %s bits %d channels %d rate %d frames %d\n",
                wave.format.bitsPerSample == 4 ? "ADPCM" : "PCM", wave.format.bitsPerSample,
                wave.format.channels, wave.baseRate, wave.frames);
    if (!raw.empty()) {
        // 16-bit little-endian, interleaved; 8-bit samples are widened the way the mixer widens them.
        std::vector<uint8_t> out;
        const auto &data = *wave.data;
        // Counts single samples, not frames: 1000 stereo frames are 2000 samples and 4000 bytes of
        // output. The cast comes before the multiplication, so the product is formed in size_t.
        size_t samples = size_t(wave.frames) * (wave.stereo ? 2 : 1);
        if (wave.eightBit) {
            out.reserve(samples * 2);
            for (size_t i = 0; i < samples; ++i) {
                // An 8-bit sample is unsigned with silence at 128. The low byte is 0 and the high
                // byte is the sample less 128: 128 becomes 0, 255 becomes 0x7F00 (32512) and 0
                // becomes 0x8000 (-32768).
                out.push_back(0);
                out.push_back(uint8_t(data[i] - 128));
            }
        } else {
            // 16-bit data is already in the output's form and is copied as it stands, two bytes a
            // sample; anything in the buffer past the counted frames is left out.
            out.assign(data.begin(), data.begin() + std::ptrdiff_t(samples * 2));
        }
        // This bytes hides the file's bytes of the same name above and only views out, which must
        // stay unchanged until the write is done.
        const std::string_view bytes(reinterpret_cast<const char *>(out.data()), out.size());
        const auto written = quillet::platform::replaceFile(quillet::platform::devicePath(raw), bytes);
        if (!written) {
            std::fprintf(stderr, "qtool wav: cannot write %s: %s\n", raw.c_str(),
                         quillet::platform::toUtf8(written.reason).c_str());
            return 1;
        }
    }
    return 0;
}

} // namespace

QTOOL_COMMAND(wav, "wav FILE [--raw OUT]",
              "Reads a WAV file as the game's sound reader does.\n"
              "  format PCM|ADPCM bits B channels C rate R frames F   B bits a sample (4 for ADPCM),\n"
              "                   C channels, R samples a second, F sample frames after decoding\n"
              "  error N (MEANING)   the code the game would get instead\n"
              "--raw OUT writes the decoded samples as 16-bit little-endian, interleaved.\n"
              "exit code 0, 1 when the file is missing or refused, 2 for wrong arguments\n",
              run);
