#pragma once

#include <cstdint>

namespace quillet {

// How a 3D node turns towards the camera each frame.
enum class BillboardMode : int32_t {
    None = 0,    // the node keeps its own rotation
    Upright = 1, // turns about its vertical axis only, like a tree
    Facing = 2,  // its rotation is replaced so that it faces the camera fully
};

// A template's number for the mode; numbers without a mode leave the node as it is.
constexpr BillboardMode billboardModeFromNumber(int32_t number) {
    return number == 1 ? BillboardMode::Upright : number == 2 ? BillboardMode::Facing : BillboardMode::None;
}

} // namespace quillet
