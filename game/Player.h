#pragma once
// One player of the round: who it is, where its ball lies and what it has scored.

#include "base/Vec3.h"

#include <array>
#include <cstdint>
#include <string>

namespace quillet {

class GameCanvas;

struct Player {
    static constexpr size_t kMaxNameLength = 11;
    static constexpr int32_t kMaxStrokes = 100;

    std::u16string PlayerName;  // at most 11 units
    Vec3 lastStrikePoint;       // world units
    Vec3 location;              // where the ball lies
    Vec3 oldLocation;           // where it lay before the last distance update
    Vec3 dropLocation;          // where a ball out of water may be dropped
    GameCanvas *game = nullptr; // not owned
    bool finishedThisHole = false;
    bool isOnTee = true;
    float distanceToHole = 0.0f;        // world units, horizontal
    float ballDistanceTravelled = 0.0f; // world units, horizontal
    float elevation = 0.0f;             // feet above the cup
    int32_t characterNo = 0;
    std::array<int32_t, 9> scores{}; // strokes per hole
    int32_t lastScoreIncrement = 0;
    int32_t selectedClub = 0;      // 0 Wood .. 3 Putter
    int32_t selectedSwingType = 0; // 0 Full .. 4 Putt
    bool mulliganPermit = false;
    bool birdWasDisplayed = false;

    // A new hole: the ball on the tee, nothing struck yet.
    void startHole(const Vec3 &teePoint) {
        lastStrikePoint = location = oldLocation = teePoint;
        dropLocation = Vec3();
        isOnTee = true;
        finishedThisHole = false;
        distanceToHole = ballDistanceTravelled = 0.0f;
        mulliganPermit = birdWasDisplayed = false;
        lastScoreIncrement = 0;
        selectedClub = selectedSwingType = 0;
    }
};

} // namespace quillet
