#pragma once
// Puts the game's random generator back the way a test found it. Loading a hole (the trees' places)
// and flying a ball (the wind's gusts) draw from it, and a test must not leave its draws to the next.

#include "scene/Random.h"

namespace quillet::testing {

class KeepRandomState {
public:
    KeepRandomState() = default;
    ~KeepRandomState() { restoreRandomState(saved); }
    KeepRandomState(const KeepRandomState &) = delete;
    KeepRandomState &operator=(const KeepRandomState &) = delete;

private:
    RandomState saved = randomState();
};

} // namespace quillet::testing
