#pragma once
// The marks drawn over the finished 3D view: a ring that pulses round the cup, and on the minimap a
// dot for each other player's ball, one for the ball in play and the line it is aimed along.

namespace quillet {

class GameCanvas;
class Image;

// Nothing while the cup lies behind the camera, too close to it or off the screen.
void drawCupMarker(GameCanvas &page, Image &target);
// Over the minimap already copied into its place.
void drawMinimapMarks(GameCanvas &page, Image &target);

} // namespace quillet
