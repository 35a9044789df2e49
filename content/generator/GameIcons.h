#pragma once
// The club and lie icons of the status bar and the club menu (18 x 18 each): "iconWood.gif", "iconIron.gif",
// "iconWedge.gif", "iconPutter.gif" for the clubs; "iconTee.gif", "iconCup.gif", "iconGreen.gif",
// "iconFairway.gif", "iconBunker.gif", "iconWater.gif", "iconRough.gif" for where the ball lies.

#include "content/generator/GuiArt.h"

#include <vector>

namespace quillet::content {

constexpr int kIconSize = 18;

std::vector<GuiPicture> gameIcons();

} // namespace quillet::content
