#pragma once
// The sky and the landscape drawn behind the 3D view: both scroll sideways as the camera turns (two
// picture widths a full turn) and the sky moves up and down with the camera's pitch and height.

#include "base/Vec3.h"
#include "image/Image.h"

#include <cstdint>

namespace quillet {

struct BackdropPlacement {
    int32_t skyOffset = 0;       // pixels of the sky picture scrolled off to the left
    int32_t landscapeOffset = 0; // pixels of the strip scrolled off to the left
    int32_t skyTop = 0;          // screen row of the sky's top
};

struct BackdropView {
    Vec3 eye, target;          // the camera, world units
    int32_t skyWidth = 0;      // pixels
    int32_t skyHeight = 0;     // pixels
    float drift = 0.0f;        // the sky's slow drift, in sky widths
    int32_t horizonOffset = 0; // screen pixels (the design offset scaled)
    int32_t sceneTop = 0;      // the 3D view's top, screen pixels
};

// The heading of the camera's view measured from +z towards +x, 0 to 2 pi.
float cameraHeading(const Vec3 &eye, const Vec3 &target);

BackdropPlacement placeBackdrop(const BackdropView &view);

// Fills the view below the sky with the background colour and draws the sky and the strip at their
// offsets, each repeated once to the right where it would leave a gap; the strip's bottom lies
// stripSink pixels below the sky's bottom.
void drawBackdrop(Image &target, int32_t top, int32_t height, const BackdropPlacement &at, const Image &sky,
                  const Image &strip, uint32_t background, int32_t stripSink);

} // namespace quillet
