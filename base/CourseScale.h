#pragma once

// The size of a course in world units and how the game shows distances. A hole's model is scaled so
// that half its largest extent is kCourseHalfExtent units; the content generator builds holes at that
// scale directly, and the game's course loading and its distance texts use the same numbers.
namespace quillet {

constexpr float kCourseHalfExtent = 400.0f; // world units
constexpr float kYardsPerUnit = 0.645f;     // yards shown per world unit of ground distance
constexpr float kFeetPerHeightUnit = 1.935f; // feet shown per world unit of height

} // namespace quillet
