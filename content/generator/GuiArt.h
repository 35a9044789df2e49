#pragma once

#include "content/generator/Picture.h"

#include <string>
#include <vector>

namespace quillet::content {

// The pictures of the framework's own controls, written into the GUI folder beside the hand-written
// templates: the message box panel and its buttons, the input pad with its two key shapes, the five
// key-label icons and a small test picture for the gallery.
struct GuiPicture {
    std::string file;
    Picture picture;
};

std::vector<GuiPicture> guiPictures();

// Where the input pad puts its text field, in the pad picture's pixels: the picture frames this box.
struct GuiBox {
    int x, y, width, height;
};
constexpr GuiBox kPadTextField{21, 23, 190, 18};
constexpr GuiBox kPadPrompt{6, 5, 220, 16};

} // namespace quillet::content
