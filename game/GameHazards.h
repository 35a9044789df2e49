#pragma once
// Water and out of bounds: a penalty stroke, the ball dropped or played again, and the messages
// that ask and tell.

namespace quillet {

class GameCanvas;

// The ball lies in water or on the water bank: penalty, the drop point behind the water, and the
// question (or the notice when the drop point is out of bounds too).
void meetWater(GameCanvas &page);
// Each frame with no box showing: a still ball out of bounds costs a stroke and is played again.
void checkOutOfBounds(GameCanvas &page);
// Yes: drop where the ball came out of the water; No: play again from the last strike point.
void answerWater(GameCanvas &page, bool drop);
// The same player plays again from the last strike point.
void answerOutOfBounds(GameCanvas &page);

} // namespace quillet
