#pragma once
// The bitmap font of the gallery page, the page that shows one of each kind of sprite for people to
// judge: capitals, digits and a little punctuation.

#include "content/generator/Picture.h"

namespace quillet::content {

// The glyph grid of the gallery's bitmap font: codes 32 to 95 in cells of 8 x 12, 16 across and 4 down.
constexpr int kGalleryFontColumns = 16;
constexpr int kGalleryFontRows = 4;
constexpr int kGalleryFontCellWidth = 8;
constexpr int kGalleryFontCellHeight = 12;
constexpr int kGalleryFontStartCode = 32;

// Gold glyphs with a dark shadow on the transparent colour.
Picture galleryFontPicture();

} // namespace quillet::content
