#pragma once
// The pictures of the game page: the panels at the top and bottom of the screen, the status bar, the power
// gauge and its ruler, the wind badge, the menus and their buttons, the scorecard, the save dialog, the
// club and lie icons and the picture behind the announcement of a hole's result. The templates
// GameCanvas.properties, GameCanvas_L.properties and GameCanvas_S.properties place them.

#include "content/generator/GuiArt.h"

#include <cstdint>
#include <vector>

namespace quillet::content {

// Named for the GUI folder; icons carry their subfolder ("icons/iconWood.gif").
std::vector<GuiPicture> gamePictures();

// The result announcement's background (a JPEG, 200 x 110: the message box's size).
Picture dropInHolePicture();

// A cream key of the given size on a backdrop colour, up or pressed, like the message box's buttons.
Picture creamKey(int w, int h, uint32_t backdrop, bool pressed);
// A felt panel in a gold rim, lit from above: behind menus and dialogs.
Picture feltPanel(int w, int h);

// A cell of the status bar: a recess from x to x + width, across the bar's height.
struct StatusCell {
    int x, width;
};
// The five cells (lie, distance to the cup, elevation, club, stroke) of a bar of the given width
// (240 or 320); the templates put the bar's icons and texts inside them.
std::vector<StatusCell> statusCells(int barWidth);

} // namespace quillet::content
