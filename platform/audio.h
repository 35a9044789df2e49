#pragma once
// The speaker: the one sound output of the program. Effect voices play PCM waves at their own rate,
// the music voice plays a MOD module; everything is mixed to 44.1 kHz, 16-bit stereo on the output's
// own thread. The program calls the speaker from its main thread only; the speaker locks its voices
// against the output thread itself.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quillet::platform {

// What the speaker reads from a sound when it is asked to play it. The speaker copies the fields it
// needs at that moment and keeps the sample bytes alive through `data`, so the owner may change or
// destroy the sound afterwards without the output thread ever seeing it.
struct AudioSource {
    int32_t volume = 64;       // 0-64
    int32_t loop = 0;          // 1: play again from the start when the end is reached
    int32_t balance = 128;     // 0-255, a second level: 128 and above is full level, below scales down
    int32_t baseRate = 0;      // Hz, the rate of the data
    int32_t playRate = 0;      // Hz, the rate to play at
    int32_t step = 128;        // playback step in 1/128 of baseRate; kept for the owner, playRate rules
    uint8_t ownsData = 0;      // 1 once loading succeeded; a sound without data plays nothing
    int32_t isMusic = 0;       // 1: a module for the music voice; 0: a wave for an effect voice
    bool eightBit = false;     // wave samples are unsigned 8-bit, else signed 16-bit little-endian
    bool stereo = false;       // wave samples interleave left, right
    int32_t frames = 0;        // number of wave sample frames in data
    int32_t maxInstances = -1; // at most this many voices play it at once; -1: any number
    std::shared_ptr<const std::vector<uint8_t>> data; // wave: the samples; module: the whole file
};

enum class AudioOutput {
    System, // the host's sound device (SDL audio); falls back to Null when it cannot be opened
    Null,   // no device: the mixer runs when `pull` is called, as a virtual clock advances
};

// The output the next `open` uses when none is given. The headless backend selects Null.
void setDefaultAudioOutput(AudioOutput output);
AudioOutput defaultAudioOutput();

class Speaker {
public:
    static constexpr int kAnyVoice = 0x10000000;
    static constexpr int kOutputRate = 44100; // Hz, frames of interleaved stereo 16-bit samples

    Speaker();
    ~Speaker();
    Speaker(const Speaker &) = delete;
    Speaker &operator=(const Speaker &) = delete;

    // mixRate, bits and stereo are the least quality the caller needs; the output always runs at
    // kOutputRate, 16-bit stereo, which is more. Returns false only when already open or the voice
    // counts are out of range (1 music voice at most, 1 to 64 effect voices).
    bool open(int mixRate, int bits, bool stereo, int musicVoices, int effectVoices,
              AudioOutput output = defaultAudioOutput());
    void close();
    bool isOpen() const;
    AudioOutput output() const; // what is actually in use: System may have fallen back to Null

    // While paused nothing is heard and no voice moves on; resume continues where each voice was.
    void pause();
    void resume();

    void stopAll();
    // Stops the music voice only; a song asked for and not mixed yet is never read.
    void stopMusic();
    // Stops the voices that play this sound (its owner is about to destroy it).
    void stop(const AudioSource &sound);

    // Starts the sound on a voice and returns the voice's number, or -1 when nothing starts: sound
    // disabled, speaker not open, a sound without data, its maxInstances reached, or no free voice. A
    // module always goes to the music voice (number 0), replacing what plays there; a wave goes to a
    // free effect voice for kAnyVoice, or to the effect voice of the given number. A module is only
    // read when its first samples are mixed (until then it counts as playing): one the player cannot
    // read is silent and stops playing then.
    int play(AudioSource &sound, int voice = kAnyVoice);
    // Sets the sound's loop flag to 1, then as play.
    int playLooped(AudioSource &sound, int voice = kAnyVoice);

    // Off stops everything and makes later play calls do nothing; on allows playing again.
    void enable(bool on);
    bool enabled() const;

    bool isPlaying(const AudioSource &sound) const;

    // Mixes `frames` frames of interleaved stereo into out. The output thread calls it; the null
    // output's `pull` calls it too, and so may a benchmark.
    void mix(int16_t *out, int frames);

    // The null output's clock: mixes `frames` frames (to the capture file, if one is open) and
    // returns how many were mixed (0 when the speaker is not open on the null output).
    int pull(int frames);
    // The same clock in milliseconds since open: mixes what lies between the frames already pulled and
    // this time, so that rounding never drifts. Returns the frames mixed.
    int64_t pullUntil(int64_t milliseconds);

    // From now on everything mixed is also written to a WAV file (44.1 kHz, 16-bit, stereo), until
    // stopCapture or close. False when the file cannot be created.
    bool captureTo(const std::string &path);
    void stopCapture();

private:
    struct State;
    std::unique_ptr<State> state;
};

} // namespace quillet::platform
