/*
 * Copies a 16-bit panel into a 32-bit glass picture by working out for each glass pixel where it
 * lies in the panel. The screen's turn and the panel's mounting are first joined into one turn
 * code, turnPoint carries glass coordinates through it, and the result times the scale is the
 * panel pixel.
 */
#include "platform/PanelGlass.h"

#include <cstddef>

namespace quillet::platform {

namespace {

// Turn codes run 0, 1, 2, 4 and cannot be added as they are; counted in quarters they can. Any
// other code, such as 3, gives -1.
int quarters(int turn) {
    switch (turn) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 2:
        return 2;
    case 4:
        return 3;
    default:
        return -1;
    }
}

constexpr int kTurnOfQuarters[4] = {0, 1, 2, 4};

} // namespace

TurnedPoint turnPoint(int turn, int x, int y, int w, int h) {
    switch (turn) {
    case 1:
        return {y, w - 1 - x};
    case 2:
        return {w - 1 - x, h - 1 - y};
    case 4:
        return {h - 1 - y, x};
    default:
        return {x, y};
    }
}

int composeTurns(int first, int second) {
    const int a = quarters(first), b = quarters(second);
    if (a < 0 || b < 0)
        return -1;
    // Code 4 and then 2 is 3 + 2 = 5 quarters, which leaves 1, so the result is code 1.
    return kTurnOfQuarters[(a + b) % 4];
}

int turnDegrees(int turn) {
    return quarters(turn) > 0 ? quarters(turn) * 90 : 0;
}

int glassToPanelTurn(const PanelLayout &panel, int orientation) {
    const int turn = composeTurns(orientation, panel.mounting);
    return turn < 0 ? 0 : turn;
}

void panelToGlass(const std::uint16_t *panel, const PanelLayout &layout, int orientation,
                  std::uint32_t *glass, int glassWidth, int glassHeight, const std::uint32_t *widen) {
    if (!panel || !glass || layout.scale < 1)
        return;
    const int turn = glassToPanelTurn(layout, orientation);
    // The glass pixel one to the right moves by a fixed step in the panel, so each row is a walk.
    const TurnedPoint start0 = turnPoint(turn, 0, 0, glassWidth, glassHeight);
    const TurnedPoint next = turnPoint(turn, 1, 0, glassWidth, glassHeight);
    // With turn 1 the step is (0, -1): one glass pixel to the right is `scale` rows up in the
    // panel.
    const int dx = next.x - start0.x, dy = next.y - start0.y;
    const int s = layout.scale;
    for (int gy = 0; gy < glassHeight; ++gy) {
        const TurnedPoint p = turnPoint(turn, 0, gy, glassWidth, glassHeight);
        std::uint32_t *out = glass + static_cast<std::size_t>(gy) * static_cast<std::size_t>(glassWidth);
        int px = p.x * s, py = p.y * s;
        for (int gx = 0; gx < glassWidth; ++gx, px += dx * s, py += dy * s)
            if (px >= 0 && py >= 0 && px < layout.width && py < layout.height)
                out[gx] = widen[panel[static_cast<std::size_t>(py) * static_cast<std::size_t>(layout.width) +
                                      static_cast<std::size_t>(px)]];
    }
}

} // namespace quillet::platform
