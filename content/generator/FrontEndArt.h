#pragma once
// The pictures of the front end's pages: the mown-felt backgrounds for each screen shape, the cover's
// emblem, the menu keys, the course arrows, the golf-ball check boxes of the load page, the cards behind
// the best scores and the results, and the frame round the course preview.

#include "content/generator/GuiArt.h"

#include <vector>

namespace quillet::content {

std::vector<GuiPicture> frontEndPictures();

} // namespace quillet::content
