#pragma once
// The game's own sounds, made byte by byte: a test tone as a RIFF wave and a tiny four-channel MOD tune.

#include <cstdint>
#include <vector>

namespace quillet::content {

inline constexpr int kToneRate = 22050;    // Hz
inline constexpr int kToneFrames = 6615;   // 0.3 s
inline constexpr int kToneFrequency = 440; // Hz

// A RIFF wave of 16-bit PCM mono samples at the given rate.
std::vector<uint8_t> pcmWave(const std::vector<int16_t> &samples, int rate);
// 16-bit PCM mono, a sine with a short fade at each end so that it starts and stops without a click.
std::vector<uint8_t> toneWave();
// An "M.K." module: one looped sample, one pattern of a few notes, an order list of that pattern.
std::vector<uint8_t> demoModule();

} // namespace quillet::content
