#pragma once
// The shape of the screen: device detection finds it, and it picks the variant of a template.

namespace quillet {

enum class ScreenOrientation { Portrait = 0, Square = 1, Landscape = 2 };

} // namespace quillet
