#pragma once
// The courses' ambient sounds, looped by the game from the start of each hole: birds and a light breeze in
// the park, wind and sea birds on the links, wind in the pines and a distant stream in the mountains.
// Each is a RIFF wave of 16-bit PCM at the speaker's own rate, and every part of it repeats with the
// loop's length, so the end runs on into the start without a seam.

#include <cstdint>
#include <string>
#include <vector>

namespace quillet::content {

inline constexpr int kAmbientRate = 8000; // Hz, what the speaker mixes at
inline constexpr int kAmbientSeconds = 6; // the loop's length

struct AmbientSound {
    std::string file; // in the sounds folder
    std::vector<int16_t> samples;
};

std::vector<AmbientSound> ambientSounds();

} // namespace quillet::content
