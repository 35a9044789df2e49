#include "content/generator/AmbientSounds.h"

#include "content/generator/Rng.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillet::content {

namespace {

constexpr int kLength = kAmbientRate * kAmbientSeconds;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// One loop's worth of samples in [-1, 1]; every index wraps, so whatever is written across the end goes on
// at the start.
struct Loop {
    std::vector<double> at = std::vector<double>(kLength, 0.0);
    double &operator[](long i) { return at[size_t(((i % kLength) + kLength) % kLength)]; }
    void add(const Loop &other, double gain) {
        for (int i = 0; i < kLength; ++i)
            at[i] += other.at[i] * gain;
    }
};

// White noise that repeats with the loop.
Loop noise(Rng &rng) {
    Loop loop;
    for (double &v : loop.at)
        v = rng.range(-1.0, 1.0);
    return loop;
}

// A filter run over its periodic input three times round, keeping the last: by then its state at the end
// of a round is what it was at the start, so the output repeats too.
template <typename Step> Loop filtered(const Loop &input, Step step) {
    Loop out;
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < kLength; ++i)
            out.at[i] = step(input.at[i]);
    return out;
}

double onePole(double hz) {
    return 1.0 - std::exp(-kTwoPi * hz / kAmbientRate);
}

// Noise between two frequencies: two low-pass poles at the top, a high-pass pole at the bottom.
Loop band(const Loop &input, double lowHz, double highHz) {
    const double a = onePole(highHz), b = onePole(lowHz);
    double l1 = 0, l2 = 0, floor = 0;
    return filtered(input, [=](double x) mutable {
        l1 += a * (x - l1);
        l2 += a * (l1 - l2);
        floor += b * (l2 - floor);
        return l2 - floor;
    });
}

// A resonance: noise that sings faintly at one pitch, as wind does round an edge.
Loop resonance(const Loop &input, double hz, double sharpness) {
    const double r = 1.0 - kTwoPi * hz / sharpness / kAmbientRate,
                 c = 2.0 * r * std::cos(kTwoPi * hz / kAmbientRate);
    double y1 = 0, y2 = 0;
    return filtered(input, [=](double x) mutable {
        const double y = c * y1 - r * r * y2 + (1.0 - r) * x;
        y2 = y1;
        y1 = y;
        return y;
    });
}

// A slow swell made of whole cycles per loop: (cycles, depth, phase) for each part.
struct Swell {
    int cycles;
    double depth, phase;
};

void modulate(Loop &loop, double base, std::initializer_list<Swell> swells) {
    for (int i = 0; i < kLength; ++i) {
        double level = base;
        for (const Swell &s : swells)
            level += s.depth * std::sin(kTwoPi * s.cycles * i / kLength + s.phase);
        loop.at[i] *= std::max(0.0, level);
    }
}

// A level that wanders quickly and at random: fresh values every `step` samples, eased between, repeating
// with the loop. The babble of water.
void flutter(Loop &loop, Rng &rng, int step, double low, double high) {
    const int points = kLength / step;
    std::vector<double> values(points);
    for (double &v : values)
        v = rng.range(low, high);
    for (int i = 0; i < kLength; ++i) {
        const int k = i / step;
        const double t = (i % step) / double(step), ease = t * t * (3 - 2 * t);
        loop.at[i] *= values[k] + (values[(k + 1) % points] - values[k]) * ease;
    }
}

// A tone gliding from one pitch to another, with harmonics, a vibrato and a soft rise and fall; written
// into the loop from the given sample on, wrapping round its end.
struct Note {
    double seconds, fromHz, toHz, level;
    std::vector<double> harmonics = {1.0};
    double vibratoHz = 0, vibratoDepth = 0; // depth as a fraction of the pitch
};

void play(Loop &loop, long start, const Note &note) {
    const int length = int(note.seconds * kAmbientRate);
    double phase = 0;
    for (int i = 0; i < length; ++i) {
        const double t = i / double(length);
        const double vibrato = 1.0 + note.vibratoDepth * std::sin(kTwoPi * note.vibratoHz * i / kAmbientRate);
        const double hz = (note.fromHz + (note.toHz - note.fromHz) * t) * vibrato;
        phase += kTwoPi * hz / kAmbientRate;
        const double envelope = std::sin(std::numbers::pi * t) * std::min(1.0, 6.0 * (1.0 - t));
        double v = 0;
        for (size_t h = 0; h < note.harmonics.size(); ++h)
            if (hz * double(h + 1) < kAmbientRate * 0.45)
                v += note.harmonics[h] * std::sin(phase * double(h + 1));
        loop[start + i] += v * envelope * note.level;
    }
}

long secondsAt(double seconds) {
    return long(seconds * kAmbientRate);
}

// A songbird's phrase: a few quick notes that rise or fall, each a little different.
void songPhrase(Loop &loop, Rng &rng, double at, double level, double lowHz, double highHz) {
    const int notes = 3 + rng.below(5);
    double t = at;
    for (int n = 0; n < notes; ++n) {
        const double from = rng.range(lowHz, highHz),
                     to = std::clamp(from + rng.range(-900, 700), lowHz, highHz);
        const double seconds = rng.range(0.05, 0.13);
        play(loop, secondsAt(t), {seconds, from, to, level * rng.range(0.6, 1.0), {1.0, 0.12}, 28, 0.01});
        t += seconds + rng.range(0.02, 0.07);
    }
}

// A tit's "tee-chu", two or three times.
void twoNoteCall(Loop &loop, Rng &rng, double at, double level) {
    const int repeats = 2 + rng.below(2);
    for (int r = 0; r < repeats; ++r) {
        const double t = at + r * 0.32;
        play(loop, secondsAt(t), {0.09, 3600, 3400, level});
        play(loop, secondsAt(t + 0.12), {0.11, 2900, 2500, level * 0.85});
    }
}

// A gull far off: a falling, slightly rough cry, two or three times.
void gullCall(Loop &loop, Rng &rng, double at, double level) {
    const int cries = 2 + rng.below(2);
    double t = at;
    for (int c = 0; c < cries; ++c) {
        const double seconds = rng.range(0.28, 0.42), top = rng.range(1250, 1500);
        play(loop, secondsAt(t), {seconds, top, top * 0.62, level, {1.0, 0.55, 0.35, 0.2}, 23, 0.025});
        t += seconds + rng.range(0.08, 0.18);
    }
}

// The stream's bubbles: tiny rising blips.
void bubbles(Loop &loop, Rng &rng, int count, double level) {
    for (int i = 0; i < count; ++i) {
        const double from = rng.range(450, 900);
        play(loop, rng.below(kLength),
             {rng.range(0.012, 0.03), from, from * rng.range(1.3, 1.8), level * rng.range(0.3, 1.0)});
    }
}

Loop park() {
    Rng rng(0x9A2C01);
    Loop loop;
    Loop breeze = band(noise(rng), 120, 650);
    modulate(breeze, 0.55, {{1, 0.25, 0.4}, {2, 0.15, 2.1}, {5, 0.06, 0.7}});
    loop.add(breeze, 1.0);
    Loop leaves = band(noise(rng), 1400, 3200);
    modulate(leaves, 0.5, {{1, 0.3, 0.4}, {2, 0.15, 2.1}});
    loop.add(leaves, 0.25);
    for (double at : {0.3, 1.9, 3.4, 4.9})
        songPhrase(loop, rng, at + rng.range(0.0, 0.3), 0.16, 2100, 3600);
    twoNoteCall(loop, rng, 2.6, 0.09);
    twoNoteCall(loop, rng, 5.6, 0.07); // runs on over the loop's end into its start
    return loop;
}

Loop links() {
    Rng rng(0x11A4C5);
    Loop loop;
    Loop wind = band(noise(rng), 70, 900);
    modulate(wind, 0.6, {{1, 0.3, 1.2}, {2, 0.18, 0.3}, {3, 0.08, 2.5}});
    loop.add(wind, 1.0);
    Loop whistle = resonance(noise(rng), 640, 18);
    modulate(whistle, 0.2, {{1, 0.25, 1.2}, {2, 0.12, 0.3}});
    loop.add(whistle, 1.4);
    // The sea beyond the dunes: a low wash that swells twice a loop.
    Loop surf = band(noise(rng), 40, 260);
    modulate(surf, 0.5, {{2, 0.45, 4.0}});
    loop.add(surf, 0.9);
    gullCall(loop, rng, 0.8, 0.11);
    gullCall(loop, rng, 3.9, 0.07);
    return loop;
}

Loop mountain() {
    Rng rng(0x7E3D88);
    Loop loop;
    Loop pines = band(noise(rng), 500, 2600);
    modulate(pines, 0.5, {{1, 0.4, 2.8}, {2, 0.15, 0.9}, {3, 0.07, 1.7}});
    loop.add(pines, 0.45);
    Loop low = band(noise(rng), 60, 350);
    modulate(low, 0.6, {{1, 0.3, 2.6}, {2, 0.1, 0.2}});
    loop.add(low, 0.7);
    Loop stream = band(noise(rng), 350, 1500);
    flutter(stream, rng, 60, 0.15, 1.0);
    loop.add(stream, 0.4);
    bubbles(loop, rng, 320, 0.1);
    return loop;
}

// Scales a loop so that its loudest sample stands at `peak` of full scale and rounds it to 16 bits.
std::vector<int16_t> pcm(const Loop &loop, double peak) {
    double loudest = 1e-9;
    for (double v : loop.at)
        loudest = std::max(loudest, std::abs(v));
    std::vector<int16_t> out;
    out.reserve(kLength);
    for (double v : loop.at)
        out.push_back(int16_t(std::floor(v / loudest * peak * 32767.0 + 0.5)));
    return out;
}

} // namespace

std::vector<AmbientSound> ambientSounds() {
    return {{"ambient_park.wav", pcm(park(), 0.5)},
            {"ambient_links.wav", pcm(links(), 0.55)},
            {"ambient_mountain.wav", pcm(mountain(), 0.5)}};
}

} // namespace quillet::content
