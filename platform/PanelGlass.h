#pragma once
// How the panel's memory lies under the glass. The panel may be mounted turned against the glass (a
// landscape-addressed panel in a portrait device), and the user may have turned the screen; the window
// shows the picture the way the user sees it, so each glass pixel is looked up through both turns.

#include <cstdint>

namespace quillet::platform {

// Turn codes as the system gives orientations: 0, 1 = 90°, 2 = 180°, 4 = 270° counter-clockwise.
// Where a point (x, y) of a w x h picture lies once the picture is turned: a quarter turn gives an
// h x w picture.
struct TurnedPoint {
    int x, y;
};
TurnedPoint turnPoint(int turn, int x, int y, int w, int h);
// The turn that does first and then second; -1 for a code that is not a turn.
int composeTurns(int first, int second);
// Degrees counter-clockwise of a turn code (0 for a code that is not a turn).
int turnDegrees(int turn);

struct PanelLayout {
    int width = 0, height = 0; // panel pixels, rows of `width` contiguous 16-bit pixels
    int scale = 1;             // panel pixels per screen pixel along each axis
    int mounting = 0;          // the turn from the device's upright glass to the panel's memory
};

// The turn from the glass the user sees (screen turned by `orientation`) to the panel's memory.
int glassToPanelTurn(const PanelLayout &panel, int orientation);

// Fills the glass (glassWidth x glassHeight, 32-bit pixels widened through `widen`) from the panel
// as the user sees it with the screen turned by `orientation`. Glass pixels whose panel pixel falls
// outside the panel stay as they are.
void panelToGlass(const std::uint16_t *panel, const PanelLayout &layout, int orientation,
                  std::uint32_t *glass, int glassWidth, int glassHeight, const std::uint32_t *widen);

} // namespace quillet::platform
