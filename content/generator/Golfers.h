#pragma once
// The seven characters' pictures, written below resources/characters/: "character0.gif" to
// "character6.gif", the icon of each (0 is the empty seat), and for characters 1 to 6 the folder
// "characterN" with the animations "driveN.gif", "chipN.gif", "puttN.gif", "aimN.gif", "exp_angryN.gif",
// "exp_cheerfulN.gif" and "exp_indifferentN.gif", played on the golfer's 3.8 x 3.8 quad.

#include "content/generator/Picture.h"

#include <optional>
#include <string>
#include <vector>

namespace quillet::content {

constexpr int kCharacterCount = 7;
// The icon fits the player's place in the top panel of the game page exactly, so it is copied, not stretched.
constexpr int kCharacterIconSize = 26;
constexpr int kGolferFrameSize = 128;

struct CharacterFile {
    std::string file; // relative to the characters folder, '/' between folders
    std::vector<Picture> frames;
    int delayCs = 0;
};

// Every file, or nothing (with a message on stderr) when one would not fit a GIF palette and lose its edges.
std::optional<std::vector<CharacterFile>> characterFiles();

} // namespace quillet::content
