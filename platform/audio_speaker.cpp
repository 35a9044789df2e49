// The speaker's voices and mixer. Main-thread calls and the output thread's mix meet under one mutex;
// anything slow (creating or destroying a module, closing the device) happens outside it. A song's
// module, and the module player itself, are made on a loader thread started when music first plays,
// so that neither the page nor the output thread waits for it. Where the samples are kept (a mix
// asked for by hand, the null output writing a file) the mix waits for the module instead, so that
// the same calls give the same samples however long the module takes to make.
#include "platform/MusicLibrary.h"
#include "platform/audio.h"
#include "platform/audio_device.h"
#include "platform/system.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace quillet::platform {

namespace {

std::atomic<AudioOutput> defaultOutput{AudioOutput::System};

constexpr int kMaxEffectVoices = 64;
constexpr int kChunkFrames = 512; // frames mixed per pass through the voices

// 0..8192: volume 0-64 times the second level 0-128.
int32_t gainOf(const AudioSource &sound) {
    int32_t volume = std::clamp(sound.volume, 0, 64);
    int32_t level = std::clamp(sound.balance, 0, 128);
    return volume * level;
}

struct EffectVoice {
    bool active = false;
    const AudioSource *identity = nullptr; // only compared, never read: the owner may be gone
    std::shared_ptr<const std::vector<uint8_t>> data;
    const uint8_t *bytes = nullptr;
    bool eightBit = false;
    bool stereo = false;
    bool loop = false;
    uint64_t frames = 0;
    uint64_t position = 0;  // 32.32 frames
    uint64_t increment = 0; // 32.32 frames per output frame
    int32_t gain = 0;

    // One source frame as 16-bit left and right.
    void frameAt(uint64_t index, int32_t &left, int32_t &right) const {
        if (eightBit) {
            const uint8_t *p = bytes + index * (stereo ? 2 : 1);
            left = (int32_t(p[0]) - 128) << 8;
            right = stereo ? (int32_t(p[1]) - 128) << 8 : left;
        } else {
            const uint8_t *p = bytes + index * (stereo ? 4 : 2);
            left = int16_t(uint16_t(p[0] | (p[1] << 8)));
            right = stereo ? int16_t(uint16_t(p[2] | (p[3] << 8))) : left;
        }
    }

    void mixInto(int32_t *acc, int count) {
        for (int i = 0; i < count; ++i) {
            uint64_t index = position >> 32;
            if (index >= frames) {
                if (!loop) {
                    active = false;
                    return;
                }
                position %= frames << 32;
                index = position >> 32;
            }
            uint64_t next = index + 1;
            if (next >= frames)
                next = loop ? 0 : index;
            int32_t l0, r0, l1, r1;
            frameAt(index, l0, r0);
            frameAt(next, l1, r1);
            // 15 bits of the fraction keep (difference x fraction) inside 32 bits.
            int32_t frac = int32_t((position >> 17) & 0x7FFF);
            int32_t left = l0 + (((l1 - l0) * frac) >> 15);
            int32_t right = r0 + (((r1 - r0) * frac) >> 15);
            acc[2 * i] += (left * gain) >> 13;
            acc[2 * i + 1] += (right * gain) >> 13;
            position += increment;
        }
    }
};

// Active from play on; silent until the loader thread has made its module.
struct MusicVoice {
    bool active = false;
    const AudioSource *identity = nullptr;
    openmpt_module *module = nullptr;
    int32_t gain = 0;
};

// A module only exists once the library is loaded.
void destroyModule(openmpt_module *module) {
    if (module)
        loadMusicLibrary()->openmpt_module_destroy(module);
}

struct MusicRequest {
    std::shared_ptr<const std::vector<uint8_t>> data;
    bool loop = false;
    uint64_t generation = 0;
};

// The player for one song, or nullptr when the library or the song cannot be had.
openmpt_module *createModule(const MusicRequest &request) {
    const MusicLibrary *player = loadMusicLibrary();
    if (!player)
        return nullptr;
    openmpt_module *module = player->openmpt_module_create_from_memory2(
        request.data->data(), request.data->size(), player->openmpt_log_func_silent, nullptr,
        player->openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
    if (!module)
        return nullptr;
    player->openmpt_module_set_repeat_count(module, request.loop ? -1 : 0);
    // No dither: the same module and clock give the same samples, which the null output relies on.
    player->openmpt_module_ctl_set_integer(module, "dither", 0);
    return module;
}

// A RIFF WAVE file of 16-bit stereo at the output rate, its lengths patched when it is closed.
class WaveCapture {
public:
    ~WaveCapture() { close(); }

    bool isOpen() const { return file != nullptr; }

    bool open(const std::string &path) {
        close();
        file = std::fopen(path.c_str(), "wb");
        if (!file)
            return false;
        filePath = path;
        dataBytes = 0;
        error = 0;
        writeHeader();
        return true;
    }

    void write(const int16_t *samples, int frames) {
        if (!file)
            return;
        uint8_t buffer[kChunkFrames * 4];
        while (frames > 0) {
            int n = std::min(frames, kChunkFrames);
            for (int i = 0; i < 2 * n; ++i) {
                buffer[2 * i] = uint8_t(samples[i] & 0xFF);
                buffer[2 * i + 1] = uint8_t((uint16_t(samples[i]) >> 8) & 0xFF);
            }
            if (std::fwrite(buffer, 1, size_t(n) * 4, file) != size_t(n) * 4 && error == 0)
                error = errno != 0 ? errno : EIO;
            dataBytes += uint32_t(n) * 4;
            samples += 2 * n;
            frames -= n;
        }
    }

    // A sound file cut short (a full disk, /dev/full) must not pass for a good one: the run says so
    // and ends with an error.
    void close() {
        if (!file)
            return;
        if (std::fflush(file) != 0 && error == 0)
            error = errno;
        std::fseek(file, 0, SEEK_SET);
        writeHeader();
        if (std::fclose(file) != 0 && error == 0)
            error = errno != 0 ? errno : EIO;
        file = nullptr;
        if (error != 0) {
            std::fprintf(stderr, "quillet: cannot write the sound to %s: %s\n", filePath.c_str(),
                         std::strerror(error));
            reportOutputFailure();
        }
    }

private:
    static void put32(uint8_t *p, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            p[i] = uint8_t(v >> (8 * i));
    }
    static void put16(uint8_t *p, uint16_t v) {
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
    }

    void writeHeader() {
        uint8_t h[44];
        std::memcpy(h, "RIFF", 4);
        put32(h + 4, 36 + dataBytes);
        std::memcpy(h + 8, "WAVEfmt ", 8);
        put32(h + 16, 16);
        put16(h + 20, 1);
        put16(h + 22, 2);
        put32(h + 24, Speaker::kOutputRate);
        put32(h + 28, Speaker::kOutputRate * 4);
        put16(h + 32, 4);
        put16(h + 34, 16);
        std::memcpy(h + 36, "data", 4);
        put32(h + 40, dataBytes);
        if (std::fwrite(h, 1, sizeof h, file) != sizeof h && error == 0)
            error = errno != 0 ? errno : EIO;
    }

    FILE *file = nullptr;
    std::string filePath;
    uint32_t dataBytes = 0;
    int error = 0; // the first errno of a failed write, 0 while all went well
};

} // namespace

void setDefaultAudioOutput(AudioOutput output) {
    defaultOutput = output;
}
AudioOutput defaultAudioOutput() {
    return defaultOutput;
}

struct Speaker::State {
    mutable std::mutex mutex;
    bool open = false;
    AudioOutput output = AudioOutput::Null;
    bool paused = false;
    bool enabled = true;
    int musicVoices = 0;
    std::vector<EffectVoice> effects;
    MusicVoice music;
    WaveCapture capture;
    std::unique_ptr<AudioDevice> device;
    std::vector<int32_t> accumulator = std::vector<int32_t>(kChunkFrames * 2);
    std::vector<int16_t> musicBuffer = std::vector<int16_t>(kChunkFrames * 2);
    std::vector<int16_t> pullBuffer = std::vector<int16_t>(kChunkFrames * 2);
    int64_t pulledFrames = 0; // by the null output's clock since open

    // The loader thread and what it is asked to do, under the same mutex. A request whose
    // generation is no longer the music voice's was stopped or replaced while it loaded.
    std::thread loader;
    std::condition_variable loaderWake, loaderIdle;
    std::optional<MusicRequest> request;
    bool loaderBusy = false;
    bool loaderStop = false;
    uint64_t musicGeneration = 0;

    // Under the lock. Returns the module the caller destroys once the lock is released.
    openmpt_module *silenceMusic() {
        music.active = false;
        music.identity = nullptr;
        request.reset();
        ++musicGeneration;
        return std::exchange(music.module, nullptr);
    }
    openmpt_module *silenceAll() {
        for (auto &v : effects)
            v.active = false;
        return silenceMusic();
    }

    void runLoader() {
        std::unique_lock lock(mutex);
        for (;;) {
            loaderWake.wait(lock, [this] { return loaderStop || request; });
            if (loaderStop)
                return;
            const MusicRequest job = std::move(*request);
            request.reset();
            loaderBusy = true;
            lock.unlock();
            openmpt_module *module = createModule(job);
            lock.lock();
            loaderBusy = false;
            if (job.generation == musicGeneration) {
                music.module = std::exchange(module, nullptr);
                music.active = music.module != nullptr; // a song that cannot be played stays silent
            }
            loaderIdle.notify_all();
            if (module) {
                lock.unlock();
                destroyModule(module);
                lock.lock();
            }
        }
    }

    // Under the lock: the module of the song asked for, made here when the loader has not taken it
    // yet, else waited for.
    void haveRequestedMusic(std::unique_lock<std::mutex> &lock) {
        if (request) {
            const MusicRequest job = std::move(*request);
            request.reset();
            music.module = createModule(job);
            music.active = music.module != nullptr; // a song that cannot be played stays silent
        }
        loaderIdle.wait(lock, [this] { return !loaderBusy; });
    }

    // Under the lock.
    void mixFrames(int16_t *out, int frames);

    // Outside the lock; the thread is started again by the next song after a reopen.
    void stopLoader() {
        {
            std::lock_guard lock(mutex);
            loaderStop = true;
        }
        loaderWake.notify_all();
        if (loader.joinable())
            loader.join();
        std::lock_guard lock(mutex);
        loaderStop = false;
    }
};

Speaker::Speaker() : state(std::make_unique<State>()) {}

Speaker::~Speaker() {
    close();
}

bool Speaker::open(int mixRate, int bits, bool stereo, int musicVoices, int effectVoices,
                   AudioOutput output) {
    // The output is always better than what is asked for, so the request only has to make sense.
    (void)stereo;
    if (mixRate <= 0 || (bits != 8 && bits != 16) || musicVoices < 0 || musicVoices > 1 || effectVoices < 1 ||
        effectVoices > kMaxEffectVoices)
        return false;
    {
        std::lock_guard lock(state->mutex);
        if (state->open)
            return false;
        state->open = true;
        state->paused = false;
        state->musicVoices = musicVoices;
        state->effects.assign(size_t(effectVoices), EffectVoice{});
        state->output = AudioOutput::Null;
        state->pulledFrames = 0;
    }
    if (output == AudioOutput::System) {
        auto device = openSystemAudioDevice(*this);
        std::lock_guard lock(state->mutex);
        if (device) {
            state->device = std::move(device);
            state->output = AudioOutput::System;
        }
    }
    return true;
}

void Speaker::close() {
    std::unique_ptr<AudioDevice> device;
    openmpt_module *module = nullptr;
    {
        std::lock_guard lock(state->mutex);
        if (!state->open)
            return;
        device = std::move(state->device);
    }
    device.reset(); // the output thread has stopped after this
    state->stopLoader();
    {
        std::lock_guard lock(state->mutex);
        module = state->silenceAll();
        state->effects.clear();
        state->capture.close();
        state->open = false;
    }
    destroyModule(module);
}

bool Speaker::isOpen() const {
    std::lock_guard lock(state->mutex);
    return state->open;
}

AudioOutput Speaker::output() const {
    std::lock_guard lock(state->mutex);
    return state->output;
}

void Speaker::pause() {
    std::lock_guard lock(state->mutex);
    state->paused = true;
}

void Speaker::resume() {
    std::lock_guard lock(state->mutex);
    state->paused = false;
}

void Speaker::stopAll() {
    openmpt_module *module;
    {
        std::lock_guard lock(state->mutex);
        module = state->silenceAll();
    }
    destroyModule(module);
}

void Speaker::stopMusic() {
    openmpt_module *module;
    {
        std::lock_guard lock(state->mutex);
        module = state->silenceMusic();
    }
    destroyModule(module);
}

void Speaker::stop(const AudioSource &sound) {
    openmpt_module *module = nullptr;
    {
        std::lock_guard lock(state->mutex);
        for (auto &v : state->effects)
            if (v.active && v.identity == &sound)
                v.active = false;
        if (state->music.identity == &sound)
            module = state->silenceMusic();
    }
    destroyModule(module);
}

int Speaker::play(AudioSource &sound, int voice) {
    {
        std::lock_guard lock(state->mutex);
        if (!state->open || !state->enabled || !sound.ownsData || !sound.data)
            return -1;
        if (!sound.isMusic) {
            if (sound.frames <= 0 || sound.playRate <= 0)
                return -1;
            size_t frameBytes = size_t(sound.eightBit ? 1 : 2) * (sound.stereo ? 2 : 1);
            if (sound.data->size() / frameBytes < size_t(sound.frames))
                return -1;
            int playing = 0;
            for (const auto &v : state->effects)
                playing += v.active && v.identity == &sound;
            if (sound.maxInstances >= 0 && playing >= sound.maxInstances)
                return -1;
            int chosen = -1;
            if (voice == kAnyVoice) {
                for (size_t i = 0; i < state->effects.size() && chosen < 0; ++i)
                    if (!state->effects[i].active)
                        chosen = int(i);
            } else if (voice >= 0 && voice < int(state->effects.size())) {
                chosen = voice;
            }
            if (chosen < 0)
                return -1;
            EffectVoice &v = state->effects[size_t(chosen)];
            v.identity = &sound;
            v.data = sound.data;
            v.bytes = sound.data->data();
            v.eightBit = sound.eightBit;
            v.stereo = sound.stereo;
            v.loop = sound.loop != 0;
            v.frames = uint64_t(sound.frames);
            v.position = 0;
            v.increment = (uint64_t(sound.playRate) << 32) / kOutputRate;
            v.gain = gainOf(sound);
            v.active = true;
            return chosen;
        }
        if (state->musicVoices == 0)
            return -1;
    }
    // Only the main thread changes the music voice, so nothing can slip in between.
    openmpt_module *old;
    {
        std::lock_guard lock(state->mutex);
        old = state->silenceMusic();
        state->music.identity = &sound;
        state->music.gain = gainOf(sound);
        state->music.active = true;
        state->request = MusicRequest{sound.data, sound.loop != 0, state->musicGeneration};
        if (!state->loader.joinable())
            state->loader = std::thread([s = state.get()] { s->runLoader(); });
    }
    state->loaderWake.notify_one();
    destroyModule(old);
    return 0;
}

int Speaker::playLooped(AudioSource &sound, int voice) {
    sound.loop = 1;
    return play(sound, voice);
}

void Speaker::enable(bool on) {
    if (!on)
        stopAll();
    std::lock_guard lock(state->mutex);
    state->enabled = on;
}

bool Speaker::enabled() const {
    std::lock_guard lock(state->mutex);
    return state->enabled;
}

bool Speaker::isPlaying(const AudioSource &sound) const {
    std::lock_guard lock(state->mutex);
    if (state->music.active && state->music.identity == &sound)
        return true;
    for (const auto &v : state->effects)
        if (v.active && v.identity == &sound)
            return true;
    return false;
}

void Speaker::mix(int16_t *out, int frames) {
    std::unique_lock lock(state->mutex);
    if (state->output != AudioOutput::System)
        state->haveRequestedMusic(lock); // not on the output thread, which must never wait
    state->mixFrames(out, frames);
}

void Speaker::State::mixFrames(int16_t *out, int frames) {
    int16_t *start = out;
    int total = frames;
    while (frames > 0) {
        int n = std::min(frames, kChunkFrames);
        if (paused || !open) {
            std::memset(out, 0, size_t(n) * 4);
        } else {
            int32_t *acc = accumulator.data();
            std::memset(acc, 0, size_t(n) * 2 * sizeof(int32_t));
            for (auto &v : effects)
                if (v.active)
                    v.mixInto(acc, n);
            if (music.active && music.module) {
                size_t got = loadMusicLibrary()->openmpt_module_read_interleaved_stereo(
                    music.module, kOutputRate, size_t(n), musicBuffer.data());
                for (size_t i = 0; i < 2 * got; ++i)
                    acc[i] += (int32_t(musicBuffer[i]) * music.gain) >> 13;
                if (got < size_t(n))
                    music.active = false; // played out; the main thread frees the module later
            }
            for (int i = 0; i < 2 * n; ++i)
                out[i] = int16_t(std::clamp(acc[i], -32768, 32767));
        }
        out += 2 * n;
        frames -= n;
    }
    capture.write(start, total);
}

// The null output's clock. Nobody hears it: unless it goes to a file, the song joins in once the
// loader has made its module, and the page never waits for it.
int Speaker::pull(int frames) {
    std::unique_lock lock(state->mutex);
    if (!state->open || state->output != AudioOutput::Null)
        return 0;
    if (state->capture.isOpen())
        state->haveRequestedMusic(lock);
    int done = 0;
    while (done < frames) {
        int n = std::min(frames - done, kChunkFrames);
        state->mixFrames(state->pullBuffer.data(), n);
        done += n;
    }
    state->pulledFrames += done;
    return done;
}

int64_t Speaker::pullUntil(int64_t milliseconds) {
    int64_t target = milliseconds * kOutputRate / 1000;
    int64_t done = 0;
    while (state->pulledFrames < target) {
        int got = pull(int(std::min<int64_t>(target - state->pulledFrames, 1 << 20)));
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

bool Speaker::captureTo(const std::string &path) {
    std::lock_guard lock(state->mutex);
    if (state->capture.open(path))
        return true;
    // Like a failed write at the end, a file that cannot be made at all ends the run with an error.
    std::fprintf(stderr, "quillet: cannot write the sound to %s\n", path.c_str());
    reportOutputFailure();
    return false;
}

void Speaker::stopCapture() {
    std::lock_guard lock(state->mutex);
    state->capture.close();
}

} // namespace quillet::platform
