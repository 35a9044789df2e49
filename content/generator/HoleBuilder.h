#pragma once

#include "content/generator/Course.h"
#include "content/generator/Writer3ds.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillet::content {

struct Point2 {
    double x = 0;
    double y = 0;
};

// The kinds of ground, in the order their objects are written.
enum class Ground : uint8_t { Outer, Rough, Tee, Fairway, Green, Bunker, Water, Bank, Fringe, Count };

// Object names the game looks for, indexed by Ground.
const char *groundObjectName(Ground ground);

// A built hole: its model and what the previews and the build summary need.
struct BuiltHole {
    Model3ds model;
    int par = 0;
    double yards = 0;   // tee to cup as the game measures it
    double heading = 0; // the direction of play actually used, degrees
    int triangles = 0;
    Point2 tee, cup; // file x-y plane, units
    std::vector<Point2> ring;
    // The terrain grid, for pictures of the hole.
    double minX = 0, minY = 0, width = 0, depth = 0;
    int cellsX = 0, cellsY = 0;
    std::vector<Ground> kinds;  // two triangles per cell, row by row
    std::vector<float> heights; // (cellsX + 1) * (cellsY + 1) grid vertices
    float lowest = 0, highest = 0;
    // The box of the whole model in file coordinates (x-y plane shifted by -offset, z up).
    Point2 offset;
    std::array<double, 3> boxLow{}, boxHigh{};
    Ground groundAt(Point2 p) const;
    double heightAt(Point2 p) const;
    // A point on the ground where a model loader puts it: centred on the model's box, scaled so that half
    // the largest extent is `radius`, the file's z up becoming y, its y becoming -z and
    // its x mirrored to keep the faces' winding.
    std::array<double, 3> loadedAt(Point2 p, double radius) const;
    // The same point in the game's world: loaded at the game's half extent of 400 and lifted so that
    // the model's lowest point is at height 0, as the hole loader places it.
    std::array<double, 3> worldAt(Point2 p) const;
};

// Builds one hole and checks it as the game will see it. On failure returns nothing and says why in `error`.
std::optional<BuiltHole> buildHole(const HoleDesign &design, const CourseStyle &style, int holeNumber,
                                   std::string &error);

// The material names the hole models use, one per kind of ground plus the woods.
std::vector<Material3ds> holeMaterials(const CourseStyle &style);

} // namespace quillet::content
