#pragma once
// How a page turns the stylus and the keys into control states and control actions: buttons, check
// boxes and their groups, hyperlinks, tip links and edit boxes; key labels and the focus frame.

#include "platform/windows.h"

#include <cstdint>

namespace quillet {

class Canvas;
class SceneSprite;
class Sprite;

// A stylus message for the page's controls: phase 0 runs before the page's mouse listener, phase 1
// after it. The control pressed on pen down keeps the following moves and the pen up.
void controlMouse(Canvas &page, platform::MessageType message, std::uint32_t buttons, int x, int y,
                  int phase);

// A key for the labels and the focus frame, after the page's key state has seen it. True when a
// control was activated by its label: the page then forgets the keys held and released.
bool controlKey(Canvas &page, platform::MessageType message, int keyCode);

// A pen down or up on the control's centre, sent through the page window's own stylus handling so
// that the page's listener sees it as it sees a real tap.
void simulateTap(Canvas &page, const SceneSprite &scene, Sprite &control, bool down);

// The control an arrow key moves the focus to from `from` (none: from the scene's corner), or none.
// Controls within `tolerance` pixels vertically count as one row.
Sprite *focusTarget(const SceneSprite &scene, const Sprite *from, int keyCode, int tolerance);

// What a check box does when pressed: clears its group (writing the group's choice), toggles, writes
// its status into the template and saves a persistent one at once.
void pressCheckBox(Canvas &page, Sprite &box);

// The cursor shape over a control, or over no control.
platform::CursorShape cursorOver(const Sprite *control);

} // namespace quillet
