#pragma once

#include "content/generator/Course.h"
#include "content/generator/HoleBuilder.h"
#include "content/generator/Picture.h"

#include <vector>

namespace quillet::content {

// Procedural pictures. Ground textures tile seamlessly in both directions; sizes are powers of two.
Picture fairwayTexture(const CourseStyle &style);
Picture greenTexture(const CourseStyle &style);
Picture teeTexture(const CourseStyle &style);
Picture roughTexture(const CourseStyle &style);
Picture fringeTexture(const CourseStyle &style);
Picture outerTexture(const CourseStyle &style);
Picture sandTexture(const CourseStyle &style);
Picture waterTexture(const CourseStyle &style);
Picture bankTexture(const CourseStyle &style);

// The wall of trees on the woods ring: tiles across, transparent above the crowns.
Picture woodsTexture(const CourseStyle &style);
// One tree sprite on a transparent background; wide kinds are wider than tall.
Picture treePicture(TreeKind kind, uint64_t seed);

Picture skyPicture(const CourseStyle &style);
// The horizon strip: transparent above the skyline, the same width as the sky.
Picture landscapePicture(const CourseStyle &style);

Picture ballShadowPicture();
std::vector<Picture> sandSplashFrames();

// A hole seen from straight above, fitted into a picture of the given size.
Picture overheadPicture(const BuiltHole &hole, const CourseStyle &style, int width, int height);

} // namespace quillet::content
