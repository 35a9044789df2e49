/*
 * One file-wide 32-bit state feeds every draw, so the number and order of calls fix what comes
 * next. seedRandomOnce() leaves an earlier seed alone, and putting a saved state back replays the
 * same numbers.
 */
#include "scene/Random.h"

#include "platform/system.h"

namespace quillet {

namespace {
uint32_t state = 1;
bool seeded = false;
} // namespace

RandomState randomState() {
    return {state, seeded};
}

void restoreRandomState(RandomState saved) {
    state = saved.state;
    seeded = saved.seeded;
}

void seedRandom(uint32_t seed) {
    state = seed;
    seeded = true;
}

void seedRandomOnce(std::optional<uint32_t> seed) {
    if (seeded)
        return;
    seedRandom(seed ? *seed : platform::tickCount());
}

std::optional<uint32_t> seedArgument(std::span<const std::u16string_view> words) {
    for (size_t i = 0; i + 1 < words.size(); ++i) {
        if (words[i] != u"--seed")
            continue;
        const std::u16string_view digits = words[i + 1];
        // Ten digits are enough for UINT32_MAX, 4294967295, and cannot overflow the 64-bit sum;
        // 4294967296 passes here and fails the range test below.
        if (digits.empty() || digits.size() > 10)
            return std::nullopt;
        uint64_t value = 0;
        for (char16_t c : digits) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
            value = value * 10 + uint64_t(c - u'0');
        }
        if (value > UINT32_MAX)
            return std::nullopt;
        return uint32_t(value);
    }
    return std::nullopt;
}

int32_t randomNumber() {
    // The classic linear congruential step of the C runtime, taking bits 16..30.
    state = state * 214013u + 2531011u;
    return int32_t((state >> 16) & 0x7FFF);
}

float randomFloat(float a, float b) {
    return float(randomNumber()) * (1.0f / 32767.0f) * (b - a) + a;
}

int32_t randomInt(int32_t a, int32_t b) {
    const float f = float(randomNumber()) * (1.0f / 32767.0f) * float(b - a) + float(a);
    // The cast cuts toward zero, so the half takes the sign of f: -2.7 becomes -3.2 and then -3.
    return int32_t(f > 0.0f ? f + 0.5f : f - 0.5f);
}

} // namespace quillet
