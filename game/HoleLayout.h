#pragma once
// The game page fitted to the screen's shape, the camera's aiming mode, and the texts drawn into the
// panels when a hole starts.

#include <cstdint>

namespace quillet {

class Camera;
class GameCanvas;
class Group3D;
struct GamePageParts;

// Portrait screens taller than the design stretch the HUD to the bottom; landscape screens widen the
// 3D view. The HUD and the status bar stay hidden until the hole is loaded.
void adaptLayout(GamePageParts &parts, int32_t screenHeight, int32_t screenWidth);

// The camera chases the ball from behind and a little above, looking just over it.
void aimCamera(Camera &camera, const Group3D &ball);

// The course name into the top panel's picture and "Hole N / Par P" into the bottom panel's.
void drawHoleTexts(GameCanvas &page);

} // namespace quillet
