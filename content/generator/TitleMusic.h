#pragma once
// The title music of the front end: a four-channel "M.K." module with its own instruments (a mellow
// lead, a round bass, a kick, a snare and a hi-hat, each made sample by sample), a melody over a
// I-vi-IV-V progression, a walking bass and a drum groove. About a minute long; its order list ends
// where it began, so the loop back to the first order is seamless.

#include <cstdint>
#include <vector>

namespace quillet::content {

inline constexpr int kTitleMusicOrders = 8;
inline constexpr int kTitleMusicPatterns = 5;
inline constexpr int kTitleMusicSpeed = 6;   // ticks per row
inline constexpr int kTitleMusicTempo = 125; // beats per minute: a tick of 20 ms, a row of 0.12 s

std::vector<uint8_t> titleMusicModule();

} // namespace quillet::content
