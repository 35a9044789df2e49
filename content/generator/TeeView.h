#pragma once

#include "content/generator/Course.h"
#include "content/generator/HoleBuilder.h"
#include "content/generator/Picture.h"

namespace quillet::content {

// The hole as a player first sees it: from behind and well above the tee, looking at the cup, drawn with flat
// shaded triangles of the hole's own model (the hidden "outer" land left out, as in the game).
Picture teeViewPicture(const BuiltHole &hole, const CourseStyle &style, int width, int height);

} // namespace quillet::content
