#pragma once
// Small numeric helpers shared by the game: clamping, wrapping, ranges and the random numbers drawn
// from one 15-bit generator, so that a run seeded with a known value replays the same way.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace quillet {

template <typename T> constexpr T clampValue(T v, T lo, T hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
// A value leaving the range enters it again from the other end.
template <typename T> constexpr T wrapClamp(T v, T lo, T hi) {
    return v > hi ? lo : (v < lo ? hi : v);
}
template <typename T> constexpr bool inRange(T v, T lo, T hi) {
    return lo <= v && v < hi;
}

// The generator's whole state, to look at and to put back.
struct RandomState {
    uint32_t state = 1;
    bool seeded = false;
    bool operator==(const RandomState &) const = default;
};
RandomState randomState();
void restoreRandomState(RandomState saved);

void seedRandom(uint32_t seed);
// Seeds from the value given, or from the millisecond tick count when there is none.
void seedRandomOnce(std::optional<uint32_t> seed);
// The value of a "--seed N" pair among the command-line words, when one is there and is a number.
std::optional<uint32_t> seedArgument(std::span<const std::u16string_view> words);
int32_t randomNumber(); // 0..32767
float randomFloat(float a, float b);
// Rounded half away from zero, so both ends come out about half as often as the values between.
int32_t randomInt(int32_t a, int32_t b);

} // namespace quillet
