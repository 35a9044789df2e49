#pragma once

#include <cstdint>

namespace quillet {

// How the renderer skips a 3D node that lies outside the view.
enum class CullingPolicy : int32_t {
    Never = 0,     // always drawn
    WholeNode = 1, // by a sphere of the node's radius round its origin
    EachMesh = 2,  // each mesh by its own bounding sphere
};

// A template's number for the policy; numbers without a policy never cull.
constexpr CullingPolicy cullingPolicyFromNumber(int32_t number) {
    return number == 1   ? CullingPolicy::WholeNode
           : number == 2 ? CullingPolicy::EachMesh
                         : CullingPolicy::Never;
}

} // namespace quillet
