// Sound: MS ADPCM decoding against libsndfile on the same file, and the mixer's cost for 16 effect
// voices and the music voice per second of audio.
#include "devices/ModuleResource.h"
#include "devices/WaveResource.h"
#include "platform/audio.h"
#include "tests/devices/SoundFixtures.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

// Ten seconds of 44.1 kHz stereo, encoded by libsndfile.
const std::vector<uint8_t> &adpcmFile() {
    // The lambda runs once, on the first call. Both decode benchmarks fetch the reference before
    // their timed loops, so encoding and disk access stay out of the measurements and both decode
    // the same bytes.
    static const std::vector<uint8_t> file = [] {
        std::string path = "/tmp/quillet-bench-adpcm-" + std::to_string(getpid()) + ".wav";
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM;
        SNDFILE *out = sf_open(path.c_str(), SFM_WRITE, &info);
        std::vector<int16_t> signal(441000 * 2);
        // The index counts interleaved samples, so even ones go to the left channel and odd ones
        // to the right. The peak is at most 12000 + 3000 = 15000, well inside int16_t.
        for (size_t i = 0; i < signal.size(); ++i)
            signal[i] = int16_t(std::sin(double(i) * 0.01) * 12000 + std::sin(double(i) * 0.37) * 3000);
        // Counts frames, not samples: 441000 frames take all 882000 values of the signal.
        sf_writef_short(out, signal.data(), 441000);
        // Closing finishes the header and the last block, so it has to come before the file is
        // read back.
        sf_close(out);
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::remove(path.c_str());
        return bytes;
    }();
    return file;
}

void BM_AdpcmDecodeOurs(benchmark::State &state) {
    const auto &file = adpcmFile();
    int64_t frames = 0;
    for (auto _ : state) {
        quillet::WaveResource wave;
        if (wave.loadFromBytes(file) != quillet::kSoundLoaded)
            state.SkipWithError("not loaded");
        frames = wave.frames;
        benchmark::DoNotOptimize(wave.data->data());
    }
    // The rate counts encoded bytes, not decoded samples. The libsndfile benchmark does the same,
    // which keeps the two figures comparable.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
    state.counters["frames"] = double(frames);
}
BENCHMARK(BM_AdpcmDecodeOurs)->Unit(benchmark::kMillisecond);

// A read position over bytes owned elsewhere, handed to the callbacks below as their user pointer.
// It must outlive the SNDFILE opened on it.
struct Memory {
    const std::vector<uint8_t> *bytes;
    sf_count_t at = 0;
};
sf_count_t vLength(void *u) {
    return sf_count_t(static_cast<Memory *>(u)->bytes->size());
}
sf_count_t vSeek(sf_count_t offset, int whence, void *u) {
    auto *m = static_cast<Memory *>(u);
    // Whatever is neither SEEK_SET nor SEEK_CUR counts from the end, as SEEK_END does.
    m->at = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->at + offset : vLength(u) + offset;
    return m->at;
}
sf_count_t vRead(void *ptr, sf_count_t count, void *u) {
    auto *m = static_cast<Memory *>(u);
    // Cuts the request to what is left: at 100 of 120 bytes, a request for 64 gives 20. At the end
    // it gives 0, which libsndfile takes as end of file.
    count = std::max<sf_count_t>(0, std::min(count, vLength(u) - m->at));
    std::memcpy(ptr, m->bytes->data() + m->at, size_t(count));
    m->at += count;
    return count;
}
// Fills the write slot of the callback table; the file is opened with SFM_READ.
sf_count_t vWrite(const void *, sf_count_t, void *) {
    return 0;
}
sf_count_t vTell(void *u) {
    return static_cast<Memory *>(u)->at;
}

void BM_AdpcmDecodeLibsndfile(benchmark::State &state) {
    const auto &file = adpcmFile();
    // Filled by position, so the order must stay length, seek, read, write, tell.
    SF_VIRTUAL_IO io{vLength, vSeek, vRead, vWrite, vTell};
    std::vector<int16_t> out;
    int64_t frames = 0;
    for (auto _ : state) {
        // A new position for each pass, so that each open starts at the header again.
        Memory memory{&file};
        SF_INFO info{};
        SNDFILE *in = sf_open_virtual(&io, SFM_READ, &info, &memory);
        if (!in) {
            state.SkipWithError("libsndfile cannot open the file");
            break;
        }
        // The first pass sizes the buffer; later passes find it the right size and do not
        // allocate.
        out.resize(size_t(info.frames * info.channels));
        frames = sf_readf_short(in, out.data(), info.frames);
        sf_close(in);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
    state.counters["frames"] = double(frames);
}
BENCHMARK(BM_AdpcmDecodeLibsndfile)->Unit(benchmark::kMillisecond);

// One second of output: 16 looping effects at the rates and sample kinds the game's files use, and a
// looping four-channel module with a note on every channel and row.
void BM_MixerOneSecond(benchmark::State &state) {
    using quillet::platform::Speaker;
    Speaker speaker;
    speaker.open(8000, 8, false, 1, 16, quillet::platform::AudioOutput::Null);
    std::vector<quillet::WaveResource> effects(16);
    const uint32_t rates[] = {8000, 11025, 22050, 44100};
    for (size_t i = 0; i < effects.size(); ++i) {
        soundfixtures::WaveSpec spec;
        // Rate, sample size and channel count cycle with periods 4, 2 and 3. Effect 3, for
        // example, is 44100 Hz, 16-bit and mono. Since 4 is a multiple of 2, 8000 and 22050 Hz
        // come as 8-bit, 11025 and 44100 Hz as 16-bit.
        spec.rate = rates[i % 4];
        spec.bits = i % 2 ? 16 : 8;
        spec.channels = i % 3 == 0 ? 2 : 1;
        spec.blockAlign = uint16_t(spec.bits / 8 * spec.channels);
        // Half a second of audio, so one mixed second crosses each effect's loop point about
        // twice.
        std::vector<uint8_t> data(spec.rate * spec.blockAlign / 2);
        for (size_t k = 0; k < data.size(); ++k)
            data[k] = uint8_t(k * 7 + i);
        effects[i].loadFromBytes(soundfixtures::makeWave(spec, data));
        speaker.playLooped(effects[i]);
    }
    quillet::ModuleResource music;
    music.loadFromBytes(soundfixtures::makeModule("M.K.", true));
    speaker.playLooped(music);
    std::vector<int16_t> out(Speaker::kOutputRate * 2);
    for (auto _ : state) {
        speaker.mix(out.data(), Speaker::kOutputRate);
        benchmark::DoNotOptimize(out.data());
    }
    // Looped sounds should still be playing here; if they are not, the time measured was for less
    // work than intended.
    if (!speaker.isPlaying(music) || !speaker.isPlaying(effects[15]))
        state.SkipWithError("not everything played");
}
BENCHMARK(BM_MixerOneSecond)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
