#pragma once

#include "content/generator/Writer3ds.h"

#include <string>
#include <vector>

namespace quillet::content {

// The shared objects of play. Each is modelled about the origin in file axes (z up); the course
// fragment gives each group the radius it is normalised to in the world.
struct PlayObject {
    std::string file;
    Model3ds model;
};

std::vector<PlayObject> playObjects();

} // namespace quillet::content
