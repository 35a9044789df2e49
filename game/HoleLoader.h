#pragma once
// Turns a course and a hole number into a playable scene on the game page: the course's fragment
// merged into the page, the sky and the landscape, the hole's model with its kinds of ground, the tee
// and the cup, the ground grid, the scenery and the boundary, and the flag, cup, tee and ball in
// place. Progress shows in a message box over the course's preview picture.

#include <cstdint>
#include <functional>
#include <string_view>

namespace quillet {

class GameCanvas;

// The named steps of a load, in order, for whoever measures them.
constexpr int32_t kHoleLoadSteps = 25;
using HoleStepHook = std::function<void(int32_t step)>; // told as each step begins, 1 to 25

enum class HoleLoadResult {
    Loaded,
    // Something the hole cannot be played without is missing or broken (a scene of the page, the
    // course's folder, fragment or groups, the model or one of its required objects); the user has
    // been told, and the page should leave for the intro.
    Broken,
};

// Uses the page's courseName, holeNo, scenesFolder, players and windEnabled. The page must already
// hold its template.
HoleLoadResult loadHole(GameCanvas &page, const HoleStepHook &onStep = {});

} // namespace quillet
