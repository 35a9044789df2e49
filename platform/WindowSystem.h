#pragma once
// The window system's hooks for the rest of the platform layer: its start and stop, and the screen
// state that the device services read and change. Only platform/ includes this.

#include <cstdint>

namespace quillet::platform {

// Forgets every window, class and message and sets the screen and the raw frame buffer sizes; the
// panel mounting is the quarter turns between the panel and the glass.
void resetWindowSystem(int width, int height, int frameBufferWidth, int frameBufferHeight, int panelMounting);

// The screen's current quarter turns.
int currentScreenOrientation();
// The raw frame buffer the game draws into, or none before the window system is reset.
std::uint16_t *rawFrameMemory();
// Turns the screen to the given quarter turns and redraws it.
void applyScreenOrientation(int orientation);

} // namespace quillet::platform
