#include "content/generator/TitleMusic.h"

#include "content/generator/Rng.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

namespace quillet::content {

namespace {

constexpr double kPi = std::numbers::pi;
// The rate a sample plays at on note C-2 (period 428): the Amiga's clock over twice the period.
constexpr double kBaseRate = 3546894.6 / 428.0;

// Periods of the three octaves a module may use, C-1 to B-3, finetune 0.
constexpr std::array<uint16_t, 36> kPeriods = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                                               428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                                               214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

enum Instrument : uint8_t { kNone = 0, kLead = 1, kBass = 2, kKick = 3, kSnare = 4, kHat = 5 };

struct Sample {
    const char *name;
    std::vector<int8_t> data;
    uint8_t volume;
    bool looped; // the whole sample repeats: a single cycle that sustains
};

int8_t clip(double v) {
    return static_cast<int8_t>(std::lround(std::clamp(v, -1.0, 1.0) * 120.0));
}

// A single cycle of a soft tone with a few harmonics: one cycle of 32 samples plays C4 at note C-2.
std::vector<int8_t> cycle(int length, std::initializer_list<double> harmonics) {
    std::vector<int8_t> data(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
        double v = 0.0;
        int h = 1;
        for (double weight : harmonics)
            v += weight * std::sin(2.0 * kPi * h++ * i / length);
        data[static_cast<size_t>(i)] = clip(v);
    }
    return data;
}

std::vector<int8_t> kick() {
    std::vector<int8_t> data(1400);
    double phase = 0.0;
    for (size_t i = 0; i < data.size(); ++i) {
        const double t = static_cast<double>(i) / kBaseRate;
        const double frequency = 45.0 + 110.0 * std::exp(-t * 30.0);
        phase += 2.0 * kPi * frequency / kBaseRate;
        data[i] = clip(std::sin(phase) * std::exp(-t * 9.0));
    }
    return data;
}

std::vector<int8_t> snare(Rng &rng) {
    std::vector<int8_t> data(1600);
    for (size_t i = 0; i < data.size(); ++i) {
        const double t = static_cast<double>(i) / kBaseRate;
        const double noise = rng.range(-1.0, 1.0) * std::exp(-t * 14.0);
        const double body = std::sin(2.0 * kPi * 185.0 * t) * std::exp(-t * 30.0);
        data[i] = clip(0.75 * noise + 0.45 * body);
    }
    return data;
}

std::vector<int8_t> hat(Rng &rng) {
    std::vector<int8_t> data(420);
    double last = 0.0;
    for (size_t i = 0; i < data.size(); ++i) {
        const double t = static_cast<double>(i) / kBaseRate;
        const double noise = rng.range(-1.0, 1.0);
        // The difference of neighbours keeps the hiss and drops the rumble.
        data[i] = clip((noise - last) * 0.5 * std::exp(-t * 45.0));
        last = noise;
    }
    return data;
}

// One row of one channel.
struct Cell {
    uint8_t instrument = kNone;
    int note = -1; // index into kPeriods; -1 for none
    uint8_t effect = 0, parameter = 0;
};

using Pattern = std::array<std::array<Cell, 4>, 64>;

// Notes by name, "C-2" or "G#1", as the trackers write them.
int note(const char *name) {
    static const char *const names[] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                        "F#", "G-", "G#", "A-", "A#", "B-"};
    for (int i = 0; i < 12; ++i)
        if (std::strncmp(name, names[i], 2) == 0)
            return (name[2] - '1') * 12 + i;
    return -1;
}

// A bar of melody in eighths: a note name, "." to hold the note before, "-" to rest.
using Bar = std::array<const char *, 8>;

void writeMelody(Pattern &pattern, const std::array<Bar, 4> &bars) {
    for (int bar = 0; bar < 4; ++bar)
        for (int eighth = 0; eighth < 8; ++eighth) {
            const char *word = bars[static_cast<size_t>(bar)][static_cast<size_t>(eighth)];
            const int row = bar * 16 + eighth * 2;
            Cell &cell = pattern[static_cast<size_t>(row)][0];
            if (word[0] == '-') {
                cell.effect = 0xC; // volume 0: the note stops
            } else if (word[0] == '.') {
                cell.effect = 0xA; // a held note fades a little, like a plucked string
                cell.parameter = 0x02;
            } else {
                cell = {kLead, note(word), 0, 0};
            }
            pattern[static_cast<size_t>(row + 1)][0].effect = 0xA;
            pattern[static_cast<size_t>(row + 1)][0].parameter = 0x01;
        }
}

// The bass walks each bar's chord: root, root again, the fifth, the octave and back to the root.
void writeBass(Pattern &pattern, const std::array<const char *, 4> &roots) {
    constexpr std::array<std::pair<int, int>, 5> steps = {{{0, 0}, {6, 0}, {8, 7}, {12, 12}, {14, 0}}};
    for (int bar = 0; bar < 4; ++bar) {
        const int root = note(roots[static_cast<size_t>(bar)]);
        for (const auto &[row, interval] : steps)
            pattern[static_cast<size_t>(bar * 16 + row)][1] = {kBass, root + interval, 0, 0};
        for (int row = 0; row < 16; ++row) {
            Cell &cell = pattern[static_cast<size_t>(bar * 16 + row)][1];
            if (cell.instrument == kNone)
                cell.effect = 0xA, cell.parameter = 0x02;
        }
    }
}

// Kick on one and three, snare on two and four, eighth-note hats with the off-beats softer; the last
// bar may end in a roll of snares into the next section.
void writeDrums(Pattern &pattern, bool fill) {
    const int c2 = note("C-2");
    for (int bar = 0; bar < 4; ++bar)
        for (int row = 0; row < 16; ++row) {
            const size_t at = static_cast<size_t>(bar * 16 + row);
            const bool rolling = fill && bar == 3 && row >= 12;
            if (row == 0 || row == 8 || (row == 10 && bar % 2 == 1))
                pattern[at][2] = {kKick, c2, 0, 0};
            else if (row == 4 || (row == 12 && !rolling))
                pattern[at][2] = {kSnare, c2, 0, 0};
            if (rolling)
                pattern[at][2] = {kSnare, c2, 0xC, static_cast<uint8_t>(0x18 + (row - 12) * 0x08)};
            if (row % 2 == 0)
                pattern[at][3] = {kHat, c2, 0xC, static_cast<uint8_t>(row % 4 == 0 ? 0x24 : 0x14)};
        }
}

std::vector<Pattern> patterns() {
    std::vector<Pattern> list(kTitleMusicPatterns);
    // A: the theme over C, Am, F, G, ending open on the dominant.
    writeMelody(list[0], {{{"E-2", ".", "G-2", ".", "C-3", ".", "B-2", "G-2"},
                           {"A-2", ".", "E-2", ".", "A-2", "C-3", "B-2", "A-2"},
                           {"F-2", ".", "A-2", ".", "C-3", ".", "D-3", "C-3"},
                           {"B-2", ".", "G-2", ".", "D-2", ".", "-", "-"}}});
    writeBass(list[0], {"C-1", "A-1", "F-1", "G-1"});
    writeDrums(list[0], false);
    // A': the theme again, climbing back to the tonic.
    writeMelody(list[1], {{{"E-2", ".", "G-2", ".", "C-3", ".", "B-2", "G-2"},
                           {"A-2", ".", "E-2", ".", "A-2", "C-3", "B-2", "A-2"},
                           {"F-2", ".", "A-2", ".", "C-3", ".", "D-3", "C-3"},
                           {"G-2", "A-2", "B-2", ".", "C-3", ".", ".", "-"}}});
    writeBass(list[1], {"C-1", "A-1", "F-1", "G-1"});
    writeDrums(list[1], true);
    // B: the bridge over F, G, Em, Am, higher and longer in breath.
    writeMelody(list[2], {{{"A-2", ".", "C-3", ".", "F-3", ".", "E-3", "D-3"},
                           {"D-3", ".", "B-2", ".", "G-2", ".", "A-2", "B-2"},
                           {"G-2", ".", "E-2", ".", "B-2", ".", "A-2", "G-2"},
                           {"A-2", ".", ".", ".", "C-3", ".", "B-2", "."}}});
    writeBass(list[2], {"F-1", "G-1", "E-1", "A-1"});
    writeDrums(list[2], false);
    // B': the bridge answered, resting before the theme comes back.
    writeMelody(list[3], {{{"A-2", ".", "C-3", ".", "F-3", ".", "E-3", "D-3"},
                           {"D-3", ".", "B-2", ".", "G-2", ".", "A-2", "B-2"},
                           {"G-2", ".", "E-2", ".", "B-2", ".", "A-2", "G-2"},
                           {"A-2", ".", ".", ".", "-", "-", "G-2", "."}}});
    writeBass(list[3], {"F-1", "G-1", "E-1", "A-1"});
    writeDrums(list[3], true);
    // C: the close over Dm, G, C, C; its last bar leads straight into the theme of the first order.
    writeMelody(list[4], {{{"F-2", ".", "A-2", ".", "D-3", ".", "C-3", "A-2"},
                           {"B-2", ".", "D-3", ".", "G-3", ".", "F-3", "D-3"},
                           {"E-3", ".", "C-3", ".", "G-2", ".", "E-2", "G-2"},
                           {"C-3", ".", ".", ".", ".", ".", "-", "-"}}});
    writeBass(list[4], {"D-1", "G-1", "C-1", "C-1"});
    writeDrums(list[4], true);
    // The first row sets the pace, so that a player that starts anywhere in the song keeps it.
    list[0][0][3].effect = 0xF;
    list[0][0][3].parameter = kTitleMusicSpeed;
    return list;
}

void putText(std::vector<uint8_t> &out, const char *text, size_t size) {
    const size_t length = std::strlen(text);
    for (size_t i = 0; i < size; ++i)
        out.push_back(i < length ? static_cast<uint8_t>(text[i]) : 0);
}

void putBig16(std::vector<uint8_t> &out, size_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8 & 0xFF));
    out.push_back(static_cast<uint8_t>(v & 0xFF));
}

} // namespace

std::vector<uint8_t> titleMusicModule() {
    Rng rng(0x7175696C);
    std::vector<Sample> samples;
    samples.push_back({"lead", cycle(32, {0.62, 0.22, 0.12, 0.05}), 40, true});
    samples.push_back({"bass", cycle(64, {0.8, 0.3, 0.08}), 52, true});
    samples.push_back({"kick", kick(), 64, false});
    samples.push_back({"snare", snare(rng), 44, false});
    samples.push_back({"hat", hat(rng), 40, false});

    std::vector<uint8_t> out;
    putText(out, "quillet title", 20);
    for (size_t i = 0; i < 31; ++i) {
        const Sample *sample = i < samples.size() ? &samples[i] : nullptr;
        const size_t words = sample ? (sample->data.size() + 1) / 2 : 0;
        putText(out, sample ? sample->name : "", 22);
        putBig16(out, words);
        out.push_back(0); // finetune
        out.push_back(sample ? sample->volume : 0);
        putBig16(out, 0);                                    // loop start in words
        putBig16(out, sample && sample->looped ? words : 1); // loop length in words; 1: no loop
    }
    constexpr std::array<uint8_t, kTitleMusicOrders> orders = {0, 1, 2, 3, 0, 1, 4, 4};
    out.push_back(kTitleMusicOrders);
    out.push_back(0); // the song starts again from its first order
    for (size_t i = 0; i < 128; ++i)
        out.push_back(i < orders.size() ? orders[i] : 0);
    putText(out, "M.K.", 4);
    for (const Pattern &pattern : patterns())
        for (const auto &row : pattern)
            for (const Cell &cell : row) {
                const uint16_t period = cell.note >= 0 ? kPeriods[static_cast<size_t>(cell.note)] : 0;
                out.push_back(static_cast<uint8_t>((cell.instrument & 0xF0) | (period >> 8 & 0x0F)));
                out.push_back(static_cast<uint8_t>(period & 0xFF));
                out.push_back(static_cast<uint8_t>((cell.instrument & 0x0F) << 4 | (cell.effect & 0x0F)));
                out.push_back(cell.parameter);
            }
    for (const Sample &sample : samples) {
        for (int8_t v : sample.data)
            out.push_back(static_cast<uint8_t>(v));
        if (sample.data.size() % 2)
            out.push_back(0);
    }
    return out;
}

} // namespace quillet::content
