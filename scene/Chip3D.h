#pragma once
// A textured rectangle built in code: trees, flags, splashes and the other flat figures.

#include "scene/Group3D.h"

namespace quillet {

class Chip3D : public Group3D {
public:
    // Which plane the rectangle lies in.
    static constexpr int32_t kFacingX = 0; // upright, facing the X axis
    static constexpr int32_t kFacingZ = 2; // upright, facing the Z axis
    // Every other orientation lies flat in the XZ plane.

    // A rectangle of 2 r w by 2 r h world units centred on the origin, with one two-sided flat
    // material ("chipMtl") on one mesh ("chip"). With mirror the texture runs right to left.
    static std::unique_ptr<Chip3D> create(float r, float w, float h, int32_t orientation, Texture *texture,
                                          Texture *alpha, bool mirror);

    // The final size of the rectangle in world units (the 2D width and height of Node stay unused).
    float quadWidth = 0.0f;
    float quadHeight = 0.0f;
};

} // namespace quillet
