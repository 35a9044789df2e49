#pragma once
// The numbers of the ball's motion, in world units and seconds.

#include <cstdint>

namespace quillet::ballconst {

inline constexpr float kStep = 0.0625f; // seconds per physics step, one step a frame
inline constexpr float kGravity = 0.98f;
inline constexpr float kCupGravityFactor = 15.0f;
inline constexpr float kWindHeightScale = 0.04f; // per unit of height, up to 1
inline constexpr float kWindFactor = 3.0f;
inline constexpr float kContactHeight = 2.0f; // radii
inline constexpr float kRestHeight = 0.9f;    // radii above the ground
inline constexpr float kBunkerSink = 0.5f;    // radii lower in a bunker
inline constexpr float kBounceSpeed = 40.0f;  // divided by the stop factor
inline constexpr float kBounceLoss = 0.85f;
inline constexpr float kBounceLossSoft = 0.99f; // bunker, or out of bounds
inline constexpr float kFrictionGreen = 7.0f;   // green and teeing ground
inline constexpr float kFrictionFairway = 12.0f;
inline constexpr float kFrictionBunker = 50.0f;
inline constexpr float kFrictionRough = 30.0f; // any other ground
inline constexpr float kSlopeFactor = -3.0f;
inline constexpr float kRestSpeed = 2.0f;
inline constexpr float kTrailSpeed = 20.0f;
inline constexpr float kCupSpeedScale = 0.5f;
inline constexpr float kCupRadiusMin = 1.5f; // radii
inline constexpr float kCupRadiusMax = 3.5f;
inline constexpr float kLipOutSpeed = 15.0f;
inline constexpr float kCupDrop = 3.0f;         // radii below the ground: holed
inline constexpr float kCupDepth = 4.0f;        // radii the cup's floor lies below the ground
inline constexpr float kSpinRate = 2.0f;        // radians per second in flight
inline constexpr float kTeeTolerance = 0.0001f; // squared horizontal distance to the tee spot

inline constexpr int32_t kPutter = 3; // club
inline constexpr int32_t kChip = 3;   // stroke

} // namespace quillet::ballconst
